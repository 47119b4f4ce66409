"""What the PIC cross-checks share: the chips, their pins, the errors, and
running an outside tool."""

import os
import re
import subprocess

CHIP_DEFINE = {
    "16F627": "16f627", "16F628": "16f628",
    "16F873": "16f873", "16F874": "16f874",
    "16F876": "16f876", "16F877": "16f877",
}


class Setup_error(Exception):
    """A tool or a program that cannot be used at all (not a difference)."""


class Unsupported(Exception):
    """benchora-run was built without this model: the check is skipped."""


SKIP_STATUS = 77   # CTest's SKIP_RETURN_CODE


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


def run_tool(args, timeout=120):
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    except FileNotFoundError:
        raise Setup_error(f"cannot run {args[0]}")
    except subprocess.TimeoutExpired:
        raise Setup_error(f"{os.path.basename(args[0])} took longer than {timeout} s")
    return done


def assemble(asm_path, chip, workdir, gpasm="gpasm", define=None, extra_defines=()):
    """Returns the path of the .cod file (the .hex lies beside it)."""
    stem = os.path.splitext(os.path.basename(asm_path))[0]
    defines = ([define] if define else []) + list(extra_defines)
    hex_path = os.path.join(workdir, f"{stem}_{chip}{''.join('_' + d for d in defines)}.hex")
    done = run_tool([gpasm, "-p", CHIP_DEFINE[chip], "-I", os.path.dirname(os.path.abspath(asm_path)),
                     *[a for d in defines for a in ("-D", d)], "-o", hex_path, asm_path])
    if done.returncode != 0:
        raise Setup_error(f"gpasm failed on {asm_path} for {chip}:\n{done.stdout}{done.stderr}")
    return os.path.splitext(hex_path)[0] + ".cod"
