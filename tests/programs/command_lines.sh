#!/bin/sh
# The command lines of all four programs: --help and --version answer on
# stdout without a window, an unknown option gets one line and status 2, and
# a refused command line leaves no settings behind.
# Usage: command_lines.sh BIN_FOLDER
set -u
bin="$1"
. "$(dirname "$0")/common.sh"

for program in benchora quillbay benchora-run quillbay-probe; do
  [ -x "$bin/$program" ] || { echo "SKIP: $program is not built"; continue; }
  # No display at all: a program that opened a window here would abort.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/$program" --help >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ $status -eq 0 ] || fail "$program --help: status $status, $(cat "$scratch/err")"
  head -n 1 "$scratch/out" | grep -q "^usage: $program" || fail "$program --help: no usage on stdout"
  [ -s "$scratch/err" ] && fail "$program --help wrote to stderr: $(cat "$scratch/err")"

  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/$program" --version >"$scratch/out" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "$program --version: status $status"
  grep -qx "$program [0-9][0-9.]*" "$scratch/out" || fail "$program --version printed: $(cat "$scratch/out")"

  home="$scratch/home-$program"
  mkdir -p "$home"
  mkdir -p -m 700 "$scratch/runtime"
  BENCHORA_HOME="$home" QUILLBAY_HOME="$home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    QT_QPA_PLATFORM=offscreen \
    "$bin/$program" --no-such-option x.jss >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ $status -eq 2 ] || fail "$program --no-such-option: status $status"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$program --no-such-option: not one line: $(cat "$scratch/err")"
  grep -q -- '--no-such-option' "$scratch/err" || fail "$program: the error does not name the option"
  [ -s "$scratch/out" ] && fail "$program --no-such-option wrote to stdout"
  [ -z "$(ls -A "$home")" ] || fail "$program --no-such-option left files: $(ls -A "$home")"
done

# benchora-run's usage names every option its parser takes.
"$bin/benchora-run" --help >"$scratch/usage"
for option in --chip --hex --crystal --cycles --ticks --until-stop --max-ticks --dump --save-jss \
              regs eeprom pins rcx scope --help --version; do
  grep -q -- "$option" "$scratch/usage" || fail "benchora-run --help does not name $option"
done

finish "command lines: all four programs answer as expected"
