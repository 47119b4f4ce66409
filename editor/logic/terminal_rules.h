#pragma once
// The serial terminal's rules without a port: how received control
// characters are shown, and the status texts.

#include <QByteArray>
#include <QString>
#include <QVector>

// rgControlChars.
enum class TControlCharDisplay { Ignore = 0, AsCode = 1, AsCodeExceptCrLf = 2 };

// Whether a received byte also shows its code.
bool shows_control_code(unsigned char byte, TControlCharDisplay mode);
// The code text: a blank, two upper-case hexadecimal digits, a blank.
QString control_code_text(unsigned char byte);

// What the terminal screen does with received bytes: plain text, a line
// break, a carriage return (back to the line start), a backspace, a code
// shown in the control colour, or one of the VT100/ANSI cursor and erase
// commands (n, m: their numbers, 1-based for positions; 0 when not given).
struct TTerminalPiece {
  enum Kind {
    Text,
    LineFeed,
    CarriageReturn,
    Backspace,
    Code,
    CursorUp,
    CursorDown,
    CursorForward,
    CursorBack,
    CursorPosition,
    EraseDisplay,
    EraseLine
  } kind;
  QString text;
  int n = 0;
  int m = 0;
};

// Turns received bytes into pieces, keeping its state from one chunk to the
// next (an escape sequence or a line end may be split between chunks).
// Printable text, CR, LF and BS act as a terminal handles them, ESC [ ...
// sequences as VT100/ANSI commands (colour and mode settings are consumed),
// other control bytes are not printed. The code of each byte the mode counts
// is shown after a printed character and before the movement of CR, LF and
// BS (both codes of a CR LF pair before the pair, so that the return does not
// put the next code over the line). Bytes from 128 are Latin-1 characters.
// With append_lf a carriage return also moves down.
class TTerminalParser {
public:
  QVector<TTerminalPiece> Feed(const QByteArray& bytes, TControlCharDisplay mode, bool append_lf);
  // A carriage return held back to see whether a line feed follows.
  bool Pending() const { return pending_cr_; }
  QVector<TTerminalPiece> Flush(bool append_lf);

private:
  enum { Normal, Escape, Csi } state_ = Normal;
  QByteArray params_;
  bool pending_cr_ = false;
};

// One chunk on its own (a fresh parser, flushed at the end).
QVector<TTerminalPiece> terminal_pieces(const QByteArray& bytes, TControlCharDisplay mode, bool append_lf);

// "%s : %s,%s,%s,%s,%s " with port name, baud rate, stop bits, data bits,
// parity and flow control.
QString terminal_status_text(const QString& port, const QString& baud, const QString& stop_bits,
                             const QString& data_bits, const QString& parity, const QString& flow);
// Bytes sent for a typed key: Return sends CR, plus LF with send_lf.
QByteArray terminal_typed_bytes(const QString& text, bool is_return, bool send_lf);
