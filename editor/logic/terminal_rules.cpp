#include "terminal_rules.h"

bool shows_control_code(unsigned char byte, TControlCharDisplay mode) {
  if (mode == TControlCharDisplay::Ignore) return false;
  if (byte >= 32 && byte < 128) return false;
  if (mode == TControlCharDisplay::AsCodeExceptCrLf && (byte == 13 || byte == 10)) return false;
  return true;
}

QString control_code_text(unsigned char byte) {
  return QStringLiteral(" %1 ").arg(int(byte), 2, 16, QLatin1Char('0')).toUpper();
}

QVector<TTerminalPiece> terminal_pieces(const QByteArray& bytes, TControlCharDisplay mode, bool append_lf) {
  QVector<TTerminalPiece> out;
  const auto text = [&](QChar c) {
    if (!out.isEmpty() && out.last().kind == TTerminalPiece::Text) out.last().text += c;
    else out.push_back({TTerminalPiece::Text, QString(c)});
  };
  const auto code = [&](unsigned char b) {
    if (shows_control_code(b, mode)) out.push_back({TTerminalPiece::Code, control_code_text(b)});
  };
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 13) {
      // The codes of a line end stand before the cursor moves, so that the
      // return does not put the next code over the line's text.
      const bool pair = i + 1 < bytes.size() && bytes[i + 1] == '\n';
      code(13);
      if (pair) code(10);
      out.push_back({TTerminalPiece::CarriageReturn, {}});
      if (append_lf) out.push_back({TTerminalPiece::LineFeed, {}});
      if (pair) {
        out.push_back({TTerminalPiece::LineFeed, {}});
        ++i;
      }
      continue;
    }
    if (b == 10 || b == 8) {
      code(b);
      out.push_back({b == 10 ? TTerminalPiece::LineFeed : TTerminalPiece::Backspace, {}});
      continue;
    }
    if (b == 9) text(QLatin1Char('\t'));
    else if (b >= 32 && b != 127) text(QChar(b));
    code(b);
  }
  return out;
}

QString terminal_status_text(const QString& port, const QString& baud, const QString& stop_bits,
                             const QString& data_bits, const QString& parity, const QString& flow) {
  return QStringLiteral("%1 : %2,%3,%4,%5,%6 ").arg(port, baud, stop_bits, data_bits, parity, flow);
}

QByteArray terminal_typed_bytes(const QString& text, bool is_return, bool send_lf) {
  if (is_return) return send_lf ? QByteArray("\r\n") : QByteArray("\r");
  return text.toLatin1();
}
