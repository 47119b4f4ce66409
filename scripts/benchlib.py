"""What the benchmark scripts share: the circuits they run, the CPU time of
a command, and one Xvfb server for a whole measurement."""

import os
import subprocess
import sys

# bsf STATUS,RP0; clrf TRISB; bcf STATUS,RP0; loop: incf PORTB,f; movf PORTB,w; movwf 0x20; goto loop
COUNTING = [0x1683, 0x0186, 0x1283, 0x0A86, 0x0806, 0x00A0, 0x2803]

# The ten-device circuit: the PIC (device 1), then three LED bars, two
# seven-segment displays (their commons on the power supply) on PORTB, two
# DIP switch rows and two push button rows.
TEN_KINDS = [6, 6, 28, 28, 6, 9, 9, 30, 30]


def hex_file(words):
    data = b"".join(w.to_bytes(2, "little") for w in words)
    record = bytes([len(data), 0, 0, 0]) + data
    checksum = (-sum(record)) & 0xFF
    return ":" + (record + bytes([checksum])).hex().upper() + "\n:00000001FF\n"


def lone_signals(count):
    """Pins of the PIC (kind 0), its registers (kind 1) and the program
    counter (kind 6), in turn."""
    out = []
    for n in range(count):
        if n % 4 == 3:
            out.append((1, 0x20 + n % 32, 1, 0, 8))
        elif n % 8 == 6:
            out.append((1, 0, 6, 50, 13))
        else:
            out.append((1, n % 18, 0, 0, 1))
    return out


def ten_device_signals(count):
    """Every fifth signal a RAM register of the PIC (every tenth its program
    counter), the others pins of the ten devices in turn: the PIC's, the
    LED bars' and displays' inputs, the switch rows' outputs."""
    pins = {1: list(range(18))}
    for d, kind in enumerate(TEN_KINDS, 2):
        pins[d] = list(range(8)) if kind == 6 else list(range(12)) if kind == 28 else list(range(2, 10))
    out, k = [], 0
    for n in range(count):
        if n % 10 == 9:
            out.append((1, 0, 6, 50, 13))
        elif n % 5 == 4:
            out.append((1, 0x20 + (n // 5) % 16, 1, 0, 8))
        else:
            d = 1 + k % 10
            out.append((d, pins[d][(k // 10) % len(pins[d])], 0, 0, 1))
            k += 1
    return out


def scope_section(signals):
    lines = ["[Scope_inputs]", "aantal=%d" % len(signals), "breaks=0"]
    for n, (d, p, k, bank, bits) in enumerate(signals, 1):
        lines += ["d%d=%d" % (n, d), "p%d=%d" % (n, p), "bank%d=%d" % (n, bank),
                  "bitsize%d=%d" % (n, bits), "k%d=%d" % (n, k), "d2a%d=0" % n]
    return lines


def lone_circuit(hex_name, count):
    """A 16F628 at 20 MHz running hex_name, `count` signals on its pins,
    registers and program counter."""
    lines = ["[DEVICES]", "a=1", "d1=2", "s1=0",
             "p1=100,100,180,240,%s,20000000,,,,,,,,,64," % hex_name, ""]
    return "\n".join(lines + scope_section(lone_signals(count))) + "\n"


def ten_device_circuit(hex_name, count):
    """A 16F628 at 4 MHz running hex_name among the nine other devices,
    `count` signals on their pins and the PIC's RAM."""
    lines = ["[DEVICES]", "a=10", "d1=2", "s1=0",
             "p1=100,100,180,240,%s,4000000,,,,,,,,,64," % hex_name]
    for n, kind in enumerate(TEN_KINDS, 2):
        lines += ["d%d=%d" % (n, kind), "s%d=0" % n, "p%d=%d,%d," % (n, 100 + 20 * n, 320)]
    lines.append("")
    for n, kind in enumerate(TEN_KINDS, 2):
        lines.append("[D%d]" % n)
        if kind in (6, 28):
            lines += ["IO%d=1,%d" % (k + 1, 8 + k) for k in range(8)]
        if kind == 28:
            lines += ["IO%d=0,1" % (k + 9) for k in range(4)]
        if kind in (9, 30):
            lines.append("IO2=0,0")
        lines.append("")
    return "\n".join(lines + scope_section(ten_device_signals(count))) + "\n"


def cpu_time(cmd, env=None, stdout=subprocess.DEVNULL):
    """User and system seconds of the command's process (and what it waited
    for), and its output when asked for with stdout=subprocess.PIPE."""
    proc = subprocess.Popen(cmd, env=env, stdout=stdout, stderr=subprocess.DEVNULL)
    out = proc.stdout.read().decode() if proc.stdout else ""
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(cmd))
    return usage.ru_utime + usage.ru_stime, out


def start_xvfb():
    """One Xvfb server on a display of its own, away from the ones other
    servers on the machine take first, and only the socket in the file
    system: an abstract socket of the same name may belong to a server that
    sees another /tmp. Returns the server and its DISPLAY."""
    with open("/proc/net/unix") as f:
        taken = f.read()
    for display in range(100 + os.getpid() % 400, 600):
        if os.path.exists("/tmp/.X%d-lock" % display) or ("@/tmp/.X11-unix/X%d\n" % display) in taken:
            continue
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", ":%d" % display, "-displayfd", str(write_end), "-screen", "0",
                                   "1600x1200x24", "-nolisten", "tcp", "-nolisten", "local"],
                                  pass_fds=(write_end,),
                                  stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            ready = f.readline().strip()
        if ready == str(display):
            return server, ":%d" % display
        server.wait()
    sys.exit("Xvfb did not start")
