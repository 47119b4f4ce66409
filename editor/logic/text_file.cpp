#include "text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const char utf8_bom[] = "\xEF\xBB\xBF";

TLineEnd first_line_end(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') return TLineEnd::LF;
    if (bytes[i] == '\r') return (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? TLineEnd::CRLF : TLineEnd::CR;
  }
  return TLineEnd::LF;
}

QString to_lf(const QString& text) {
  // Most texts have no CR at all: they are kept, not copied and searched twice.
  if (!text.contains(QLatin1Char('\r'))) return text;
  QString s = text;
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

bool fits_latin1(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

}  // namespace

QString line_end_text(TLineEnd e) {
  switch (e) {
    case TLineEnd::CRLF: return QStringLiteral("\r\n");
    case TLineEnd::CR: return QStringLiteral("\r");
    case TLineEnd::LF: break;
  }
  return QStringLiteral("\n");
}

TTextFile decode_text(const QByteArray& bytes) {
  TTextFile f;
  f.format.line_end = first_line_end(bytes);
  QByteArray body = bytes;
  if (body.startsWith(utf8_bom)) {
    f.format.bom = true;
    body.remove(0, 3);
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(body);
  if (utf8.hasError()) {
    // Not UTF-8: every byte is one Latin-1 character, so the bytes come back unchanged.
    f.format.encoding = TTextEncoding::Latin1;
    f.format.bom = false;
    text = QString::fromLatin1(bytes);
  } else {
    f.format.encoding = TTextEncoding::Utf8;
  }
  f.text = to_lf(text);
  return f;
}

QByteArray encode_text(const QString& text, TTextFormat& format) {
  QString s = to_lf(text);
  const QString eol = line_end_text(format.line_end);
  if (eol != QLatin1String("\n")) s.replace(QLatin1Char('\n'), eol);
  if (format.encoding == TTextEncoding::Latin1 && !fits_latin1(s)) format.encoding = TTextEncoding::Utf8;
  if (format.encoding == TTextEncoding::Latin1) return s.toLatin1();
  QByteArray out;
  if (format.bom) out = utf8_bom;
  out += s.toUtf8();
  return out;
}

QString source_file_problem(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return {};
  if (!info.isFile()) return QStringLiteral("\"%1\" is not a regular file and cannot be opened.").arg(path);
  if (info.size() > max_source_file_bytes)
    return QStringLiteral("\"%1\" is too large to be a JAL source (%2 MiB; at most %3 MiB).")
        .arg(path)
        .arg(info.size() >> 20)
        .arg(max_source_file_bytes >> 20);
  return {};
}

TTextFile read_text_file(const QString& path) {
  if (const QString problem = source_file_problem(path); !problem.isEmpty()) throw Ttext_file_error(problem.toStdString());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Ttext_file_error(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw Ttext_file_error(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  return decode_text(bytes);
}

TTextFormat write_text_file(const QString& path, const QString& text, TTextFormat format) {
  const QByteArray bytes = encode_text(text, format);
  QSaveFile file(path);
  auto fail = [&](const QString& reason) {
    file.cancelWriting();
    throw Ttext_file_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, reason).toStdString());
  };
  if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
  if (file.write(bytes) != bytes.size()) fail(file.errorString());
  if (!file.commit()) fail(file.errorString());
  return format;
}
