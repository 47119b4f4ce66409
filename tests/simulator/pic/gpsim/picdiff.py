"""Run one PIC program in gpsim and in benchora-run and compare the chip state.

Both simulators are stopped after the same number of instruction cycles and
compared on W, STATUS (without TO and PD), FSR, PCLATH, PC and the
general-purpose registers.  A program states its own test plan in comment
lines that start with ";@":

    ;@ chips 16F628 16F877          models to run it on
    ;@ cycles 10 200 5000           cycle counts to compare at
    ;@ mask pc -- why               leave a value out (pc, w, status, fsr,
    ;@ mask 0x30-0x3f -- why        pclath, or file addresses)
    ;@ near 0x24-0x27 0x30 2 -- why allow a difference of up to 2 (last number)
    ;@ near 0x40 0..1 -- why        benchora minus gpsim from 0 to 1
    ;@ eeprom 0x00-0x0f 0x7f -- why  also compare these data EEPROM bytes
    ;@ gpsim COMMAND                extra gpsim command before the run
    ;@ gpsim@16F628,16F627 COMMAND   the same, for these chips only
    ;@ wire RB2 RB1                 a wire from an output pin to input pins:
    ;@ wire@16F877 RC6 RC7          a circuit file on the project's side,
                                    node and attach on gpsim's (@: chips);
                                    the n-th wire line is gpsim's node wire<n>,
                                    which gpsim lines may attach to
    ;@ net RB5 RA4                  a wire between two pins that both drive
                                    and read it (an open-drain pin and
                                    another): each pin's source is the other;
                                    counted as a wire line on gpsim's side
    ;@ clock RB0 RB4 2000           a square wave on input pins, high for
    ;@ clock@16F877 RC0 500           the first half of every period (in
                                    instruction cycles): a generator device
                                    on the project's side, a stimulus on gpsim's
    ;@ crystals 4000000 20000000    run at each crystal (default 20 MHz)
    ;@ variants - WATCHDOG          run once per gpasm define ("-": none)
    ;@ gpsim-define NAME -- why     assemble gpsim's copy with this define too
                                    (a program's way round a gpsim fault)
    ;@ gpsim-only 0x04 0x05 -- why  no PC comparison while gpsim is at these
                                    (its copy's own code there)
    ;@ expect 0x20=0x10 w=3 -- why  the chip's own figures, where gpsim is
    ;@ expect@16F628 0x21=0..4 -- why  not the judge: checked against
                                    benchora-run after the last cycle count
                                    (a value or a range), and left out of the
                                    comparison with gpsim
    ;@ message@16F627 TEXT -- why   benchora-run says TEXT (a line of one of
                                    its messages) when it loads the program

Every mask and every expect carries its reason after "--"; the masks are
the places where the emulation differs from the real chip on purpose, the
expects the data sheet's figures: where gpsim differs from them, and where a
program pins its rule down (gpsim agreeing).
"""

import os
import re
import sys
import tempfile

from gpsim_side import clock_commands, run_gpsim, wire_commands
from pic_tools import (CHIP_DEFINE, CHIP_TYPE, SKIP_STATUS, Setup_error, Unsupported, assemble,  # noqa: F401
                       parse_pin, pin_index, run_tool)


# General-purpose RAM of each model, each byte listed once (mirrors left out).
_RAM_628 = [(0x20, 0x7F), (0xA0, 0xEF), (0x120, 0x14F)]
_RAM_873 = [(0x20, 0x7F), (0xA0, 0xFF)]
_RAM_877 = [(0x20, 0x7F), (0xA0, 0xEF), (0x110, 0x16F), (0x190, 0x1EF)]
GPR_RANGES = {
    "16F627": _RAM_628, "16F628": _RAM_628,
    "16F873": _RAM_873, "16F874": _RAM_873,
    "16F876": _RAM_877, "16F877": _RAM_877,
}

NAMED = ("pc", "w", "status", "fsr", "pclath")


class Plan:
    def __init__(self):
        self.chips = []
        self.cycles = []
        self.masked_names = set()
        self.masked_addresses = set()
        self.near = {}                  # address -> (lowest, highest) benchora - gpsim
        self.eeprom = set()             # data EEPROM addresses compared
        self.gpsim_lines = []
        self.wires = []                 # (chips or None, from pin, [to pins])
        self.nets = []                  # (chips or None, pin, pin), also in wires
        self.clocks = []                # (chips or None, [pins], period in cycles)
        self.expects = []               # (chips or None, item, lowest, highest)
        self.messages = []              # (chips or None, text)
        self.crystals = []
        self.variants = []              # gpasm defines, None for none
        self.gpsim_defines = []         # gpasm defines of gpsim's copy only
        self.gpsim_only_pcs = set()     # where gpsim's copy runs code of its own
        self.pc_masks = {}              # gpsim's pc -> names not compared there


def parse_number(text):
    return int(text, 0)


def parse_expect(item, number):
    """[(item, lowest, highest)] of "0x20=0x10", "w=3", "0x21=0..4" or
    "0x22-0x2F=0"; an item is a name of NAMED or a file address."""
    name, sep, value = item.partition("=")
    if not sep or not value:
        raise Setup_error(f"line {number}: expect ITEM=VALUE, not {item}")
    low, dots, high = value.partition("..")
    span = (parse_number(low), parse_number(high if dots else low))
    name = name.lower()
    if name in NAMED:
        return [(name,) + span]
    first, _, last = name.partition("-")
    return [(a,) + span for a in range(parse_number(first), parse_number(last or first) + 1)]


def parse_plan(source):
    plan = Plan()
    for number, line in enumerate(source.splitlines(), 1):
        line = line.strip()
        if not line.startswith(";@"):
            continue
        body = line[2:].strip()
        word, _, rest = body.partition(" ")
        rest = rest.strip()
        if word == "gpsim" or word.startswith("gpsim@"):
            chips = [c.upper() for c in word[6:].split(",")] if "@" in word else None
            plan.gpsim_lines.append((chips, rest))
            continue
        if word == "wire" or word.startswith("wire@"):
            chips = [c.upper() for c in word[5:].split(",")] if "@" in word else None
            pins = rest.split("--")[0].split()
            if len(pins) < 2:
                raise Setup_error(f"line {number}: wire FROM TO [TO ...]")
            for pin in pins:
                parse_pin(pin)
            plan.wires.append((chips, pins[0].upper(), [q.upper() for q in pins[1:]]))
            continue
        if word == "net" or word.startswith("net@"):
            chips = [c.upper() for c in word[4:].split(",")] if "@" in word else None
            pins = rest.split("--")[0].split()
            if len(pins) != 2:
                raise Setup_error(f"line {number}: net PIN PIN")
            for pin in pins:
                parse_pin(pin)
            a, b = pins[0].upper(), pins[1].upper()
            plan.wires.append((chips, a, [b]))
            plan.nets.append((chips, a, b))
            continue
        if word == "clock" or word.startswith("clock@"):
            chips = [c.upper() for c in word[6:].split(",")] if "@" in word else None
            items = rest.split("--")[0].split()
            if len(items) < 2 or parse_number(items[-1]) < 2:
                raise Setup_error(f"line {number}: clock PIN [PIN ...] PERIOD (at least 2 cycles)")
            for pin in items[:-1]:
                parse_pin(pin)
            plan.clocks.append((chips, [q.upper() for q in items[:-1]], parse_number(items[-1])))
            continue
        if word == "message" or word.startswith("message@"):
            chips = [c.upper() for c in word[8:].split(",")] if "@" in word else None
            text, _, reason = rest.partition(" -- ")
            if not text.strip() or not reason.strip():
                raise Setup_error(f"line {number}: message TEXT -- why")
            plan.messages.append((chips, text.strip()))
            continue
        if word == "gpsim-only":
            what, _, reason = rest.partition("--")
            if not what.split() or not reason.strip():
                raise Setup_error(f"line {number}: gpsim-only ADDRESS ... -- why")
            plan.gpsim_only_pcs.update(parse_number(i) for i in what.split())
            continue
        if word == "gpsim-define":
            name, _, reason = rest.partition("--")
            if not name.strip() or not reason.strip():
                raise Setup_error(f"line {number}: gpsim-define NAME -- why")
            plan.gpsim_defines.append(name.strip())
            continue
        if word == "expect" or word.startswith("expect@"):
            chips = [c.upper() for c in word[7:].split(",")] if "@" in word else None
            what, _, reason = rest.partition("--")
            if not reason.strip():
                raise Setup_error(f"line {number}: an expect needs its reason after --")
            for item in what.split():
                plan.expects += [(chips,) + e for e in parse_expect(item, number)]
            continue
        what, _, reason = rest.partition("--")
        items = what.split()
        if word == "chips":
            for chip in items:
                if chip.upper() not in CHIP_DEFINE:
                    raise Setup_error(f"line {number}: unknown chip {chip}")
                plan.chips.append(chip.upper())
        elif word == "cycles":
            plan.cycles.extend(parse_number(i) for i in items)
        elif word == "crystals":
            plan.crystals.extend(parse_number(i) for i in items)
        elif word == "variants":
            plan.variants.extend(None if i == "-" else i for i in items)
        elif word == "eeprom":
            if not reason.strip():
                raise Setup_error(f"line {number}: say after -- which bytes the program sets")
            for item in items:
                low, _, high = item.partition("-")
                plan.eeprom.update(range(parse_number(low), parse_number(high or low) + 1))
        elif word in ("mask", "near"):
            if not reason.strip():
                raise Setup_error(f"line {number}: a {word} needs its reason after --")
            if word == "near":
                if len(items) < 2:
                    raise Setup_error(f"line {number}: near ADDRESSES TOLERANCE -- why")
                lowest, dots, highest = items[-1].partition("..")
                span = (parse_number(lowest), parse_number(highest)) if dots else \
                    (-parse_number(lowest), parse_number(lowest))
                for item in items[:-1]:
                    low, _, high = item.partition("-")
                    for a in range(parse_number(low), parse_number(high or low) + 1):
                        plan.near[a] = span
                continue
            for item in items:
                if item.lower() in NAMED:
                    plan.masked_names.add(item.lower())
                else:
                    low, _, high = item.partition("-")
                    low = parse_number(low)
                    high = parse_number(high) if high else low
                    plan.masked_addresses.update(range(low, high + 1))
        else:
            raise Setup_error(f"line {number}: unknown directive {word}")
    return complete(plan)


def complete(plan):
    """The plan with its defaults: 20 MHz, no gpasm define."""
    # gpsim never stops at "break c 0", so the first count is 2.
    if any(c < 2 for c in plan.cycles):
        raise Setup_error("cycle counts start at 2")
    plan.cycles = sorted(set(plan.cycles))
    plan.crystals = plan.crystals or [20000000]
    plan.variants = plan.variants or [None]
    return plan


def wires_of(plan, chip):
    return [(a, to) for chips, a, to in plan.wires if chips is None or chip in chips]


def nets_of(plan, chip):
    return [(a, b) for chips, a, b in plan.nets if chips is None or chip in chips]


def clocks_of(plan, chip):
    return [(pins, period) for chips, pins, period in plan.clocks if chips is None or chip in chips]


def expects_of(plan, chip):
    """{item: (lowest, highest)} of the expect lines for this chip."""
    return {item: (low, high) for chips, item, low, high in plan.expects if chips is None or chip in chips}


def circuit_text(chip, hex_path, crystal, wires, clocks=(), nets=()):
    """A simulation file with the one chip, its pins wired to each other and
    a block-wave generator for each clock (device 2 on); a net's first pin
    reads the second as well as the other way round."""
    devices = [f"d1={CHIP_TYPE[chip]}", "s1=0",
               f"p1=100,100,180,240,{os.path.abspath(hex_path)},{crystal},,,,,,,,,64,"]
    sources = {}
    for a, to in wires:
        for q in to:
            sources[pin_index(q, chip)] = (1, pin_index(a, chip))
    for a, b in nets:
        sources[pin_index(a, chip)] = (1, pin_index(b, chip))
    cycle_rate = max(crystal // 4, 1)
    for n, (pins, period) in enumerate(clocks, 2):
        devices += [f"d{n}=4", f"s{n}=0", f"p{n}=100,100,{cycle_rate / period!r},B1U,"]
        for q in pins:
            sources[pin_index(q, chip)] = (n, 0)
    lines = ["[DEVICES]", f"a={1 + len(clocks)}"] + devices + ["", "[D1]"]
    lines += [f"IO{q + 1}={d},{a}" for q, (d, a) in sorted(sources.items())]
    return "\n".join(lines) + "\n"


def parse_benchora(text, prefix="", errors=""):
    # What it said while loading comes on stderr, each message after
    # "benchora-run: ".
    said = [line.removeprefix("benchora-run: ") for line in errors.splitlines()]
    state = {"regs": {}, "eeprom": {}, "messages": [], "raw": {}, "said": said}
    for line in text.splitlines():
        name, sep, value = line.partition("=")
        if not sep:
            continue
        if prefix and name.startswith(prefix):
            name = name[len(prefix):]
        if name == "message":
            state["messages"].append(value)
            continue
        m = re.match(r"^r\[0x([0-9a-fA-F]+)\]$", name)
        if m:
            state["regs"][int(m.group(1), 16)] = int(value, 16)
            continue
        m = re.match(r"^ee\[0x([0-9a-fA-F]+)\]$", name)
        if m:
            state["eeprom"][int(m.group(1), 16)] = int(value, 16)
            continue
        state["raw"][name] = value
    try:
        state["w"] = int(state["raw"]["W"], 16)
        state["status"] = int(state["raw"]["STATUS"], 16)
        state["pc"] = int(state["raw"]["PC"], 16)
        state["fsr"] = int(state["raw"]["FSR"], 16)
        state["pclath"] = int(state["raw"]["PCLATH"], 16)
        state["cycles"] = int(state["raw"]["cycles"])
    except (KeyError, ValueError) as e:
        raise Setup_error(f"benchora-run output lacks {e}:\n{text}")
    return state


def run_benchora(benchora, chip, hex_path, count, crystal=20000000, with_eeprom=False, wires=None,
                 clocks=None, nets=None):
    """The chip alone, or, with wires or clocks, a circuit of the chip wired
    to itself and to its generators."""
    dump = ["--dump", "regs,eeprom" if with_eeprom else "regs"]
    circuit = bool(wires or clocks)
    if circuit:
        jss = os.path.splitext(hex_path)[0] + f"_{crystal}.jss"
        with open(jss, "w") as f:
            f.write(circuit_text(chip, hex_path, crystal, wires or [], clocks or [], nets or []))
        args = [benchora, jss, "--cycles", str(count)] + dump
    else:
        args = [benchora, "--chip", chip, "--hex", hex_path, "--crystal", str(crystal), "--cycles", str(count)] + dump
    done = run_tool(args)
    if done.returncode != 0 and "not part of this build" in done.stderr:
        raise Unsupported(done.stderr.strip())
    if done.returncode != 0:
        raise Setup_error(f"benchora-run failed (exit {done.returncode}):\n{done.stdout}{done.stderr}")
    return parse_benchora(done.stdout, "dev1." if circuit else "", done.stderr)


def compare_states(chip, plan, gp, bc):
    """List of difference lines; empty when the states agree.  What an
    expect line names is judged by check_expected instead."""
    diffs = []
    expected = expects_of(plan, chip)

    def check(label, a, b, mask=0xFFFF):
        if (a & mask) != (b & mask):
            diffs.append(f"  {label:>8}: gpsim 0x{a & mask:02X}  benchora 0x{b & mask:02X}")

    for name in NAMED:
        if name in plan.masked_names:
            continue
        if name in expected:
            continue
        # gpsim in a stretch of code its copy has to itself
        if name == "pc" and gp["pc"] in plan.gpsim_only_pcs:
            continue
        if name in plan.pc_masks.get(gp["pc"], ()):
            continue
        check(name.upper(), gp[name], bc[name])
    for low, high in GPR_RANGES[chip]:
        for a in range(low, high + 1):
            if a in plan.masked_addresses or a in expected:
                continue
            if a not in bc["regs"]:
                diffs.append(f"  r[0x{a:03X}]: not in benchora-run's dump")
                continue
            if a not in gp["regs"]:
                continue
            if a in plan.near:
                lowest, highest = plan.near[a]
                ahead = (bc["regs"][a] - gp["regs"][a]) % 256
                ahead = ahead - 256 if ahead >= 128 else ahead      # counters wrap
                if not lowest <= ahead <= highest:
                    diffs.append(f"  r[0x{a:03X}]: gpsim 0x{gp['regs'][a]:02X}  benchora "
                                 f"0x{bc['regs'][a]:02X} (allowed {lowest:+d} to {highest:+d})")
                continue
            check(f"r[0x{a:03X}]", gp["regs"][a], bc["regs"][a])
    for a in sorted(plan.eeprom):
        if a not in bc["eeprom"] or a not in gp["eeprom"]:
            diffs.append(f"  ee[0x{a:02X}]: missing in a dump")
            continue
        check(f"ee[0x{a:02X}]", gp["eeprom"][a], bc["eeprom"][a])
    return diffs


def check_expected(chip, plan, bc):
    """Difference lines between benchora-run's state and the expect lines."""
    diffs = []
    for item, (lowest, highest) in sorted(expects_of(plan, chip).items(), key=str):
        label = item.upper() if isinstance(item, str) else f"r[0x{item:03X}]"
        value = bc[item] if isinstance(item, str) else bc["regs"].get(item)
        wanted = f"0x{lowest:02X}" + (f"..0x{highest:02X}" if highest != lowest else "")
        if value is None:
            diffs.append(f"  {label:>8}: expected {wanted}, not in benchora-run's dump")
        elif not lowest <= value <= highest:
            diffs.append(f"  {label:>8}: expected {wanted}  benchora 0x{value:02X}")
    lines = [part for m in bc["said"] + bc["messages"] for part in m.replace("\\n", "\n").split("\n")]
    for chips, text in plan.messages:
        if (chips is None or chip in chips) and not any(text in line for line in lines):
            diffs.append(f"  message: expected \"{text}\", benchora said {lines}")
    return diffs


def compare_program(asm_path, benchora, chips=None, workdir=None, gpsim="gpsim", gpasm="gpasm",
                    plan=None, out=sys.stdout):
    """Runs every chip and cycle count of the program; returns the number of
    differing comparisons."""
    with open(asm_path) as f:
        source = f.read()
    plan = plan or parse_plan(source)
    chips = chips or plan.chips
    for chip in chips:
        if chip not in CHIP_DEFINE:
            raise Setup_error(f"unknown chip {chip}")
    if not chips or not plan.cycles:
        raise Setup_error(f"{asm_path}: no ';@ chips' or ';@ cycles' line")
    owned = None
    if workdir is None:
        owned = tempfile.TemporaryDirectory(prefix="picdiff-")
        workdir = owned.name
    failures = 0
    try:
        for chip in chips:
            wires, clocks = wires_of(plan, chip), clocks_of(plan, chip)
            for q in [p for a, to in wires for p in [a] + to] + [p for pins, _ in clocks for p in pins]:
                pin_index(q, chip)
            for define in plan.variants:
                cod = assemble(asm_path, chip, workdir, gpasm, define)
                hex_path = os.path.splitext(cod)[0] + ".hex"
                if plan.gpsim_defines:
                    cod = assemble(asm_path, chip, workdir, gpasm, define, plan.gpsim_defines)
                # a reset is part of the run, not a place to stop at
                extra = [f"p{CHIP_DEFINE[chip]}.BreakOnReset = false"]
                # the wires' nodes first: a program's own lines may attach to them
                extra += wire_commands(wires) + clock_commands(clocks)
                extra += [line for chips_of, line in plan.gpsim_lines if chips_of is None or chip in chips_of]
                for crystal in plan.crystals:
                    gp_states = run_gpsim(cod, plan.cycles, extra, workdir, gpsim, crystal,
                                          with_eeprom=bool(plan.eeprom))
                    for count, gp in zip(plan.cycles, gp_states):
                        bc = run_benchora(benchora, chip, hex_path, count, crystal, bool(plan.eeprom), wires,
                                          clocks, nets_of(plan, chip))
                        diffs = compare_states(chip, plan, gp, bc)
                        if count == plan.cycles[-1]:
                            diffs += check_expected(chip, plan, bc)
                        # --cycles N ends with the instruction that holds cycle N:
                        # at N, or at N + 1 when that is a two-cycle instruction.
                        if bc["cycles"] not in (count, count + 1):
                            diffs.insert(0, f"  benchora-run stopped after {bc['cycles']} cycles"
                                            f" (stop={bc['raw'].get('stop')})")
                        tag = f"{os.path.basename(asm_path)} {chip}"
                        if define:
                            tag += f" -D {define}"
                        if len(plan.crystals) > 1:
                            tag += f" at {crystal} Hz"
                        tag += f" after {count} cycles"
                        if diffs:
                            failures += 1
                            print(f"DIFFERENT {tag} (benchora stopped at {bc['cycles']}):", file=out)
                            print("\n".join(diffs), file=out)
                            for m in bc["messages"]:
                                print(f"  benchora message: {m}", file=out)
                        else:
                            print(f"same      {tag}", file=out)
    finally:
        if owned:
            owned.cleanup()
    return failures


def main(argv):
    import argparse
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("asm", nargs="+")
    p.add_argument("--benchora", required=True)
    p.add_argument("--gpsim", default="gpsim")
    p.add_argument("--gpasm", default="gpasm")
    p.add_argument("--chip", action="append", help="override the program's chip list")
    p.add_argument("--keep", help="folder for the generated files (kept)")
    args = p.parse_args(argv)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    failures = 0
    try:
        for asm in args.asm:
            failures += compare_program(asm, args.benchora, [c.upper() for c in args.chip or []] or None,
                                        args.keep, args.gpsim, args.gpasm)
    except Unsupported as e:
        print(f"SKIPPED: {e}")
        return SKIP_STATUS
    except Setup_error as e:
        print(f"ERROR: {e}", file=sys.stderr)
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
