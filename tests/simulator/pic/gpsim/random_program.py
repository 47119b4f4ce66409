#!/usr/bin/env python3
"""Differential test: random programs over the whole chip.

Beyond the ALU sequences of random_alu.py, a program here works on the
general-purpose RAM of all four banks, directly with RP1:RP0 and through
FSR with IRP; calls chains of subroutines up to six deep in every 2K page
the chip has (CALL and GOTO with PCLATH<4:3>); reads tables through a
computed goto that crosses a 256-word boundary; writes STATUS; writes TMR0
and TMR1 while they count and moves the prescaler between TMR0 and the
watchdog; and takes interrupts from TMR0, TMR1, TMR2 and RB0/INT (RB1, on the 62x
RB3, wired to RB0 and toggled by the program) into a handler that saves
and restores W, STATUS, PCLATH and FSR and logs each entry.  RA4, an
open-drain output at 1, is wired to RB5 both ways: the program reads the
net RB5 drives through RA4, and RB5 as an input reads RA4 pulling it low.
It receives frames on the USART that it puts on the RX line itself (RB3
wired to RB1 on the 62x, RC5 to RC7 on the 87x), some with a low stop bit.
At its end it writes the data EEPROM, some writes refused (WREN clear)
before others that must write, and writes and reads addresses that the
chip does not have.  Every run prints its seed; a differing program is
printed too, for --seed and --keep.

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
  them.  The EEPROM writes before them take 4 ms on the chip and a few
  cycles in gpsim: the last count comes after the chip's last write.
- RA4 pulls the net low only while RB5 is an input, and RB5 drives it
  only while RA4 is released: gpsim and the chip need not agree on two
  drivers against each other, or on a net nobody drives.
- A frame with a low stop bit: gpsim loads its byte shifted by a bit
  (usart_framing.asm), so the program reads that RCREG but looks only at
  FERR and RCIF.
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
RX_BYTE, RX_COUNT, RX_WAIT = 0x7C, 0x7D, 0x7E    # the USART unit's (shared RAM)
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
TABLE0 = 0x300 - 5 - 8         # the first table's code, below 0x300
TAIL_WORDS = 1 + 3 + 1 + 8 * len(PROBE_CELLS) + 3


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
        # RB0/INT's driver, and the USART receiver's line (RB3 drives RB1,
        # the 62x's RX, and RB0; on the 87x RC5 drives RC7)
        self.int_bit = 3 if self.family_628 else 1
        self.rx_line = "PORTB,3" if self.family_628 else "PORTC,5"
        self.frames = 0
        self.eeprom_writes = []        # (address, data, accepted)
        self.eeprom_preset = {}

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
        return ["nop", self.int_toggle()]

    def int_toggle(self):
        return f"{self.rng.choice(['bsf', 'bcf'])} PORTB,{self.int_bit}"

    def ra4_unit(self):
        """RA4 released reads the net that RB5 drives; or RA4 pulls the net
        low and RB5, an input for the while, reads it. RB5 is an output and
        RA4 released again at the end."""
        rng = self.rng
        cell = rng.choice(UNIT_CELLS)
        # by bit tests: the 87x's analog pins of port A stay out of W
        if rng.random() < 0.6:
            return ["nop", f"{rng.choice(['bsf', 'bcf'])} PORTB,5", "nop", f"clrf 0x{cell:02X}", "btfsc PORTA,4",
                    f"bsf 0x{cell:02X},4"]
        return ["nop", "bcf PORTB,5", "bcf PORTA,4", "bsf STATUS,RP0", "bsf TRISB,5", "bcf STATUS,RP0",
                f"clrf 0x{cell:02X}", "btfsc PORTB,5", f"bsf 0x{cell:02X},5", "bsf STATUS,RP0", "bcf TRISB,5",
                "bcf STATUS,RP0", "bsf PORTA,4"]

    def usart_unit(self):
        """One frame at 16 cycles a bit on the RX line, the receiver on for
        it alone: a random byte (rxframe puts the start and data bits on the
        line), its stop bit high, or low and held low a bit longer (a
        framing error), then two idle bits. FERR, OERR and RCIF are kept;
        the byte of a good frame too."""
        rng = self.rng
        self.frames += 1
        good = rng.random() < 0.5
        line = lambda high: f"{'bsf' if high else 'bcf'} {self.rx_line}"  # noqa: E731
        # idle line (and, on the 62x, TX's pin at 1 for the port B writes
        # while the USART holds it), receiver on, one idle bit
        lines = ["nop", line(True)] + (["bsf PORTB,2"] if self.family_628 else [])
        lines += ["movlw 0x90", "movwf RCSTA", "call rxwait", f"movlw 0x{rng.randrange(256):02X}", "call rxframe",
                  "goto $+1"]
        lines += [line(True), "call rxwait"] if good else [line(False), "call rxwait", "call rxwait", line(True)]
        lines += ["call rxwait", "call rxwait"]
        # FERR, OERR and RCIF by bit tests: RCSTA's RX9D and PIR1's other
        # flags stay out of W (gpsim loads RX9D from a frame with a low stop bit)
        flags, byte = rng.sample(UNIT_CELLS, 2)
        lines += [f"clrf 0x{flags:02X}"]
        for reg, bit in (("RCSTA", 2), ("RCSTA", 1), ("PIR1", 5)):
            lines += [f"btfsc {reg},{bit}", f"bsf 0x{flags:02X},{bit}"]
        lines += ["movf RCREG,w"]
        lines += [f"movwf 0x{byte:02X}"] if good else [f"movlw 0x{rng.randrange(256):02X}", "iorlw 0"]
        return lines + ["clrf RCSTA"]

    def window_unit(self):
        """Interrupts are taken in windows only: the program's sources and
        INT are enabled, an edge on RB1 raises INTF, GIE opens the window
        at a NOP, the handler leaves no source enabled, and GIE closes the
        window. The flags the timers and INT raised meanwhile wait for it:
        every entry is one that GIE opens (timer_unit's OPTION writes keep
        INTEDG set)."""
        bits = ["INTE"] + (["T0IE"] if "t0" in self.sources else [])
        bits += ["PEIE"] if {"t1", "t2"} & set(self.sources) else []
        b = self.int_bit
        edge = [f"bcf PORTB,{b}", f"bsf PORTB,{b}"] if self.rising_int else [f"bsf PORTB,{b}", f"bcf PORTB,{b}"]
        return (["nop"] + [f"bsf INTCON,{bit}" for bit in bits] + edge
                + ["bsf INTCON,GIE", "nop", "nop", "nop", "bcf INTCON,GIE"])

    def body(self, room):
        """length units, or fewer where they would not fit in room words."""
        rng = self.rng
        lines = []
        n = used = 0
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
                unit = ["nop", self.int_toggle()]
            elif kind < 0.50 and self.sources:
                unit = self.window_unit()
            elif kind < 0.525:
                unit = self.ra4_unit()
            elif kind < 0.545 and self.frames < 1:
                unit = self.usart_unit()
            else:
                unit = self.alu()
            used += len(unit)
            if used > room:
                break
            lines.append((n, unit))
            n += 1
        out = []
        for k, unit in lines:
            prefix = f"L{k}" if k in self.labels else ""
            out.append(f"{prefix:<8}{unit[0]}")
            out += [f"        {u}" for u in unit[1:]]
        # the targets of GOTOs past a body cut short
        return out + [f"L{t}" for t in sorted(self.labels) if t >= n]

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
        # TMR0 off T0CKI before the pins move: RB5 drives the net of RA4
        lines = ["start   bsf PORTA,4"] + ([] if self.family_628 else ["        bsf PORTC,5"])
        option = 0x80 | (rng.random() < 0.5) << 6 | (rng.random() < 0.5) << 3 | rng.randrange(4)
        self.rising_int = bool(option & 0x40)
        lines += ["        bsf STATUS,RP0", f"        movlw 0x{option:02X}", "        movwf OPTION_REG"]
        # RB0 an input (and on the 62x RB1, the RX line), from the INT line;
        # RA4 an output, released (its latch set above); the 87x's RC5 an
        # idle RX line
        lines += [f"        movlw 0x{0x03 if self.family_628 else 0x01:02X}", "        movwf TRISB",
                  "        bcf TRISA,4"] + ([] if self.family_628 else ["        bcf TRISC,5"])
        # the USART at 16 cycles a bit (BRGH, SPBRG 3), asynchronous
        lines += ["        movlw 3", "        movwf SPBRG", "        movlw 0x04", "        movwf TXSTA"]
        lines += [f"        movlw {rng.randrange(20, 120)}", "        movwf PR2"]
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
        bases = [TABLE0 + 8, 0x3A0 if self.chip == "16F627" else 0x400 - 7]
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

    def eeprom_write(self, address, data, accepted):
        """The unlock sequence and WR, with WREN set (written, WR polled) or
        clear (refused); bank 0 after it."""
        if self.family_628:
            lines = ["bsf STATUS,RP0"]
            control = []
        else:
            lines = ["bcf STATUS,RP0", "bsf STATUS,RP1"]
            control = ["bsf STATUS,RP0", "bcf EECON1,EEPGD"]
        lines += [f"movlw 0x{address:02X}", "movwf EEADR", f"movlw 0x{data:02X}", "movwf EEDATA"] + control
        lines += [f"{'bsf' if accepted else 'bcf'} EECON1,WREN", "movlw 0x55", "movwf EECON2", "movlw 0xAA",
                  "movwf EECON2", "bsf EECON1,WR"]
        if accepted:
            lines += ["btfsc EECON1,WR", "goto $-1"]
        return lines + ["bcf EECON1,WREN", "bcf STATUS,RP0", "bcf STATUS,RP1"]

    def tail(self):
        """Data EEPROM writes, refused and written, to bytes the program
        file presets; then the missing addresses: a write, a read back into
        a cell."""
        lines = ["tail    clrf INTCON", "        clrf T1CON", "        clrf T2CON"]
        rng = self.rng
        addresses = rng.sample(range(16), 3)
        for n in range(rng.randrange(1, 4)):
            address = addresses[n]
            self.eeprom_preset[address] = rng.randrange(256)
            self.eeprom_writes.append((address, rng.randrange(256), rng.random() < 0.5))
        # a refused write before a written one, at the same byte at times
        if len(self.eeprom_writes) > 1 and rng.random() < 0.5:
            a, d, _ = self.eeprom_writes[-1]
            self.eeprom_writes[-2] = (a, self.eeprom_writes[-2][1], False)
            self.eeprom_writes[-1] = (a, d, True)
        if self.eeprom_writes:
            lines.append("        call eewrites")
        for cell in PROBE_CELLS:
            a = self.rng.choice(MISSING[self.chip] + [0x000, 0x080, 0x100, 0x180])
            lines += [f"        movlw 0x{a & 0xFF:02X}", "        movwf FSR",
                      f"        {'bsf' if a & 0x100 else 'bcf'} STATUS,IRP",
                      f"        movlw 0x{self.rng.randrange(256):02X}", "        movwf INDF",
                      "        movf INDF,w", "        bcf STATUS,IRP", f"        movwf 0x{cell:02X}"]
        return lines + ["        clrw", "        addlw 0", "done    goto done"]

    def subroutines(self):
        """Past page 0's call chain, below the second table: the tail's
        EEPROM writes, and the USART unit's bit-time wait."""
        out = ["        org 0x340"]
        if self.eeprom_writes:
            out.append("eewrites")
            for address, data, accepted in self.eeprom_writes:
                out += ["        " + line for line in self.eeprom_write(address, data, accepted)]
            out.append("        return")
        return out + self.rx_frame()

    def rx_frame(self):
        """rxwait: with its CALL and the level's BSF or BCF, 16 cycles, a bit
        time. rxframe: the start bit and the eight data bits of W on the RX
        line, each 16 cycles from the start bit's BCF on (a 1 set two
        cycles early, a 0 at its time); back two cycles before the stop
        bit's time. r4: a CALL of it takes four cycles."""
        line = self.rx_line
        return ["rxwait  movlw 3", f"        movwf 0x{RX_WAIT:02X}", f"        decfsz 0x{RX_WAIT:02X},f",
                "        goto $-1", "        nop", "r4      return",
                f"rxframe movwf 0x{RX_BYTE:02X}", "        movlw 8", f"        movwf 0x{RX_COUNT:02X}",
                f"        bcf {line}", "        call r4", "        call r4", "        call r4",
                f"rxbit   rrf 0x{RX_BYTE:02X},f", "        btfsc STATUS,C", f"        bsf {line}",
                "        btfss STATUS,C", f"        bcf {line}", "        call r4", "        call r4",
                f"        decfsz 0x{RX_COUNT:02X},f", "        goto rxbit", "        return"]

    def eeprom_data(self):
        values = [self.eeprom_preset.get(a, 0) for a in range(16)]
        return ["        org 0x2100", "        de " + ", ".join(f"0x{v:02X}" for v in values)]

    def program(self, seed):
        head = [f"; random program, seed {seed}, {self.chip}", '        include "chip.inc"',
                "        org 0", "        goto start"]
        tables = self.tables()
        start = self.handler() + self.setup()
        # the body ends below the first table (TABLE0), the tail after it
        # taking at most TAIL_WORDS
        words = sum(1 for line in start if line.split()[0] not in ("org", "ifdef", "else", "endif"))
        room = TABLE0 - (4 + words - 1) - TAIL_WORDS
        source = head + start + self.body(room) + ["        nop"] + self.tail()
        source += tables + self.chains() + self.subroutines() + self.eeprom_data() + ["        end"]
        return "\n".join(source) + "\n"


def t0_reads(cod):
    """The addresses of the program's TMR0 reads (its listing's MOVF TMR0,W)."""
    with open(os.path.splitext(cod)[0] + ".lst") as f:
        return [int(m.group(1), 16) for m in re.finditer(r"^([0-9A-F]{4})\s+0801\s", f.read(), re.M)]


def framing_error_reads(cod):
    """The addresses of the RCREG reads after a frame with a low stop bit
    (MOVF RCREG,W and a MOVLW after it)."""
    with open(os.path.splitext(cod)[0] + ".lst") as f:
        text = f.read()
    return [int(m.group(1), 16) for m in re.finditer(r"^([0-9A-F]{4})\s+081A\s.*\n[0-9A-F]{4}\s+30", text, re.M)]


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
        if gen.family_628:
            wires = [(None, "RB3", ["RB0", "RB1"])]
        else:
            wires = [(None, "RB1", ["RB0"]), (None, "RC5", ["RC7"])]
        nets = [(None, "RB5", "RA4")]
        wires += [(chips, a, [b]) for chips, a, b in nets]
        end = tail_cycle(gpsim, cod, workdir, [(a, to) for _, a, to in wires])
        reads = t0_reads(cod)
        rng = random.Random(seed)
        plan = picdiff.Plan()
        # the chip's EEPROM writes take 4 ms (20000 cycles) each
        written = sum(accepted for _, _, accepted in gen.eeprom_writes)
        plan.cycles = sorted({rng.randrange(2, end) for _ in range(10)}
                             | {end + 8 * len(PROBE_CELLS) + 200 + 21000 * written})
        plan.wires = wires
        plan.nets = nets
        plan.eeprom = set(range(16))
        # W and Z hold gpsim's shifted byte of a frame with a low stop bit for a cycle
        for a in framing_error_reads(cod):
            plan.pc_masks.setdefault(a + 1, set()).update({"w", "status"})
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
