#!/bin/sh
# The shipped examples: each hex file is what gpasm makes of its source, and
# the demo that scripts/run opens blinks both LEDs of its LED bar.
# Usage: examples.sh EXAMPLES_FOLDER BIN_FOLDER
set -u
examples="$1"
bin="$2"
. "$(dirname "$0")/common.sh"

if command -v gpasm >/dev/null 2>&1; then
  for program in blink628 ledbar628; do
    (cd "$scratch" && gpasm -p 16f628a -o "$scratch/$program.hex" "$examples/$program.asm" >/dev/null 2>&1) ||
      fail "gpasm cannot assemble $program.asm"
    cmp -s "$scratch/$program.hex" "$examples/$program.hex" || fail "$program.hex is not assembled from $program.asm"
  done
else
  echo "gpasm is not installed: the hex files are not checked against their sources"
fi

# RB0 (pin index 8) changes after each delay, RB1 (9) with every second change
# of RB0; "changes" counts them. Each line: cycles, changes, RB0, RB1.
while read -r cycles changes rb0 rb1; do
  out="$(BENCHORA_HOME="$bin" "$bin/benchora-run" "$examples/blink_ledbar.jss" --cycles "$cycles" --dump regs,pins 2>&1)"
  echo "$out" | grep -q '^message=' && fail "the demo reported: $(echo "$out" | grep '^message=')"
  got="$(echo "$out" | grep -E '^dev1\.(r\[0x023\]|pin9|pin10)=' | sed 's/.*=//' | tr '\n' ' ')"
  [ "$got" = "$changes $rb0 $rb1 " ] || fail "after $cycles cycles: changes, RB0, RB1 are $got, not $changes $rb0 $rb1"
done <<TABLE
5000000 0x01 1 0
28000000 0x02 0 1
TABLE

finish "examples: assembled from their sources; the demo blinks"
