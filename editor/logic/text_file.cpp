#include "text_file.h"

#include "base/ini.h"

#include <QFile>
#include <QFileInfo>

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

TTextDocument decode_document(const QByteArray& bytes) {
  TTextDocument f;
  QByteArray body = bytes;
  if (body.startsWith(utf8_bom)) {
    f.format.bom = true;
    body.remove(0, 3);
  }
  f.format.line_end = first_line_end(body);
  TDecodedText d = decode_lines(body);
  f.format.encoding = d.encoding;
  f.utf8 = std::move(d.utf8);
  f.source = std::move(d.source);
  return f;
}

TTextFile decode_text(const QByteArray& bytes) {
  TTextDocument d = decode_document(bytes);
  return {utf8_text(d.utf8.constData(), d.utf8.size()), d.format, std::move(d.source)};
}

QByteArray encode_text(const QString& text, TTextFormat& format) {
  QString s = to_lf(text);
  const QString eol = line_end_text(format.line_end);
  if (eol != QLatin1String("\n")) s.replace(QLatin1Char('\n'), eol);
  if (format.encoding == TTextEncoding::Latin1 && !fits_latin1(s)) format.encoding = TTextEncoding::Utf8;
  QByteArray out;
  if (format.bom) out = utf8_bom;
  out += format.encoding == TTextEncoding::Latin1 ? s.toLatin1() : s.toUtf8();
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

namespace {

QByteArray read_bytes(const QString& path) {
  if (const QString problem = source_file_problem(path); !problem.isEmpty())
    throw Ttext_file_error(problem.toStdString());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Ttext_file_error(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw Ttext_file_error(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  return bytes;
}

QString long_lines_problem(const QString& path, const QByteArray& bytes) {
  // No line can be long when the whole text is within the limit for all of them.
  if (bytes.size() <= max_long_lines_bytes) return {};
  qsizetype total = 0, count = 0, longest = 0, longest_line = 0, line = 0;
  for_each_byte_line(bytes, [&](qsizetype, qsizetype length, qsizetype) {
    ++line;
    if (length <= long_line_bytes) return;
    total += length;
    ++count;
    if (length > longest) {
      longest = length;
      longest_line = line;
    }
  });
  if (total <= max_long_lines_bytes) return {};
  const QString why = QStringLiteral(
                          " The editor lays out a line whole whenever it is shown or changed, so it opens no line "
                          "longer than %1 MiB (%2 bytes), and at most %1 MiB in all in lines longer than %3 KiB.")
                          .arg(max_long_lines_bytes >> 20)
                          .arg(max_long_lines_bytes)
                          .arg(long_line_bytes >> 10);
  if (count == 1)
    return QStringLiteral("\"%1\" cannot be opened: line %2 is %3 bytes long.")
               .arg(path)
               .arg(longest_line)
               .arg(longest) +
           why;
  return QStringLiteral(
             "\"%1\" cannot be opened: its %2 lines longer than %3 KiB hold %4 bytes (the longest, line %5, "
             "%6 bytes).")
             .arg(path)
             .arg(count)
             .arg(long_line_bytes >> 10)
             .arg(total)
             .arg(longest_line)
             .arg(longest) +
         why;
}

}  // namespace

TTextFile read_text_file(const QString& path) { return decode_text(read_bytes(path)); }
TTextDocument read_text_document(const QString& path) { return decode_document(read_bytes(path)); }

QString document_problem(const QString& path) {
  std::optional<QByteArray> bytes;
  return document_problem(path, bytes);
}

QString document_problem(const QString& path, std::optional<QByteArray>& bytes) {
  bytes.reset();
  if (!QFileInfo::exists(path)) return {};
  try {
    QByteArray read = read_bytes(path);
    QString problem = long_lines_problem(path, read);
    if (problem.isEmpty()) bytes = std::move(read);
    return problem;
  } catch (const Ttext_file_error& e) {
    return QString::fromStdString(e.what());
  }
}

void write_file_bytes(const QString& path, const QByteArray& bytes) {
  // Not QSaveFile: it reports success when the write of its buffer fails on
  // a full disk, and leaves an empty file in place of the old one.
  try {
    base::write_file_atomic(QFile::encodeName(path).toStdString(),
                            std::string_view(bytes.constData(), size_t(bytes.size())));
  } catch (const base::Twrite_error& e) {
    throw Ttext_file_error(
        QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromLocal8Bit(e.reason.c_str())).toStdString());
  }
}

TTextFormat write_text_file(const QString& path, const QString& text, TTextFormat format) {
  write_file_bytes(path, encode_text(text, format));
  return format;
}

TSavePlan plan_text_save(const QString& text, const TTextFormat& format, const TTextSource* source) {
  return plan_text_save(QByteArrayView(text.toUtf8()), format, source);
}

TSavePlan plan_text_save(QByteArrayView utf8, const TTextFormat& format, const TTextSource* source,
                         const std::function<void(double)>& progress) {
  TSavePlan plan = plan_save(utf8, source, format.encoding, QByteArrayView(line_end_text(format.line_end).toLatin1()),
                             progress);
  if (format.bom) plan.bytes.prepend(utf8_bom);
  return plan;
}
