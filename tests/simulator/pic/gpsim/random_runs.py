"""What the random differential checks share: their command line, the
seeds, and one program's run through picdiff with its verdict."""

import argparse
import os
import random
import shutil
import sys
import tempfile

import picdiff

HERE = os.path.dirname(os.path.abspath(__file__))


def arguments(description, chips, length):
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--benchora", required=True)
    p.add_argument("--gpsim", default="gpsim")
    p.add_argument("--gpasm", default="gpasm")
    p.add_argument("--chip", action="append", help="default: " + " ".join(chips))
    p.add_argument("--seed", type=int, default=None, help="default: a new one, printed")
    p.add_argument("--runs", type=int, default=1, help="programs from this many new seeds (without --seed)")
    p.add_argument("--length", type=int, default=length)
    p.add_argument("--keep", help="folder to keep the program and its output in")
    return p


class Program:
    """A generated program, ready for compare: its text and what picdiff
    needs besides (the plan; make_plan(cod) may fill it in once the
    program is assembled)."""

    def __init__(self, source, plan=None, make_plan=None, gpsim_defines=()):
        self.source = source
        self.plan = plan
        self.make_plan = make_plan
        self.gpsim_defines = list(gpsim_defines)


def check(args, seed, chip, program):
    """0 when gpsim and benchora-run agree, 1 on a difference, 2 on a setup error."""
    print(f"seed {seed}, {chip}")
    workdir = args.keep or tempfile.mkdtemp(prefix="picrandom-")
    os.makedirs(workdir, exist_ok=True)
    try:
        asm = os.path.join(workdir, f"random_{seed}.asm")
        with open(asm, "w") as f:
            f.write(program.source)
        shutil.copy(os.path.join(HERE, "asm", "chip.inc"), workdir)
        plan = program.plan or program.make_plan(
            picdiff.assemble(asm, chip, workdir, args.gpasm, extra_defines=program.gpsim_defines), workdir)
        plan = picdiff.complete(plan)
        failures = picdiff.compare_program(asm, args.benchora, [chip], workdir, args.gpsim, args.gpasm, plan=plan)
    except picdiff.Setup_error as e:
        print(f"ERROR (seed {seed}, {chip}): {e}", file=sys.stderr)
        return 2
    finally:
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)
    if failures:
        print(f"seed {seed} differs on the {chip}; the program:\n{program.source}")
        return 1
    print(f"seed {seed}: {len(plan.cycles)} comparisons agree")
    return 0


def run(args, chips, generate):
    """Every seed on every chip; generate(seed, chip) gives the Program.
    Returns the exit status."""
    chips = [c.upper() for c in args.chip or chips]
    if args.seed is not None:
        seeds = [args.seed]
    else:
        system = random.SystemRandom()
        seeds = [system.randrange(1 << 30) for _ in range(max(args.runs, 1))]
    worst, differing = 0, []
    try:
        for seed in seeds:
            for chip in chips:
                status = check(args, seed, chip, generate(seed, chip))
                if status == 1:
                    differing.append(f"{seed}/{chip}")
                worst = max(worst, status)
    except picdiff.Unsupported as e:
        print(f"SKIPPED: {e}")
        return picdiff.SKIP_STATUS
    if len(seeds) * len(chips) > 1:
        print(f"{len(seeds) * len(chips)} programs, {len(differing)} differ"
              + (": " + " ".join(differing) if differing else ""))
    return worst
