"""gpsim's side of a cross-check: wires and clocks as gpsim commands, one
session per cycle count, and the state it dumps."""

import os
import re

from pic_tools import Setup_error, gpsim_pin, run_tool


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
