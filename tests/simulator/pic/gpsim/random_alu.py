#!/usr/bin/env python3
"""Differential test: random ALU, bit, skip and branch sequences.

The program works on sixteen general-purpose registers (0x20-0x2F, with
INDF pointing into them, and 0xA0-0xAF while RP0 is set) and on PORTB, all
outputs; it jumps forward with GOTO and calls short subroutines that end in
RETURN or RETLW.  It is compared between gpsim and benchora-run at a spread
of cycle counts, on W, the flags, FSR, PC and the registers (PORTB through
what the program reads from it).  Every run prints its seed; on a difference the program is
printed too, so that the case can be replayed with --seed and --keep.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picdiff  # noqa: E402
import random_runs  # noqa: E402

REGS = list(range(0x20, 0x30))
FILE_OPS = ["addwf", "subwf", "andwf", "iorwf", "xorwf", "movf", "comf", "incf",
            "decf", "rrf", "rlf", "swapf"]
LIT_OPS = ["addlw", "sublw", "andlw", "iorlw", "xorlw", "movlw"]
BIT_OPS = ["bcf", "bsf"]
SKIPS = ["btfsc", "btfss", "decfsz", "incfsz"]


PORTB = 0x06


def operand(rng):
    # INDF now and then, so indirect reads and writes mix with direct ones;
    # PORTB (outputs) for the port forms.
    r = rng.random()
    return 0 if r < 0.1 else PORTB if r < 0.2 else rng.choice(REGS)


def bank1_unit(rng):
    """A file operation on 0xA0-0xAF between BSF and BCF of RP0: a skip before
    it may skip the BSF, and no jump lands inside, so the program is back in
    bank 0 after it and PORTB never turns into TRISB."""
    op = f"{rng.choice(FILE_OPS)} 0x{rng.choice(REGS):02X},{rng.choice('wf')}"
    return "\n        ".join(["bsf STATUS,RP0", op, "bcf STATUS,RP0"])


def instruction(rng, units=True):
    kind = rng.random()
    if kind < 0.45:
        return f"{rng.choice(FILE_OPS)} 0x{operand(rng):02X},{rng.choice('wf')}"
    if kind < 0.65:
        return f"{rng.choice(LIT_OPS)} 0x{rng.randrange(256):02X}"
    if kind < 0.75:
        return f"{rng.choice(BIT_OPS)} 0x{operand(rng):02X},{rng.randrange(8)}"
    if kind < 0.80:
        # the flags themselves, so that later carries start from both values
        return f"{rng.choice(BIT_OPS)} STATUS,{rng.choice('CZ')}"
    if kind < 0.92:
        op = rng.choice(SKIPS)
        if op in ("btfsc", "btfss"):
            if rng.random() < 0.3:
                return f"{op} STATUS,{rng.choice(['C', 'Z', 'DC'])}"
            return f"{op} 0x{operand(rng):02X},{rng.randrange(8)}"
        return f"{op} 0x{operand(rng):02X},{rng.choice('wf')}"
    if kind < 0.93:
        # bank 1 now and then: the same addresses then reach 0xA0-0xAF
        return bank1_unit(rng) if units else "nop"
    if kind < 0.96:
        return f"movwf 0x{operand(rng):02X}"
    return rng.choice([f"clrf 0x{operand(rng):02X}", "clrw", "nop"])


SUBROUTINES = 4


def subroutine(rng, n):
    body = [f"sub{n}"] + ["        " + instruction(rng, units=False) for _ in range(rng.randrange(1, 5))]
    # A skip as the last instruction skips the return: a NOP takes it.
    body += ["        nop", "        return" if rng.random() < 0.5 else f"        retlw 0x{rng.randrange(256):02X}"]
    return body


def generate(seed, length):
    """Source text and the list of cycle counts to compare at."""
    rng = random.Random(seed)
    lines = [f"; random ALU, bit, skip and branch sequence, seed {seed}", '        include "chip.inc"',
             "        org 0", "        bsf STATUS,RP0", "        clrf TRISB",
             "        bcf STATUS,RP0"]
    for r in REGS + [PORTB]:
        lines += [f"        movlw 0x{rng.randrange(256):02X}", f"        movwf 0x{r:02X}"]
    lines += [f"        movlw 0x{rng.choice(REGS):02X}", "        movwf FSR",
              f"        movlw 0x{rng.randrange(256):02X}",
              f"        {rng.choice(['bcf', 'bsf'])} STATUS,C"]
    body = []
    labels = set()
    for i in range(length):
        kind = rng.random()
        if kind < 0.05 and i + 2 < length:
            # forward only, so every run reaches "done"
            target = rng.randrange(i + 1, min(length, i + 12))
            labels.add(target)
            body.append(f"goto L{target}")
        elif kind < 0.09:
            body.append(f"call sub{rng.randrange(SUBROUTINES)}")
        else:
            body.append(instruction(rng))
    for i, text in enumerate(body):
        lines.append((f"L{i}" if i in labels else "") + "        " + text)
    # The NOP takes the skip of a last skip instruction, so that "done" is
    # always reached (gpsim does not run erased words as ADDLW 0xFF).
    lines += ["        nop", "done    goto done"]
    for n in range(SUBROUTINES):
        lines += subroutine(rng, n)
    lines += ["        end"]
    start = 2 * len(REGS) + 9
    # Instructions take one or two cycles: compare at a spread of points
    # across the whole body and well after its end.
    cycles = sorted(set(rng.randrange(start, start + 2 * length) for _ in range(12))
                    | {start + 1, start + 3 * length})
    return "\n".join(lines) + "\n", cycles


def program(seed, length):
    source, cycles = generate(seed, length)
    plan = picdiff.Plan()
    plan.cycles = cycles
    return random_runs.Program(source, plan)


def main(argv):
    args = random_runs.arguments(__doc__.splitlines()[0], ["16F628"], 200).parse_args(argv)
    return random_runs.run(args, ["16F628"], lambda seed, chip: program(seed, args.length))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
