#!/usr/bin/env python3
"""Differential test: random programs over the whole chip.

Beyond the ALU sequences of random_alu.py, a program here works on the
general-purpose RAM of all four banks, directly with RP1:RP0 and through
FSR with IRP; calls chains of subroutines up to six deep in every 2K page
the chip has (CALL and GOTO with PCLATH<4:3>); reads tables through a
computed goto that crosses a 256-word boundary; writes STATUS; writes TMR0
and TMR1 while they count and moves the prescaler between TMR0 and the
watchdog; and takes interrupts from TMR0, TMR1, TMR2 and RB0/INT (RB1
wired to RB0 and toggled by the program) into a handler that saves and
restores W, STATUS, PCLATH and FSR and logs each entry.  At its end it
writes and reads addresses that the chip does not have.  Every run prints
its seed; a differing program is printed too, for --seed and --keep.

Where gpsim is known to be wrong, the program does not look:
- TMR2 is never written while it counts (gpsim's count after such a write
  leaves the PR2 range); timer2_writes.asm settles that case against the
  data sheet.
- After a TMR0 write gpsim holds the count one cycle short, so every later
  TMR0 count of gpsim is one ahead: a program that writes TMR0 takes no
  TMR0 interrupt and never tests T0IF, its TMR0 reads go to cells that
  allow exactly that (benchora minus gpsim -1 or 0), W and Z are set anew
  right after each read and not compared until then; timer0_write.asm
  holds the exact figures.
- TMR1H is written only right before TMR1L (gpsim reads TMR1L wrong after a
  TMR1H write alone).
- TMR1L is written right after TMR1 is first turned on, which clears the
  prescaler: gpsim's prescaler stands while TMR1 is off, the chip's counts
  the instruction clock all the time (the data sheets' block diagram puts
  TMR1ON after it).
- Interrupts come in windows (window_unit) that GIE opens with a flag
  pending, so that every entry is one that GIE starts: gpsim has one dummy
  cycle there where the chip has two, and its copy of the program takes a
  cycle more at the vector (GPSIM_ENTRY); where a timer's flag starts the
  entry, gpsim also runs the instruction of the flag's cycle first, which
  no program can make up for (interrupt_latency.asm holds those figures).
- STATUS is the destination only of MOVWF, BSF, BCF and SWAPF (gpsim lets
  the result's bits reach DC and C where the data sheet says the
  instruction's flags win; status_to_pd.asm covers those).
- The missing addresses come last: gpsim stops at each access and loses a
  cycle of its count there, so every count but the last is taken before
  them.
The call depth stays at six, the handler's entry making seven: the ninth
level stops the run on purpose.
"""

import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gpsim_side  # noqa: E402
import picdiff  # noqa: E402
import random_runs  # noqa: E402

CHIPS = ["16F627", "16F628", "16F873", "16F874", "16F876", "16F877"]
PAGES = {"16F627": 0, "16F628": 1, "16F873": 2, "16F874": 2, "16F876": 4, "16F877": 4}


def _span(a, b):
    return list(range(a, b + 1))


# Addresses each chip does not have (its data sheet's register file map).
_MISSING_628 = (_span(0x07, 0x09) + [0x0D, 0x13, 0x14] + _span(0x1B, 0x1E) + _span(0x87, 0x89) + [0x8D]
                + _span(0x8F, 0x91) + _span(0x93, 0x97) + [0x9E, 0x105] + _span(0x107, 0x109)
                + _span(0x10C, 0x11F) + _span(0x150, 0x16F) + [0x185] + _span(0x187, 0x189)
                + _span(0x18C, 0x19F) + _span(0x1A0, 0x1EF))
_MISSING_87X = ([0x8F, 0x90] + _span(0x95, 0x97) + _span(0x9A, 0x9D) + [0x105] + _span(0x107, 0x109)
                + [0x185] + _span(0x187, 0x189))
_MISSING_28_PIN = [0x08, 0x09, 0x88, 0x89]
_MISSING_192_RAM = _span(0x110, 0x11F) + _span(0x190, 0x19F)
MISSING = {"16F627": _MISSING_628, "16F628": _MISSING_628,
           "16F873": _MISSING_87X + _MISSING_28_PIN + _MISSING_192_RAM,
           "16F874": _MISSING_87X + _MISSING_192_RAM,
           "16F876": _MISSING_87X + _MISSING_28_PIN, "16F877": _MISSING_87X}

FILE_OPS = ["addwf", "subwf", "andwf", "iorwf", "xorwf", "movf", "comf", "incf", "decf", "rrf", "rlf", "swapf"]
LIT_OPS = ["addlw", "sublw", "andlw", "iorlw", "xorlw", "movlw"]
PORTB = 0x06
# gpsim's copy of a program takes the handler's way round gpsim's interrupt
# entry, which has one dummy cycle where the chip has two when GIE opens it
# (interrupt_latency.asm).
GPSIM_DEFINES = ["GPSIM_ENTRY"]

# Shared RAM (0x70-0x7F, every bank) is the handler's.
W_SAVE, S_SAVE, P_SAVE, F_SAVE, ENTRIES = 0x70, 0x71, 0x72, 0x73, 0x74
COUNTS = {"t0": 0x75, "int": 0x76, "t1": 0x77, "t2": 0x78}
RING = 0x60                    # the handler's log: 16 bytes, bank 0
T0_CELLS = list(range(0x58, 0x60))      # TMR0 reads of a program that writes TMR0
UNIT_CELLS = list(range(0x50, 0x58))    # what tables, STATUS and timer reads leave
PROBE_CELLS = list(range(0x48, 0x50))   # the missing addresses, read back
HOME = 0x20                    # FSR between the indirect units


def ram_cells(chip, rng):
    """General-purpose cells the body works on, by bank: eight of the
    direct addresses 0x20-0x47 of each bank that has RAM there (on the
    16F873/874 banks 2 and 3 reach banks 0 and 1 again)."""
    ranges = picdiff.GPR_RANGES[chip]
    mirrored = chip in ("16F873", "16F874")
    cells = {}
    for bank in range(4):
        home = bank & 1 if mirrored else bank
        own = [a for a in range(home * 128 + 0x20, home * 128 + 0x48) if any(lo <= a <= hi for lo, hi in ranges)]
        if own:
            cells[bank] = sorted(a + (bank - home) * 128 for a in rng.sample(own, 8))
    return cells


class Generator:
    def __init__(self, seed, chip, length):
        self.rng = random.Random(seed)
        self.chip = chip
        self.length = length
        self.cells = ram_cells(chip, self.rng)
        self.family_628 = chip in ("16F627", "16F628")
        rng = self.rng
        # One source of trouble at a time for TMR0: interrupts from it, or
        # writes to it.
        self.t0_writes = rng.random() < 0.4
        self.sources = [s for s in ("t0", "int", "t1", "t2") if rng.random() < 0.5]
        if self.t0_writes and "t0" in self.sources:
            self.sources.remove("t0")
        self.depth = rng.randrange(1, 7)
        self.pages = PAGES[chip]
        self.labels = set()

    # -- pieces of the body -------------------------------------------------

    def operand(self, bank=0):
        r = self.rng.random()
        if bank == 0 and r < 0.1:
            return 0               # INDF: FSR points at HOME or a unit's cell
        if bank == 0 and r < 0.2:
            return PORTB
        return self.rng.choice(self.cells[bank]) & 0x7F

    def alu(self, bank=0, skips=True):
        rng = self.rng
        kind = rng.random()
        if kind < 0.5:
            return [f"{rng.choice(FILE_OPS)} 0x{self.operand(bank):02X},{rng.choice('wf')}"]
        if kind < 0.7:
            return [f"{rng.choice(LIT_OPS)} 0x{rng.randrange(256):02X}"]
        if kind < 0.8 or not skips:
            return [f"{rng.choice(['bcf', 'bsf'])} 0x{self.operand(bank):02X},{rng.randrange(8)}"]
        if kind < 0.9:
            return [f"{rng.choice(['btfsc', 'btfss'])} 0x{self.operand(bank):02X},{rng.randrange(8)}"]
        return [f"{rng.choice(['decfsz', 'incfsz'])} 0x{self.operand(bank):02X},{rng.choice('wf')}"]

    def bank_unit(self):
        """A few operations in another bank; no skip inside, so the way
        back to bank 0 is always taken."""
        bank = self.rng.choice(sorted(self.cells))
        lines = ["nop", f"{'bsf' if bank & 1 else 'bcf'} STATUS,RP0", f"{'bsf' if bank & 2 else 'bcf'} STATUS,RP1"]
        for _ in range(self.rng.randrange(1, 4)):
            lines += self.alu(bank, skips=False)
        return lines + ["bcf STATUS,RP0", "bcf STATUS,RP1"]

    def indirect_unit(self):
        bank = self.rng.choice(sorted(self.cells))
        cell = self.rng.choice(self.cells[bank])
        lines = ["nop", f"movlw 0x{cell & 0xFF:02X}", "movwf FSR", f"{'bsf' if cell & 0x100 else 'bcf'} STATUS,IRP"]
        for _ in range(self.rng.randrange(1, 4)):
            op = self.rng.choice(FILE_OPS + ["incfsz", "decfsz"])
            lines.append(f"{op} INDF,{self.rng.choice('wf')}")
        return lines + ["nop", "bcf STATUS,IRP", f"movlw 0x{HOME:02X}", "movwf FSR"]

    def status_unit(self):
        """MOVWF, BSF/BCF and SWAPF on STATUS, with the bank bits known,
        read back into a cell; back in bank 0 with IRP clear."""
        rng = self.rng
        bank = rng.choice(sorted(self.cells))
        value = (bank << 5) | rng.randrange(32)
        lines = ["nop", f"movlw 0x{value:02X}", "movwf STATUS"]
        if rng.random() < 0.5:
            lines.append(f"{rng.choice(['bsf', 'bcf'])} STATUS,{rng.choice(['C', 'DC', 'Z', 'NOT_TO', 'NOT_PD'])}")
        if rng.random() < 0.5:
            lines.append("swapf STATUS,f")
        lines.append("movf STATUS,w")
        lines += ["bcf STATUS,RP0", "bcf STATUS,RP1", "bcf STATUS,IRP", f"movwf 0x{rng.choice(UNIT_CELLS):02X}"]
        return lines

    def table_unit(self, n):
        return ["nop", f"movlw {self.rng.randrange(self.table_size)}", f"call table{n}",
                f"movwf 0x{self.rng.choice(UNIT_CELLS):02X}"]

    def call_unit(self):
        page = self.rng.randrange(self.pages or 1)
        return ["nop", f"movlw high chain{page}_0", "movwf PCLATH", f"call chain{page}_0", "clrf PCLATH"]

    def timer_unit(self):
        rng = self.rng
        kind = rng.random()
        if kind < 0.3 and self.t0_writes:
            return ["nop", f"movlw 0x{rng.randrange(256):02X}", "movwf TMR0", "nop", "nop", "nop"]
        if kind < 0.5 and self.t0_writes:
            # W and Z made whole again at once: gpsim's count may be one ahead
            return ["nop", "movf TMR0,w", f"movwf 0x{rng.choice(T0_CELLS):02X}", f"movlw 0x{rng.randrange(256):02X}",
                    "iorlw 0"]
        if kind < 0.7:
            return ["nop", f"movlw 0x{rng.randrange(256):02X}", "movwf TMR1H",
                    f"movlw 0x{rng.randrange(256):02X}", "movwf TMR1L"]
        if kind < 0.8:
            return ["nop", f"movf TMR1L,w", f"movwf 0x{rng.choice(UNIT_CELLS):02X}"]
        if self.t0_writes:
            # the prescaler to TMR0 (1:2 to 1:16) or to the watchdog; the
            # TMR0 write after it starts a TMR0 prescaler from 0, so that
            # the count does not depend on how a prescaler takes a new rate
            option = 0xC0 | (rng.random() < 0.5) << 3 | rng.randrange(4)
            self.rising_int = True
            return ["nop", "bsf STATUS,RP0", f"movlw 0x{option:02X}", "movwf OPTION_REG", "bcf STATUS,RP0",
                    f"movlw 0x{rng.randrange(256):02X}", "movwf TMR0", "nop", "nop", "nop"]
        return ["nop", "bsf PORTB,1" if rng.random() < 0.5 else "bcf PORTB,1"]

    def window_unit(self):
        """Interrupts are taken in windows only: the program's sources and
        INT are enabled, an edge on RB1 raises INTF, GIE opens the window
        at a NOP, the handler leaves no source enabled, and GIE closes the
        window. The flags the timers and INT raised meanwhile wait for it:
        every entry is one that GIE opens (timer_unit's OPTION writes keep
        INTEDG set)."""
        bits = ["INTE"] + (["T0IE"] if "t0" in self.sources else [])
        bits += ["PEIE"] if {"t1", "t2"} & set(self.sources) else []
        edge = ["bcf PORTB,1", "bsf PORTB,1"] if self.rising_int else ["bsf PORTB,1", "bcf PORTB,1"]
        return (["nop"] + [f"bsf INTCON,{bit}" for bit in bits] + edge
                + ["bsf INTCON,GIE", "nop", "nop", "nop", "bcf INTCON,GIE"])

    def body(self):
        rng = self.rng
        lines = []
        n = 0
        while n < self.length:
            kind = rng.random()
            if kind < 0.04 and n + 2 < self.length:
                target = rng.randrange(n + 1, min(self.length, n + 12))
                self.labels.add(target)
                unit = [f"goto L{target}"]
            elif kind < 0.10:
                unit = self.bank_unit()
            elif kind < 0.16:
                unit = self.indirect_unit()
            elif kind < 0.20:
                unit = self.status_unit()
            elif kind < 0.24:
                unit = self.table_unit(rng.randrange(2))
            elif kind < 0.28:
                unit = self.call_unit()
            elif kind < 0.40:
                unit = self.timer_unit()
            elif kind < 0.45:
                unit = ["nop", "bsf PORTB,1" if rng.random() < 0.5 else "bcf PORTB,1"]
            elif kind < 0.50 and self.sources:
                unit = self.window_unit()
            else:
                unit = self.alu()
            lines.append((n, unit))
            n += 1
        out = []
        for n, unit in lines:
            prefix = f"L{n}" if n in self.labels else ""
            out.append(f"{prefix:<8}{unit[0]}")
            out += [f"        {u}" for u in unit[1:]]
        return out

    # -- fixed parts ----------------------------------------------------------

    def handler(self):
        # An entry that GIE opens has one dummy cycle in gpsim, two on the
        # chip: a cycle more at gpsim's vector keeps both in step.
        lines = ["        org 4", "        ifdef GPSIM_ENTRY", "        goto $+1", "        else", "        nop",
                 "        endif", "        movwf 0x%02X" % W_SAVE, "        swapf STATUS,w",
                 "        movwf 0x%02X" % S_SAVE, "        bcf STATUS,RP0", "        bcf STATUS,RP1",
                 "        movf PCLATH,w", "        movwf 0x%02X" % P_SAVE, "        clrf PCLATH",
                 "        movf FSR,w", "        movwf 0x%02X" % F_SAVE,
                 # one log byte per entry: the timer count it meets
                 "        movf 0x%02X,w" % ENTRIES, "        andlw 0x0F", f"        addlw 0x{RING:02X}",
                 "        movwf FSR", "        bcf STATUS,IRP",
                 "        movf %s,w" % ("TMR1L" if self.t0_writes else "TMR0"), "        movwf INDF",
                 "        incf 0x%02X,f" % ENTRIES]
        flag = {"t0": ("INTCON", "T0IF"), "int": ("INTCON", "INTF"), "t1": ("PIR1", "TMR1IF"),
                "t2": ("PIR1", "TMR2IF")}
        for s in self.sources:
            reg, bit = flag[s]
            lines += [f"        btfsc {reg},{bit}", "        incf 0x%02X,f" % COUNTS[s], f"        bcf {reg},{bit}"]
        lines += ["        movf 0x%02X,w" % F_SAVE, "        movwf FSR", "        movf 0x%02X,w" % P_SAVE,
                  "        movwf PCLATH", "        swapf 0x%02X,w" % S_SAVE, "        movwf STATUS",
                  "        swapf 0x%02X,f" % W_SAVE, "        swapf 0x%02X,w" % W_SAVE,
                  # the window closes: RETFIE sets GIE, no source is enabled
                  "        clrf INTCON", "        retfie"]
        return lines

    def setup(self):
        rng = self.rng
        lines = ["start   bsf STATUS,RP0", "        movlw 0x01", "        movwf TRISB"]   # RB0 in, from RB1
        option = 0x80 | (rng.random() < 0.5) << 6 | (rng.random() < 0.5) << 3 | rng.randrange(4)
        self.rising_int = bool(option & 0x40)
        lines += [f"        movlw 0x{option:02X}", "        movwf OPTION_REG",
                  f"        movlw {rng.randrange(20, 120)}", "        movwf PR2"]
        pie = ("t1" in self.sources) | ("t2" in self.sources) << 1
        lines += [f"        movlw 0x{pie:02X}", "        movwf PIE1", "        bcf STATUS,RP0"]
        for bank, cells in sorted(self.cells.items()):
            for a in rng.sample(cells, 3):
                lines += [f"        movlw 0x{rng.randrange(256):02X}", f"        {'bsf' if bank & 1 else 'bcf'} STATUS,RP0",
                          f"        {'bsf' if bank & 2 else 'bcf'} STATUS,RP1", f"        movwf 0x{a & 0x7F:02X}"]
        lines += ["        bcf STATUS,RP0", "        bcf STATUS,RP1", f"        movlw 0x{rng.randrange(256):02X}",
                  "        movwf PORTB", f"        movlw 0x{HOME:02X}", "        movwf FSR",
                  "        clrf TMR2", f"        movlw 0x{0x04 | rng.randrange(2) | rng.randrange(4) << 3:02X}",
                  "        movwf T2CON", f"        movlw 0x{0x01 | rng.randrange(4) << 4:02X}", "        movwf T1CON",
                  "        clrf TMR1L"]
        return lines + ["        clrf INTCON"]

    def tables(self):
        """Two tables of table_size RETLWs, each crossing a 256-word boundary."""
        self.table_size = 12
        out = []
        # the second one crosses 0x400, past the 16F627's memory: not there
        bases = [0x300 - 5, 0x3A0 if self.chip == "16F627" else 0x400 - 7]
        for n, base in enumerate(bases):
            out += [f"        org 0x{base - 8:03X}", f"table{n}  movwf 0x{UNIT_CELLS[0]:02X}",
                    f"        movlw high tab{n}", "        movwf PCLATH",
                    f"        movf 0x{UNIT_CELLS[0]:02X},w", f"        addlw low tab{n}",
                    "        btfsc STATUS,C", "        incf PCLATH,f", "        movwf PCL",
                    f"        org 0x{base:03X}", f"tab{n}"]
            out += [f"        retlw 0x{self.rng.randrange(256):02X}" for _ in range(self.table_size)]
        return out

    def chains(self):
        """chain<p>_0 calls chain<p>_1 and so on, depth levels in page p."""
        out = []
        for page in range(self.pages or 1):
            origin = 0x310 if page == 0 else page * 0x800 + self.rng.randrange(0, 0x700)
            out.append(f"        org 0x{origin:03X}")
            for level in range(self.depth):
                out.append(f"chain{page}_{level}")
                out += ["        " + " ".join(self.alu(skips=False)) for _ in range(self.rng.randrange(1, 4))]
                if level + 1 < self.depth:
                    out.append(f"        call chain{page}_{level + 1}")
                out += ["        nop", "        return" if self.rng.random() < 0.5
                        else f"        retlw 0x{self.rng.randrange(256):02X}"]
        return out

    def tail(self):
        """The missing addresses: a write, a read back into a cell."""
        lines = ["tail    clrf INTCON", "        clrf T1CON", "        clrf T2CON"]
        for cell in PROBE_CELLS:
            a = self.rng.choice(MISSING[self.chip] + [0x000, 0x080, 0x100, 0x180])
            lines += [f"        movlw 0x{a & 0xFF:02X}", "        movwf FSR",
                      f"        {'bsf' if a & 0x100 else 'bcf'} STATUS,IRP",
                      f"        movlw 0x{self.rng.randrange(256):02X}", "        movwf INDF",
                      "        movf INDF,w", "        bcf STATUS,IRP", f"        movwf 0x{cell:02X}"]
        return lines + ["        clrw", "        addlw 0", "done    goto done"]

    def program(self, seed):
        head = [f"; random program, seed {seed}, {self.chip}", '        include "chip.inc"',
                "        org 0", "        goto start"]
        tables = self.tables()
        source = head + self.handler() + self.setup() + self.body() + ["        nop"] + self.tail()
        source += tables + self.chains() + ["        end"]
        return "\n".join(source) + "\n"


def t0_reads(cod):
    """The addresses of the program's TMR0 reads (its listing's MOVF TMR0,W)."""
    with open(os.path.splitext(cod)[0] + ".lst") as f:
        return [int(m.group(1), 16) for m in re.finditer(r"^([0-9A-F]{4})\s+0801\s", f.read(), re.M)]


def tail_cycle(gpsim, cod, workdir, wires):
    """The cycle at which gpsim reaches the tail (an execution break there),
    with the program's wires, which bring its interrupts."""
    lst = os.path.splitext(cod)[0] + ".lst"
    with open(lst) as f:
        m = re.search(r"^([0-9A-F]{4})\s+[0-9A-F]{4}\s+\d+\s+tail\s", f.read(), re.M)
    if not m:
        raise picdiff.Setup_error("no tail label in the listing")
    stc = os.path.join(workdir, "tail.stc")
    with open(stc, "w") as f:
        f.write("\n".join(gpsim_side.wire_commands(wires) + [f"break e 0x{m.group(1)}", "run", "quit"]) + "\n")
    done = picdiff.run_tool([gpsim, "-i", "-s", cod, "-c", stc], timeout=60)
    cycles = re.findall(r"^0x([0-9A-F]{16}) p16", done.stdout, re.M)
    if "Hit a Breakpoint" not in done.stdout or not cycles:
        raise picdiff.Setup_error("gpsim never reached the tail:\n" + done.stdout[-2000:])
    return int(cycles[-1], 16)


def program(seed, chip, length, gpsim):
    """The program of a seed for a chip; its cycle counts stop short of the
    missing addresses at its end, which gpsim is first run to find."""
    gen = Generator(seed, chip, length)

    def make_plan(cod, workdir):
        wires = [(None, "RB1", ["RB0"])]
        end = tail_cycle(gpsim, cod, workdir, [(a, to) for _, a, to in wires])
        reads = t0_reads(cod)
        rng = random.Random(seed)
        plan = picdiff.Plan()
        plan.cycles = sorted({rng.randrange(2, end) for _ in range(10)} | {end + 8 * len(PROBE_CELLS) + 200})
        plan.wires = wires
        if gen.t0_writes:
            plan.near.update({a: (-1, 0) for a in T0_CELLS})
            for a in reads:
                for pc in range(a + 1, a + 4):
                    plan.pc_masks.setdefault(pc, set()).update({"w", "status"})
        # a flag rising in the cycle of an INTCON access: the chip raises it
        # at the cycle's start, so the write decides and the read sees it;
        # gpsim raises it after the instruction (interrupt_latency.asm): a
        # handler may count it in gpsim only (cleared by a write in its
        # cycle) or in the chip only (its BTFSC INTCON,T0IF in that cycle)
        plan.near[COUNTS["t0"]] = (-1, 1)
        # gpsim raises TMR2IF at the match, the chip with the reset to 0 one
        # count later (timer2_writes.asm): a window may see it in one only
        plan.near[COUNTS["t2"]] = (-1, 1)
        plan.gpsim_defines = GPSIM_DEFINES
        # the vector's GOTO $+1 in gpsim's copy, while the chip has its second dummy cycle
        plan.gpsim_only_pcs = {0x004, 0x005}
        return plan
    return random_runs.Program(gen.program(seed), make_plan=make_plan, gpsim_defines=GPSIM_DEFINES)


def main(argv):
    args = random_runs.arguments(__doc__.splitlines()[0], CHIPS, 120).parse_args(argv)
    return random_runs.run(args, CHIPS, lambda seed, chip: program(seed, chip, args.length, args.gpsim))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
