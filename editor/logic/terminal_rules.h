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
// break, a carriage return (back to the line start), a backspace, a bell, or
// a code shown in the control colour.
struct TTerminalPiece {
  enum Kind { Text, LineFeed, CarriageReturn, Backspace, Code } kind;
  QString text;
};
// The pieces of a received chunk: printable text, CR, LF and BS as a
// terminal handles them (other control bytes are not printed), and the code
// of each byte the mode counts: after a printed character, before the
// movement of CR, LF and BS (both codes of a CR LF pair before the pair).
// Bytes from 128 are Latin-1 characters. With append_lf a carriage return
// also moves down.
QVector<TTerminalPiece> terminal_pieces(const QByteArray& bytes, TControlCharDisplay mode, bool append_lf);

// "%s : %s,%s,%s,%s,%s " with port name, baud rate, stop bits, data bits,
// parity and flow control.
QString terminal_status_text(const QString& port, const QString& baud, const QString& stop_bits,
                             const QString& data_bits, const QString& parity, const QString& flow);
// Bytes sent for a typed key: Return sends CR, plus LF with send_lf.
QByteArray terminal_typed_bytes(const QString& text, bool is_return, bool send_lf);
