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

QVector<TTerminalPiece> TTerminalParser::Flush(bool append_lf) {
  QVector<TTerminalPiece> out;
  if (!pending_cr_) return out;
  pending_cr_ = false;
  out.push_back({TTerminalPiece::CarriageReturn, {}});
  if (append_lf) out.push_back({TTerminalPiece::LineFeed, {}});
  return out;
}

QVector<TTerminalPiece> TTerminalParser::Feed(const QByteArray& bytes, TControlCharDisplay mode, bool append_lf) {
  QVector<TTerminalPiece> out;
  const auto text = [&](QChar c) {
    if (!out.isEmpty() && out.last().kind == TTerminalPiece::Text) out.last().text += c;
    else out.push_back({TTerminalPiece::Text, QString(c)});
  };
  const auto code = [&](unsigned char b) {
    if (shows_control_code(b, mode)) out.push_back({TTerminalPiece::Code, control_code_text(b)});
  };
  const auto return_now = [&] {
    out.push_back({TTerminalPiece::CarriageReturn, {}});
    if (append_lf) out.push_back({TTerminalPiece::LineFeed, {}});
  };
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (pending_cr_) {
      pending_cr_ = false;
      if (b == 10) {
        code(10);
        return_now();
        out.push_back({TTerminalPiece::LineFeed, {}});
        continue;
      }
      return_now();
    }
    if (state_ == Escape) {
      if (b == '[') {
        state_ = Csi;
        params_.clear();
        continue;
      }
      state_ = Normal;  // a two-byte sequence: consumed
      if (b >= 0x30 && b <= 0x7E) continue;
    }
    if (state_ == Csi) {
      if ((b >= '0' && b <= '9') || b == ';' || b == '?') {
        params_ += char(b);
        continue;
      }
      state_ = Normal;
      const QList<QByteArray> parts = params_.split(';');
      const int n = parts.value(0).toInt();
      const int m = parts.size() > 1 ? parts[1].toInt() : 0;
      switch (b) {
        case 'A': out.push_back({TTerminalPiece::CursorUp, {}, qMax(1, n)}); break;
        case 'B': out.push_back({TTerminalPiece::CursorDown, {}, qMax(1, n)}); break;
        case 'C': out.push_back({TTerminalPiece::CursorForward, {}, qMax(1, n)}); break;
        case 'D': out.push_back({TTerminalPiece::CursorBack, {}, qMax(1, n)}); break;
        case 'H':
        case 'f': out.push_back({TTerminalPiece::CursorPosition, {}, qMax(1, n), qMax(1, m)}); break;
        case 'J': out.push_back({TTerminalPiece::EraseDisplay, {}, n}); break;
        case 'K': out.push_back({TTerminalPiece::EraseLine, {}, n}); break;
        default: break;  // colours, modes: nothing to show
      }
      continue;
    }
    if (b == 13) {
      code(13);
      pending_cr_ = true;
      continue;
    }
    if (b == 10 || b == 8) {
      code(b);
      out.push_back({b == 10 ? TTerminalPiece::LineFeed : TTerminalPiece::Backspace, {}});
      continue;
    }
    if (b == 27) {
      code(b);
      state_ = Escape;
      continue;
    }
    if (b == 9) text(QLatin1Char('\t'));
    else if (b >= 32 && b != 127) text(QChar(b));
    code(b);
  }
  return out;
}

QVector<TTerminalPiece> terminal_pieces(const QByteArray& bytes, TControlCharDisplay mode, bool append_lf) {
  TTerminalParser p;
  QVector<TTerminalPiece> out = p.Feed(bytes, mode, append_lf);
  out += p.Flush(append_lf);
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
