#!/usr/bin/env python3
"""Differential test: random straight-line ALU, bit and skip sequences.

The program works on sixteen general-purpose registers (0x20-0x2F, with
INDF pointing into them, and 0xA0-0xAF while RP0 is set) and is compared between gpsim and benchora-run
after every few instructions.  The seed fixes the program; on a difference
the seed and the program are printed so that the case can be replayed with
--seed and --keep.
"""

import argparse
import os
import random
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import picdiff  # noqa: E402

REGS = list(range(0x20, 0x30))
FILE_OPS = ["addwf", "subwf", "andwf", "iorwf", "xorwf", "movf", "comf", "incf",
            "decf", "rrf", "rlf", "swapf"]
LIT_OPS = ["addlw", "sublw", "andlw", "iorlw", "xorlw", "movlw"]
BIT_OPS = ["bcf", "bsf"]
SKIPS = ["btfsc", "btfss", "decfsz", "incfsz"]


def operand(rng):
    # INDF now and then, so indirect reads and writes mix with direct ones.
    return 0 if rng.random() < 0.1 else rng.choice(REGS)


def instruction(rng):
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
        return f"{rng.choice(BIT_OPS)} STATUS,RP0"
    if kind < 0.96:
        return f"movwf 0x{operand(rng):02X}"
    return rng.choice([f"clrf 0x{operand(rng):02X}", "clrw", "nop"])


def generate(seed, length):
    """Source text and the list of cycle counts to compare at."""
    rng = random.Random(seed)
    lines = [f"; random ALU sequence, seed {seed}", '        include "chip.inc"', "        org 0"]
    for r in REGS:
        lines += [f"        movlw 0x{rng.randrange(256):02X}", f"        movwf 0x{r:02X}"]
    lines += [f"        movlw 0x{rng.choice(REGS):02X}", "        movwf FSR",
              f"        movlw 0x{rng.randrange(256):02X}",
              f"        {rng.choice(['bcf', 'bsf'])} STATUS,C"]
    body = [instruction(rng) for _ in range(length)]
    lines += ["        " + i for i in body]
    # The NOP takes the skip of a last skip instruction, so that "done" is
    # always reached (gpsim does not run erased words as ADDLW 0xFF).
    lines += ["        nop", "done    goto done", "        end"]
    start = 2 * len(REGS) + 4
    # Instructions take one or two cycles: compare at a spread of points
    # across the whole body and well after its end.
    cycles = sorted(set(rng.randrange(start, start + 2 * length) for _ in range(12))
                    | {start + 1, start + 3 * length})
    return "\n".join(lines) + "\n", cycles


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--benchora", required=True)
    p.add_argument("--gpsim", default="gpsim")
    p.add_argument("--gpasm", default="gpasm")
    p.add_argument("--chip", default="16F628")
    p.add_argument("--seed", type=int, default=None, help="default: a new one, printed")
    p.add_argument("--length", type=int, default=200)
    p.add_argument("--keep", help="folder to keep the program and its output in")
    args = p.parse_args(argv)
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    source, cycles = generate(seed, args.length)
    workdir = args.keep or tempfile.mkdtemp(prefix="picrandom-")
    os.makedirs(workdir, exist_ok=True)
    try:
        asm = os.path.join(workdir, f"random_{seed}.asm")
        with open(asm, "w") as f:
            f.write(source)
        shutil.copy(os.path.join(HERE, "asm", "chip.inc"), workdir)
        plan = picdiff.Plan()
        plan.cycles = cycles
        failures = picdiff.compare_program(asm, args.benchora, [args.chip.upper()], workdir,
                                           args.gpsim, args.gpasm, plan=plan)
    except picdiff.Unsupported as e:
        print(f"SKIPPED: {e}")
        return picdiff.SKIP_STATUS
    except picdiff.Setup_error as e:
        print(f"ERROR (seed {seed}): {e}", file=sys.stderr)
        return 2
    finally:
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)
    if failures:
        print(f"seed {seed} differs; the program:\n{source}")
        return 1
    print(f"seed {seed}: {len(cycles)} comparisons agree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
