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
                                    node and attach on gpsim's (@: chips)
    ;@ clock RB0 RB4 2000           a square wave on input pins, high for
    ;@ clock@16F877 RC0 500           the first half of every period (in
                                    instruction cycles): a generator device
                                    on the project's side, a stimulus on gpsim's
    ;@ crystals 4000000 20000000    run at each crystal (default 20 MHz)
    ;@ variants - WATCHDOG          run once per gpasm define ("-": none)
    ;@ expect 0x20=0x10 w=3 -- why  the chip's own figures, where gpsim is
    ;@ expect@16F628 0x21=0..4 -- why  not the judge: checked against
                                    benchora-run after the last cycle count
                                    (a value or a range), and left out of the
                                    comparison with gpsim

Every mask and every expect carries its reason after "--"; the masks are
the places where the emulation differs from the real chip on purpose, the
expects the places where gpsim does.
"""

import os
import re
import subprocess
import sys
import tempfile


CHIP_DEFINE = {
    "16F627": "16f627", "16F628": "16f628",
    "16F873": "16f873", "16F874": "16f874",
    "16F876": "16f876", "16F877": "16f877",
}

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


class Setup_error(Exception):
    """A tool or a program that cannot be used at all (not a difference)."""


class Unsupported(Exception):
    """benchora-run was built without this model: the check is skipped."""


SKIP_STATUS = 77   # CTest's SKIP_RETURN_CODE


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
        self.clocks = []                # (chips or None, pin, period in cycles)
        self.expects = []               # (chips or None, item, lowest, highest)
        self.crystals = []
        self.variants = []              # gpasm defines, None for none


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
        if word == "clock" or word.startswith("clock@"):
            chips = [c.upper() for c in word[6:].split(",")] if "@" in word else None
            items = rest.split("--")[0].split()
            if len(items) < 2 or parse_number(items[-1]) < 2:
                raise Setup_error(f"line {number}: clock PIN [PIN ...] PERIOD (at least 2 cycles)")
            for pin in items[:-1]:
                parse_pin(pin)
            plan.clocks.append((chips, [q.upper() for q in items[:-1]], parse_number(items[-1])))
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
    # gpsim never stops at "break c 0", so the first count is 2.
    if any(c < 2 for c in plan.cycles):
        raise Setup_error("cycle counts start at 2")
    plan.cycles = sorted(set(plan.cycles))
    plan.crystals = plan.crystals or [20000000]
    plan.variants = plan.variants or [None]
    return plan


# Port pins by name: "RB2" is port B bit 2.  Both models number their pins
# port by port, eight to a port, from RA0 on.
_PORT_BITS = {"16F627": {"A": 8, "B": 8}, "16F628": {"A": 8, "B": 8},
              "16F873": {"A": 6, "B": 8, "C": 8}, "16F876": {"A": 6, "B": 8, "C": 8},
              "16F874": {"A": 6, "B": 8, "C": 8, "D": 8, "E": 3},
              "16F877": {"A": 6, "B": 8, "C": 8, "D": 8, "E": 3}}
CHIP_TYPE = {"16F628": 2, "16F627": 3, "16F873": 24, "16F874": 25, "16F876": 26, "16F877": 27}


def parse_pin(name, chip=None):
    """(port letter, bit) of a name such as RB2."""
    m = re.match(r"^R([A-E])([0-7])$", name.upper())
    if not m:
        raise Setup_error(f"not a port pin: {name}")
    port, bit = m.group(1), int(m.group(2))
    if chip and bit >= _PORT_BITS[chip].get(port, 0):
        raise Setup_error(f"{chip} has no pin {name}")
    return port, bit


def pin_index(name, chip):
    port, bit = parse_pin(name, chip)
    return (ord(port) - ord("A")) * 8 + bit


def gpsim_pin(name):
    port, bit = parse_pin(name)
    return f"port{port.lower()}{bit}"


def wires_of(plan, chip):
    return [(a, to) for chips, a, to in plan.wires if chips is None or chip in chips]


def clocks_of(plan, chip):
    return [(pins, period) for chips, pins, period in plan.clocks if chips is None or chip in chips]


def expects_of(plan, chip):
    """{item: (lowest, highest)} of the expect lines for this chip."""
    return {item: (low, high) for chips, item, low, high in plan.expects if chips is None or chip in chips}


def wire_commands(wires):
    """gpsim's side of the wires: one node per wire."""
    lines = []
    for n, (a, to) in enumerate(wires):
        lines += [f"node wire{n}", f"attach wire{n} " + " ".join(gpsim_pin(p) for p in [a] + to)]
    return lines


def clock_commands(clocks):
    """gpsim's side of the clocks: a stimulus high for the first half of each
    period, on a node of its own."""
    lines = []
    for n, (pins, period) in enumerate(clocks):
        lines += ["stimulus asynchronous_stimulus", "initial_state 1", "start_cycle 0", f"period {period}",
                  f"{{ {period // 2}, 0 }}", f"name clock{n}", "end", f"node clocknode{n}",
                  f"attach clocknode{n} clock{n} " + " ".join(gpsim_pin(q) for q in pins)]
    return lines


def circuit_text(chip, hex_path, crystal, wires, clocks=()):
    """A simulation file with the one chip, its pins wired to each other and
    a block-wave generator for each clock (device 2 on)."""
    devices = [f"d1={CHIP_TYPE[chip]}", "s1=0",
               f"p1=100,100,180,240,{os.path.abspath(hex_path)},{crystal},,,,,,,,,64,"]
    sources = {}
    for a, to in wires:
        for q in to:
            sources[pin_index(q, chip)] = (1, pin_index(a, chip))
    cycle_rate = max(crystal // 4, 1)
    for n, (pins, period) in enumerate(clocks, 2):
        devices += [f"d{n}=4", f"s{n}=0", f"p{n}=100,100,{cycle_rate / period!r},B1U"]
        for q in pins:
            sources[pin_index(q, chip)] = (n, 0)
    lines = ["[DEVICES]", f"a={1 + len(clocks)}"] + devices + ["", "[D1]"]
    lines += [f"IO{q + 1}={d},{a}" for q, (d, a) in sorted(sources.items())]
    return "\n".join(lines) + "\n"


def run_tool(args, timeout=120):
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    except FileNotFoundError:
        raise Setup_error(f"cannot run {args[0]}")
    except subprocess.TimeoutExpired:
        raise Setup_error(f"{os.path.basename(args[0])} took longer than {timeout} s")
    return done


def assemble(asm_path, chip, workdir, gpasm="gpasm", define=None):
    """Returns the path of the .cod file (the .hex lies beside it)."""
    stem = os.path.splitext(os.path.basename(asm_path))[0]
    hex_path = os.path.join(workdir, f"{stem}_{chip}{'_' + define if define else ''}.hex")
    done = run_tool([gpasm, "-p", CHIP_DEFINE[chip], "-I", os.path.dirname(os.path.abspath(asm_path)),
                     *(["-D", define] if define else []), "-o", hex_path, asm_path])
    if done.returncode != 0:
        raise Setup_error(f"gpasm failed on {asm_path} for {chip}:\n{done.stdout}{done.stderr}")
    return os.path.splitext(hex_path)[0] + ".cod"


_ROW = re.compile(r"^([0-9a-f]{4}):\s+(.*)$")


_HEADER = re.compile(r"00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\s*$", re.M)


def parse_rows(text):
    cells = {}
    for line in text.splitlines():
        row = _ROW.match(line)
        if row:
            base = int(row.group(1), 16)
            for i, cell in enumerate(row.group(2).split()[:16]):
                if cell != "--":
                    cells[base + i] = int(cell, 16)
    return cells


def parse_gpsim_dump(block, with_eeprom=False):
    """State after one break: {'w':..,'pc':.., 'regs': {addr: value}}; the
    block holds "dump" and, with_eeprom, then "dump e"."""
    tables = _HEADER.split(block)
    state = {"regs": parse_rows(tables[1] if len(tables) > 1 else "")}
    if with_eeprom:
        state["eeprom"] = parse_rows(tables[2] if len(tables) > 2 else "")
    for line in block.splitlines():
        m = re.match(r"^W = ([0-9a-fA-F]+)\s*$", line)
        if m:
            state["w"] = int(m.group(1), 16)
        m = re.match(r"^pc = 0x([0-9a-fA-F]+)\s*$", line)
        if m:
            state["pc"] = int(m.group(1), 16)
    if "w" not in state or "pc" not in state or 3 not in state["regs"]:
        raise Setup_error("gpsim output lacks the expected dump:\n" + block)
    state["status"] = state["regs"][0x03]
    state["fsr"] = state["regs"][0x04]
    state["pclath"] = state["regs"][0x0A]
    return state


def run_gpsim(cod_path, cycles, extra_lines, workdir, gpsim="gpsim", crystal=20000000,
              with_eeprom=False):
    """The gpsim state after each count of cycles, one session per count.

    gpsim's "break c K" stops once the cycle numbered K (from 0) has
    executed, that is after K + 1 cycles, so K = count - 1.  A break that
    falls into the second cycle of a two-cycle instruction finds that
    instruction's effects complete, which is the state benchora-run reports
    at the end of that instruction.  A second break in the same session is
    missed when it falls inside the instruction that ended the first one,
    hence a fresh session per count."""
    stc = os.path.join(workdir, os.path.basename(cod_path) + ".stc")
    dump = ["dump"] + (["dump e"] if with_eeprom else [])
    states = []
    for count in cycles:
        head = [f"frequency {crystal}"] + list(extra_lines) + [f"break c {count - 1}"]
        output = _gpsim_session(gpsim, cod_path, stc, head + ["run"] + dump + ["quit"])
        blocks = output.split("cycle break:")[1:]
        if len(blocks) != 1 and _INVALID in output:
            blocks = _run_past_invalid(gpsim, cod_path, stc, head, dump, count)
        if len(blocks) != 1:
            raise Setup_error(f"gpsim did not stop at cycle {count - 1}:\n" + output[-3000:])
        states.append(parse_gpsim_dump(blocks[0], with_eeprom))
    return states


# gpsim stops the run at every access to an address the chip does not have
# (it reads 0 and drops the write, as the chip does).
_INVALID = "invalid file register"


def _gpsim_session(gpsim, cod_path, stc, script):
    with open(stc, "w") as f:
        f.write("\n".join(script) + "\n")
    done = run_tool([gpsim, "-i", "-s", cod_path, "-c", stc], timeout=60)
    return done.stdout + done.stderr


def _run_past_invalid(gpsim, cod_path, stc, head, dump, count):
    """The dump after the cycle break of a program that touches missing
    addresses: "run" again after every stop, with a dump after each, and
    one later cycle break per "run" so that none of them runs on forever."""
    runs = 64
    while runs <= 8192:
        spares = [f"break c {count - 1 + 1000 * n}" for n in range(1, runs)]
        output = _gpsim_session(gpsim, cod_path, stc, head + spares + (["run"] + dump) * runs + ["quit"])
        stops = output.split("running...")[1:]
        for stop in stops:
            if re.search(rf"cycle break: \S+ = {count - 1}\b", stop):
                return [stop.split("cycle break:", 1)[1]]
        runs *= 4
    return []


def parse_benchora(text, prefix=""):
    state = {"regs": {}, "eeprom": {}, "messages": [], "raw": {}}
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
                 clocks=None):
    """The chip alone, or, with wires or clocks, a circuit of the chip wired
    to itself and to its generators."""
    dump = ["--dump", "regs,eeprom" if with_eeprom else "regs"]
    circuit = bool(wires or clocks)
    if circuit:
        jss = os.path.splitext(hex_path)[0] + f"_{crystal}.jss"
        with open(jss, "w") as f:
            f.write(circuit_text(chip, hex_path, crystal, wires or [], clocks or []))
        args = [benchora, jss, "--cycles", str(count)] + dump
    else:
        args = [benchora, "--chip", chip, "--hex", hex_path, "--crystal", str(crystal), "--cycles", str(count)] + dump
    done = run_tool(args)
    if done.returncode != 0 and "not part of this build" in done.stderr:
        raise Unsupported(done.stderr.strip())
    if done.returncode != 0:
        raise Setup_error(f"benchora-run failed (exit {done.returncode}):\n{done.stdout}{done.stderr}")
    return parse_benchora(done.stdout, "dev1." if circuit else "")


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
                # a reset is part of the run, not a place to stop at
                extra = [f"p{CHIP_DEFINE[chip]}.BreakOnReset = false"]
                extra += [line for chips_of, line in plan.gpsim_lines if chips_of is None or chip in chips_of]
                extra += wire_commands(wires) + clock_commands(clocks)
                for crystal in plan.crystals:
                    gp_states = run_gpsim(cod, plan.cycles, extra, workdir, gpsim, crystal,
                                          with_eeprom=bool(plan.eeprom))
                    for count, gp in zip(plan.cycles, gp_states):
                        bc = run_benchora(benchora, chip, hex_path, count, crystal, bool(plan.eeprom), wires,
                                          clocks)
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
