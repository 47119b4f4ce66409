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
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 13) {
      out.push_back({TTerminalPiece::CarriageReturn, {}});
      if (append_lf) out.push_back({TTerminalPiece::LineFeed, {}});
    } else if (b == 10) {
      out.push_back({TTerminalPiece::LineFeed, {}});
    } else if (b == 8) {
      out.push_back({TTerminalPiece::Backspace, {}});
    } else if (b == 9) {
      text(QLatin1Char('\t'));
    } else if (b >= 32 && b != 127) {
      text(QChar(b));
    }
    if (shows_control_code(b, mode)) out.push_back({TTerminalPiece::Code, control_code_text(b)});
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
