#!/bin/sh
# cmake --install into a scratch prefix: the installed programs run from there
# and find their own data files, and the desktop finds entries, icons and
# file types.
# Usage: install.sh BUILD_FOLDER JAL_FILE
set -u
build="$1"
jal="$2"
. "$(dirname "$0")/common.sh"
prefix="$scratch"

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; exit 1; }

for f in bin/benchora bin/quillbay bin/benchora-run bin/quillbay-probe \
         share/applications/benchora.desktop share/applications/quillbay.desktop \
         share/icons/hicolor/scalable/apps/benchora.svg share/icons/hicolor/scalable/apps/quillbay.svg \
         share/mime/packages/benchora-quillbay.xml \
         lib/benchora-quillbay/bin/Benchora_help/Benchora.htm \
         lib/benchora-quillbay/bin/libbenchora_expressions.so lib/benchora-quillbay/bin/libbenchora_rcx_tones.so \
         lib/benchora-quillbay/bin/libbenchora_link.so lib/benchora-quillbay/bin/libbenchora_print.so \
         lib/benchora-quillbay/bin/libbenchora_serial.so lib/benchora-quillbay/bin/libbenchora_terminal.so \
         lib/benchora-quillbay/bin/libquillbay_terminal.so \
         lib/benchora-quillbay/bin/examples/running_light.jss lib/benchora-quillbay/bin/examples/running_light.jal \
         lib/benchora-quillbay/bin/examples/running_light.hex lib/benchora-quillbay/bin/examples/running_light.asm \
         lib/benchora-quillbay/Documentation/JAL/html/index.html; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
# Benchora opens one circuit (%f), Quillbay any number of files (%F).
for d in "benchora %f" "quillbay %F"; do
  program="${d% *}"
  grep -qx "Exec=$prefix/bin/$d" "$prefix/share/applications/$program.desktop" ||
    fail "$program.desktop does not start the installed program: $(grep Exec "$prefix/share/applications/$program.desktop")"
done
grep -q 'glob pattern="\*.jss"' "$prefix/share/mime/packages/benchora-quillbay.xml" || fail "no type for .jss"
grep -q 'glob pattern="\*.jal"' "$prefix/share/mime/packages/benchora-quillbay.xml" || fail "no type for .jal"
if command -v desktop-file-validate >/dev/null 2>&1; then
  for d in benchora quillbay; do
    desktop-file-validate "$prefix/share/applications/$d.desktop" || fail "$d.desktop is not valid"
  done
fi

# Started from anywhere through PATH, with no override of the program folder.
cd "$prefix"
run() { env -u BENCHORA_HOME -u QUILLBAY_HOME PATH="$prefix/bin:$PATH" HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/config" "$@"; }
# The circuit names its program relative to the program folder: the run
# counts one change of RB0 only when the installed hex file was found.
out="$(run benchora-run lib/benchora-quillbay/bin/examples/blink_ledbar.jss --cycles 5000000 --dump regs 2>&1)" ||
  fail "benchora-run on the installed example: $out"
echo "$out" | grep -qx 'devices=2' || fail "the installed example did not load its devices: $out"
echo "$out" | grep -qx 'dev1.r\[0x023\]=0x01' || fail "the installed example did not run its program: $out"
echo "$out" | grep -qE '^(message=|benchora-run: )' && fail "the installed example reported: $out"
run benchora-run --version | grep -qx 'benchora-run [0-9.]*' || fail "installed benchora-run --version"

# The installed probe reads the installed word lists: its tokens match the
# build's.
run quillbay-probe tokens "$jal" >"$prefix/installed.tokens" 2>&1 || fail "installed quillbay-probe: $(cat "$prefix/installed.tokens")"
env -u QUILLBAY_HOME "$build/bin/quillbay-probe" tokens "$jal" >"$prefix/build.tokens" 2>&1
cmp -s "$prefix/installed.tokens" "$prefix/build.tokens" || fail "the installed probe reads other word lists"
[ -e "$prefix/config" ] && fail "the headless programs wrote settings: $(ls -R "$prefix/config")"

# A second install keeps what the user changed: an installed copy keeps the
# files the user can change in the user's configuration folder, seeded from
# its own at the first start, even where its own folder can be written.
[ -e "$prefix/lib/benchora-quillbay/bin/installed-copy.txt" ] || fail "not installed: installed-copy.txt"
mine="$prefix/mine"
mkdir -p "$mine/runtime"
chmod 700 "$mine/runtime"
# `me` takes the place of the shell it runs in, so that a program started
# in the background has the pid $! names.
me() {
  exec env -u BENCHORA_HOME -u QUILLBAY_HOME -u BENCHORA_NONINTERACTIVE -u QUILLBAY_NONINTERACTIVE HOME="$mine" \
    XDG_CONFIG_HOME="$mine/config" XDG_RUNTIME_DIR="$mine/runtime" BENCHORA_LINK_DIR="$mine/link" \
    QT_QPA_PLATFORM=offscreen "$@"
}
as_me() { (me "$@"); }
# Started once, each program seeds its folder; then it is ended.
first_start() {
  me "$prefix/bin/$1" >"$mine/$1.log" 2>&1 &
  pid=$!
  for i in $(seq 1 20); do
    [ -e "$mine/config/$1/$2" ] && break
    sleep 0.5
  done
  kill -TERM $pid 2>/dev/null
  for i in $(seq 1 20); do kill -0 $pid 2>/dev/null || break; sleep 0.5; done
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  [ -e "$mine/config/$1/$2" ] || fail "$1 did not put $2 into the user's folder: $(cat "$mine/$1.log")"
}
first_start benchora devices.ini
first_start quillbay keywords.ini
printf 'userword\n' >>"$mine/config/quillbay/keywords.ini"
printf 'userconst\n' >>"$mine/config/quillbay/constants.ini"
printf 'usercmd\n' >>"$mine/config/quillbay/commands.ini"
printf '[DLL files]\n2999=userplugin.dll\n' >>"$mine/config/benchora/devices.ini"
for f in quillbay/keywords.ini quillbay/constants.ini quillbay/commands.ini benchora/devices.ini; do
  cp "$mine/config/$f" "$mine/$(echo "$f" | tr / _).before"
done
cmake --install "$build" --prefix "$prefix" >"$prefix/install2.log" 2>&1 || { cat "$prefix/install2.log"; exit 1; }
for f in quillbay/keywords.ini quillbay/constants.ini quillbay/commands.ini benchora/devices.ini; do
  cmp -s "$mine/config/$f" "$mine/$(echo "$f" | tr / _).before" || fail "the second install changed the user's $f"
done
for f in keywords.ini constants.ini commands.ini devices.ini; do
  grep -q 'user' "$prefix/lib/benchora-quillbay/bin/$f" && fail "the user's line went into the installed $f"
done
# The programs read the user's copies.
printf 'userword userconst usercmd\n' >"$mine/words.jal"
as_me "$prefix/bin/quillbay-probe" tokens "$mine/words.jal" >"$mine/words.tokens" 2>&1
for t in '1:0 2 userword' '1:9 4 userconst' '1:19 3 usercmd'; do
  grep -qx "$t" "$mine/words.tokens" || fail "the installed probe does not read the user's word lists: $(cat "$mine/words.tokens")"
done
printf '[DEVICES]\na=1\nd1=2999\ns1=0\np1=10,10,\n' >"$mine/plugin.jss"
as_me "$prefix/bin/benchora-run" "$mine/plugin.jss" --ticks 10 >"$mine/plugin.out" 2>&1
grep -q 'userplugin.dll' "$mine/plugin.out" || fail "benchora-run does not read the user's catalogue: $(cat "$mine/plugin.out")"

# The installed program folder cannot be written by its user: the simulator
# keeps its settings in the user's configuration folder instead. As root,
# which may write anywhere, the program runs as another user.
chmod -R a-w "$prefix/lib/benchora-quillbay/bin"
chmod 755 "$prefix"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null 2>&1 || { echo "setpriv is missing: the settings folder of a user is not checked"; exit $failures; }
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  if ! $as_user test -x "$prefix/bin/benchora"; then
    echo "another user cannot reach $prefix (a private TMPDIR): the settings folder of a user is not checked"
    finish "install: the installed copy runs from its prefix"
    exit 0
  fi
fi
user_home="$prefix/user"
mkdir -p "$user_home/runtime"
chmod -R 777 "$user_home"
$as_user env -u BENCHORA_HOME -u BENCHORA_NONINTERACTIVE HOME="$user_home" XDG_CONFIG_HOME="$user_home/config" \
  XDG_RUNTIME_DIR="$user_home/runtime" BENCHORA_LINK_DIR="$user_home/link" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/benchora" >"$user_home/log" 2>&1 &
pid=$!
# The main window reads its settings at its first activation; a TERM closes
# it through the normal close, which writes them.
for i in 1 2 3 4 5 6 7 8 9 10; do
  sleep 1
  [ -e "$user_home/config/benchora/calculator.txt" ] && break
done
kill -TERM $pid 2>/dev/null
for i in 1 2 3 4 5 6 7 8 9 10; do kill -0 $pid 2>/dev/null || break; sleep 1; done
kill -KILL $pid 2>/dev/null
[ -s "$user_home/config/benchora/benchora.ini" ] || fail "no settings in the user's folder: $(cat "$user_home/log")"
grep -q "could not be loaded" "$user_home/log" && fail "the installed copy misses a module: $(cat "$user_home/log")"
ls "$prefix/lib/benchora-quillbay/bin" | grep -q '\.ini$' && ls "$prefix/lib/benchora-quillbay/bin/benchora.ini" 2>/dev/null &&
  fail "settings were written into the installed program folder"
chmod -R u+w "$prefix"

finish "install: the installed copy runs from its prefix"
