#include "text_source.h"

#include "line_match.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstring>

QString utf8_text(const char* bytes, qsizetype length) {
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(QByteArrayView(bytes, length));
}

namespace {

bool fits_latin1(QStringView s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

bool is_ascii(QByteArrayView b) {
  return std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; });
}

// The lines of bytes, each up to its line end (CR LF, LF or CR); the last one has none.
std::vector<TTextSource::Tline> split_byte_lines(const QByteArray& bytes) {
  std::vector<TTextSource::Tline> lines;
  for_each_byte_line(bytes, [&lines](qsizetype start, qsizetype length, qsizetype end_length) {
    lines.push_back({start, length, end_length, false});
  });
  return lines;
}

// Bytes appended to a buffer of the size expected, which grows when that was too small.
class Tbyte_writer {
public:
  Tbyte_writer(QByteArray& out, qsizetype expected) : out_(out) { out_.resize(expected); }
  ~Tbyte_writer() { out_.resize(size_); }
  void add(QByteArrayView b) {
    if (b.isEmpty()) return;
    if (size_ + b.size() > out_.size()) out_.resize(std::max(2 * out_.size(), size_ + b.size()));
    std::memcpy(out_.data() + size_, b.data(), size_t(b.size()));
    size_ += b.size();
  }
  qsizetype size() const { return size_; }
  bool ends_with(char c) const { return size_ > 0 && out_.at(size_ - 1) == c; }

private:
  QByteArray& out_;
  qsizetype size_ = 0;
};

}  // namespace

const std::vector<TTextSource::Tline>& TTextSource::lines() const {
  if (!lines_) lines_ = split_byte_lines(bytes);
  return *lines_;
}

QString TTextSource::line_text(size_t i) const {
  const Tline& l = lines()[i];
  return l.latin1 ? QString::fromLatin1(bytes.constData() + l.start, l.length)
                  : utf8_text(bytes.constData() + l.start, l.length);
}

TDecodedText decode_lines(const QByteArray& bytes) {
  TDecodedText d;
  auto source = std::make_shared<TTextSource>();
  source->bytes = bytes;
  if (QByteArrayView(bytes).isValidUtf8()) {
    // The usual file: its bytes are its text.
    d.utf8 = bytes;
    if (d.utf8.contains('\r')) {
      d.utf8.replace("\r\n", "\n");
      d.utf8.replace('\r', '\n');
    }
  } else {
    bool any_utf8_beyond_ascii = false;
    std::vector<TTextSource::Tline> lines = split_byte_lines(bytes);
    d.utf8.reserve(bytes.size() + bytes.size() / 8);
    for (TTextSource::Tline& l : lines) {
      const QByteArrayView b(bytes.constData() + l.start, l.length);
      l.latin1 = !b.isValidUtf8();
      if (!l.latin1) any_utf8_beyond_ascii |= !is_ascii(b);
      if (&l != &lines.front()) d.utf8 += '\n';
      d.utf8 += l.latin1 ? QString::fromLatin1(b).toUtf8() : b.toByteArray();
    }
    source->set_lines(std::move(lines));
    // Some line is not UTF-8 here.
    d.encoding = any_utf8_beyond_ascii ? TTextEncoding::Utf8 : TTextEncoding::Latin1;
  }
  d.source = std::move(source);
  return d;
}

TSavePlan plan_save(QByteArrayView text, const TTextSource* source, TTextEncoding new_lines, QByteArrayView line_end,
                    const std::function<void(double)>& progress) {
  QByteArray lf;
  if (std::memchr(text.data(), '\r', size_t(text.size()))) {
    lf = text.toByteArray();
    lf.replace("\r\n", "\n");
    lf.replace('\r', '\n');
    text = lf;
  }
  std::vector<QByteArrayView> lines;
  size_t line_ends = 0;
  for (const char *at = text.data(), *end = at + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))); ++at)
    ++line_ends;
  lines.reserve(line_ends + 1);
  for (const char *at = text.data(), *end = at + text.size();;) {
    const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
    lines.emplace_back(at, (lf ? lf : end) - at);
    if (!lf) break;
    at = lf + 1;
  }
  const qsizetype nc = qsizetype(lines.size());
  const TTextSource empty;
  const TSourceLines src(source ? *source : empty);
  TProgressSteps steps(progress, 2 * nc + (source ? src.size() : 0));
  TLineMatches matches;
  if (source) {
    matches = match_lines(lines, src, steps);
  } else {
    matches.match.assign(size_t(nc), -1);
    matches.origin.assign(size_t(nc), -1);
  }
  const std::vector<qsizetype>&match = matches.match, &origin = matches.origin;

  TSavePlan plan;
  auto written = std::make_shared<TTextSource>();
  std::vector<TTextSource::Tline> written_lines;
  written_lines.reserve(size_t(nc));
  {
    Tbyte_writer out(plan.bytes, text.size() + text.size() / 8 + line_end.size());
    for (qsizetype c = 0; c < nc; ++c, steps.step()) {
      TTextSource::Tline l;
      l.start = out.size();
      QByteArrayView end;
      if (const qsizetype o = match[size_t(c)]; o >= 0) {
        out.add(src.bytes(o));
        l.latin1 = src.line(o).latin1;
        end = src.end(o);
      } else {
        const qsizetype from = origin[size_t(c)];
        TTextEncoding encoding = new_lines;
        if (from >= 0 && !is_ascii(src.bytes(from)))
          encoding = src.line(from).latin1 ? TTextEncoding::Latin1 : TTextEncoding::Utf8;
        const QByteArrayView t = lines[size_t(c)];
        if (is_ascii(t)) {
          out.add(t);
        } else {
          const QString s = QString::fromUtf8(t);
          if (encoding == TTextEncoding::Latin1 && !fits_latin1(s)) {
            encoding = TTextEncoding::Utf8;
            plan.to_utf8 << int(c + 1);
          }
          if (encoding == TTextEncoding::Latin1) {
            out.add(s.toLatin1());
            l.latin1 = true;
          } else {
            // A broken sequence (which no typing makes) is written as the replacement character it shows as.
            out.add(t.isValidUtf8() ? t : QByteArrayView(s.toUtf8()));
          }
        }
        if (from >= 0) end = src.end(from);
      }
      l.length = out.size() - l.start;
      if (c + 1 < nc) {
        if (end.isEmpty()) end = line_end;
        // An empty line's LF after a CR would make the two one line end; it takes the CR too.
        if (l.length == 0 && end.startsWith('\n') && out.ends_with('\r')) end = "\r";
        out.add(end);
        l.end_length = out.size() - l.start - l.length;
      }
      written_lines.push_back(l);
    }
  }
  written->bytes = plan.bytes;
  written->set_lines(std::move(written_lines));
  plan.source = std::move(written);
  return plan;
}

TSavePlan plan_save(const QString& text, const TTextSource* source, TTextEncoding new_lines, const QString& line_end) {
  return plan_save(QByteArrayView(text.toUtf8()), source, new_lines, QByteArrayView(line_end.toLatin1()));
}

QString encoding_change_question(const QString& file_title, const QList<int>& lines) {
  QStringList numbers;
  for (qsizetype i = 0; i < lines.size() && i < 10; ++i) numbers << QString::number(lines[i]);
  QString which;
  if (lines.size() > 10)
    which = numbers.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(lines.size() - 10);
  else if (numbers.size() > 1)
    which = numbers.mid(0, numbers.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + numbers.last();
  else which = numbers.value(0);
  const bool one = lines.size() == 1;
  return QStringLiteral(
             "Saving \"%1\" changes the encoding of %2 %3 from Latin-1 to UTF-8: Latin-1 cannot hold every "
             "character in %4 now. Every other line keeps its bytes.\n\nSave?")
      .arg(file_title, one ? QStringLiteral("line") : QStringLiteral("lines"), which,
           one ? QStringLiteral("it") : QStringLiteral("them"));
}
