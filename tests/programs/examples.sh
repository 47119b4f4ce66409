#!/bin/sh
# The shipped examples: each assembled hex file is what gpasm makes of its
# source, the LED bar example blinks both LEDs, and the demo that scripts/run
# opens (a JAL program) runs its light over the LED bar while the scope
# follows its variable "position", named by the compiler's listing.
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
  echo "$out" | grep -qE '^(message=|benchora-run: )' && fail "the demo reported: $(echo "$out" | grep -E '^(message=|benchora-run: )')"
  got="$(echo "$out" | grep -E '^dev1\.(r\[0x023\]|pin9|pin10)=' | sed 's/.*=//' | tr '\n' ' ')"
  [ "$got" = "$changes $rb0 $rb1 " ] || fail "after $cycles cycles: changes, RB0, RB1 are $got, not $changes $rb0 $rb1"
done <<TABLE
5000000 0x01 1 0
28000000 0x02 0 1
TABLE

# The demo in a program folder of its own, as scripts/run lays it out. A step
# of the light takes 7.5 million cycles (1.5 s at 20 MHz); each line: cycles,
# the lamps LED 0 first, the scope's last value of "position", and whether
# the light came back (the variable "rounds" at 0x25).
home="$scratch/home"
mkdir -p "$home/examples"
cp "$examples"/running_light.* "$home/examples/"
while read -r cycles lamps position rounds; do
  out="$(BENCHORA_HOME="$home" "$bin/benchora-run" "$home/examples/running_light.jss" --cycles "$cycles" \
           --dump devices,scope,regs 2>&1)"
  echo "$out" | grep -qE '^(message=|benchora-run: )' && fail "the demo reported: $(echo "$out" | grep -E '^(message=|benchora-run: )')"
  got="$(echo "$out" | grep -E '^(dev2\.lamps|scope\.signal3\.name|scope\.signal3\.last|dev1\.r\[0x025\])=' |
         sed 's/.*=//' | tr '\n' ' ')"
  [ "$got" = "$rounds $lamps 1-position $position " ] ||
    fail "demo after $cycles cycles: rounds, lamps, scope signal and position are $got, not $rounds $lamps 1-position $position"
done <<TABLE
1000000 10000000 0 0x00
8000000 01000000 1 0x00
53000000 00000001 7 0x00
61000000 00000010 6 0x00
112000000 10000000 0 0x01
TABLE
cmp -s "$examples/running_light.jss" "$home/examples/running_light.jss" || fail "a headless run changed the demo circuit"

finish "examples: assembled from their sources; the LED bar example blinks; the demo's light runs to and fro"
