#!/bin/sh
# The project's own JAL programs: each committed hex file and listing is what
# the JAL compiler makes of its source (the listing's line with the command
# line and the library's folder aside, as they name the folders). Skips
# (status 77) without a compiler.
# Usage: jal_programs.sh SOURCE_ROOT
set -u
root="$1"
. "$(dirname "$0")/common.sh"

if ! jal="$("$root/scripts/compile-jal" --find)"; then
  echo "no JAL compiler (jalv2) found: the JAL programs are not compiled again"
  exit 77
fi
"$root/scripts/compile-jal" --to "$scratch" >/dev/null || fail "$jal cannot compile the programs"
for program in $("$root/scripts/compile-jal" --list); do
  stem="${program%.jal}"
  name="$(basename "$stem")"
  cmp -s "$scratch/$name.hex" "$root/$stem.hex" || fail "$stem.hex is not what $jal makes of $program"
  # The library's files are named by their path from the program's folder,
  # which depends on where the checkout lies beside the compiler.
  for side in made:"$scratch/$name.asm" kept:"$root/$stem.asm"; do
    grep -v '^; command line:' "${side#*:}" | sed 's#^; .*/lib/#; lib/#' >"$scratch/$name.${side%%:*}"
  done
  cmp -s "$scratch/$name.made" "$scratch/$name.kept" || fail "$stem.asm is not the listing $jal writes for $program"
done
finish "JAL programs: each hex file and listing is the compiler's"
