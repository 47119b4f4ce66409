#!/bin/sh
# What scripts/run builds, as from a fresh build folder: the target it names
# takes every file of the build folder that the install takes (the programs
# and the modules they load when they first need them), so that the Tolvern
# window opens and `cmake --install` works after scripts/run. Read from the
# build's own graph and install scripts, without building anything.
# Usage: run_build.sh SOURCE_ROOT BUILD_FOLDER
set -u
root="$1"
build="$2"
. "$(dirname "$0")/common.sh"

target="$(sed -n 's/^cmake --build .* --target \([a-z-]*\)$/\1/p' "$root/scripts/run")"
[ -n "$target" ] || { echo "FAIL: no build of one target found in scripts/run"; exit 1; }
[ -e "$build/build.ninja" ] || { echo "not a Ninja build: the graph of scripts/run is not read"; exit 77; }
# What the target builds: the files its phony targets name, followed down
# through further phony ones, and everything those files are made from.
: >"$scratch/inputs"
pending="$target"
seen=" "
while [ -n "$pending" ]; do
  next=""
  for node in $pending; do
    case "$seen" in *" $node "*) continue ;; esac
    seen="$seen$node "
    ninja -C "$build" -t query "$node" >"$scratch/query" 2>&1 || {
      fail "ninja -t query $node: $(cat "$scratch/query")"
      continue
    }
    if grep -q '^  input: phony$' "$scratch/query"; then
      next="$next $(sed -n '/^  input: phony$/,/^  outputs:$/{/^    /{s/^    [|@]* *//;p}}' "$scratch/query")"
    else
      echo "$node" >>"$scratch/inputs"
      ninja -C "$build" -t inputs "$node" >>"$scratch/inputs" 2>&1 || fail "ninja -t inputs $node"
    fi
  done
  pending="$next"
done
find "$build" -name cmake_install.cmake -exec grep -ho "FILES \"$build/[^\"]*\"" {} + |
  sed "s#^FILES \"$build/##; s#\"\$##" | sort -u >"$scratch/installed"
[ -s "$scratch/installed" ] || fail "the install takes no file of the build folder"
count=0
while read -r file; do
  # A file that no rule makes (a configured one) is there without a build.
  ninja -C "$build" -t query "$file" 2>/dev/null | grep -q '^  input: ' || continue
  count=$((count + 1))
  grep -qx "$file" "$scratch/inputs" || fail "scripts/run does not build $file, which the install takes"
done <"$scratch/installed"
finish "run build: scripts/run builds the $count files of the build folder that the install takes"
