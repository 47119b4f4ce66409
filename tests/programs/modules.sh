#!/bin/sh
# Benchora starts without Qt Serial Port, QScintilla, Qt Network, Qt Print
# Support and muparser (each in a module loaded at its first use), and loads
# the first two with their modules when a circuit needs them: an RS232 terminal (the serial
# ports) and a Tolvern device (its window, which calls back into the program,
# so the program must export all that the module uses). Quillbay starts
# without Qt Serial Port too: its Mini Terminal is a module that calls back
# into the program in the same way.
# Usage: modules.sh BIN_FOLDER
set -u
bin="$1"
. "$(dirname "$0")/common.sh"

ldd "$bin/benchora" >"$scratch/ldd" 2>&1 || fail "ldd benchora: $(cat "$scratch/ldd")"
for library in libQt6SerialPort libqscintilla2 libQt6Network libQt6PrintSupport libmuparser; do
  grep -q "$library" "$scratch/ldd" && fail "benchora loads $library at its start"
done

home="$scratch/home"
mkdir -p "$home" && mkdir -m 700 "$home/runtime"
cp "$bin/devices.ini" "$home/"
printf '[DEVICES]\na=2\nd1=5\nd2=31\n' >"$home/terminals.jss"
(cd "$home" && BENCHORA_HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  BENCHORA_LINK_DIR="$home/link" QT_QPA_PLATFORM=offscreen BENCHORA_NONINTERACTIVE=1 BENCHORA_RUN_TICKS=100 \
  timeout 60 "$bin/benchora" terminals.jss >"$scratch/out" 2>"$scratch/err")
status=$?
[ $status -eq 0 ] || fail "benchora on the terminals' circuit: status $status, $(cat "$scratch/err")"
grep -q '^MESSAGE: ' "$scratch/err" && fail "benchora on the terminals' circuit said: $(grep '^MESSAGE: ' "$scratch/err")"
# The Tolvern window keeps its settings beside the simulator's when it closes.
[ -e "$home/benchora_tolvern_2.ini" ] || fail "the Tolvern device had no window: $(cat "$scratch/err")"

ldd "$bin/quillbay" >"$scratch/ldd" 2>&1 || fail "ldd quillbay: $(cat "$scratch/ldd")"
for library in libQt6SerialPort libQt6Network; do
  grep -q "$library" "$scratch/ldd" && fail "quillbay loads $library at its start"
done
# The terminal's module loaded with the program and every symbol bound at the
# start: a symbol that the module needs and the program lacks ends the run.
LD_BIND_NOW=1 LD_PRELOAD="$bin/libquillbay_terminal.so" "$bin/quillbay" --version >"$scratch/out" 2>&1 ||
  fail "quillbay with its terminal's module: $(cat "$scratch/out")"

finish "modules: benchora and quillbay start without the terminals' libraries, which come with their modules"
