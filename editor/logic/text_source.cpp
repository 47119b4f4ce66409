#include "text_source.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdlib>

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

// Whether the text of a current line is what line o of the source reads as.
bool same_text(QStringView line, const TTextSource& source, size_t o) {
  const TTextSource::Tline& l = source.lines()[o];
  const char* b = source.bytes.constData() + l.start;
  if (l.latin1) {
    if (line.size() != l.length) return false;
    for (qsizetype k = 0; k < l.length; ++k)
      if (line[k].unicode() != uchar(b[k])) return false;
    return true;
  }
  qsizetype k = 0;
  for (; k < l.length && uchar(b[k]) < 0x80; ++k)
    if (k >= line.size() || line[k].unicode() != uchar(b[k])) return false;
  if (k == l.length) return line.size() == k;
  return utf8_text(b + k, l.length - k) == line.mid(k);
}

// For each current line, the source line it is unchanged from, or -1.
std::vector<qsizetype> match_lines(const QList<QStringView>& lines, const TTextSource& source) {
  const qsizetype nc = lines.size(), no = qsizetype(source.lines().size());
  std::vector<qsizetype> match(size_t(nc), -1);
  qsizetype prefix = 0;
  while (prefix < nc && prefix < no && same_text(lines[prefix], source, size_t(prefix))) {
    match[size_t(prefix)] = prefix;
    ++prefix;
  }
  qsizetype suffix = 0;
  while (suffix < nc - prefix && suffix < no - prefix &&
         same_text(lines[nc - 1 - suffix], source, size_t(no - 1 - suffix))) {
    match[size_t(nc - 1 - suffix)] = no - 1 - suffix;
    ++suffix;
  }
  // Between them, lines moved or kept among edited ones: found by their text, the nearest to where
  // they would stand.
  const qsizetype cur_end = nc - suffix, src_end = no - suffix;
  if (prefix >= cur_end || prefix >= src_end) return match;
  QMultiHash<QString, qsizetype> by_text;
  for (qsizetype o = prefix; o < src_end; ++o) by_text.insert(source.line_text(size_t(o)), o);
  const double scale = double(src_end - prefix) / double(cur_end - prefix);
  for (qsizetype c = prefix; c < cur_end; ++c) {
    const qsizetype expected = prefix + qsizetype(double(c - prefix) * scale);
    qsizetype best = -1;
    for (auto it = by_text.constFind(lines[c].toString()); it != by_text.cend() && it.key() == lines[c]; ++it)
      if (best < 0 || std::abs(it.value() - expected) < std::abs(best - expected)) best = it.value();
    match[size_t(c)] = best;
  }
  return match;
}

// How alike two lines are: the length of their common start and end.
qsizetype likeness(QStringView a, QStringView b) {
  qsizetype head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  qsizetype tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  return head + tail;
}

// For each current line without a match, the source line it was edited from, found among the
// unmatched source lines between the same two unchanged lines: in order when both sides have as
// many (lines edited in place), else the most alike, when it has anything in common.
std::vector<qsizetype> origins(const QList<QStringView>& lines, const std::vector<qsizetype>& match,
                               const TTextSource& source) {
  const qsizetype nc = qsizetype(match.size()), no = qsizetype(source.lines().size());
  std::vector<qsizetype> origin(match.size(), -1);
  std::vector<bool> taken(size_t(no), false);
  for (qsizetype m : match)
    if (m >= 0) taken[size_t(m)] = true;
  for (qsizetype c0 = 0; c0 < nc;) {
    if (match[size_t(c0)] >= 0) {
      ++c0;
      continue;
    }
    qsizetype c1 = c0;
    while (c1 < nc && match[size_t(c1)] < 0) ++c1;
    const qsizetype from = c0 > 0 ? match[size_t(c0 - 1)] + 1 : 0, to = c1 < nc ? match[size_t(c1)] : no;
    std::vector<qsizetype> free;
    for (qsizetype o = from; o < to; ++o)
      if (!taken[size_t(o)]) free.push_back(o);
    const qsizetype edited = c1 - c0, candidates = qsizetype(free.size());
    if (edited == candidates || edited * candidates > 4096) {
      for (qsizetype k = 0; k < edited && k < candidates; ++k) origin[size_t(c0 + k)] = free[size_t(k)];
    } else {
      QStringList texts;
      for (qsizetype o : free) texts << source.line_text(size_t(o));
      std::vector<bool> used(free.size(), false);
      for (qsizetype c = c0; c < c1; ++c) {
        qsizetype best = -1, best_likeness = 0;
        for (qsizetype k = 0; k < candidates; ++k)
          if (const qsizetype l = likeness(lines[c], texts[k]); !used[size_t(k)] && l > best_likeness) {
            best = k;
            best_likeness = l;
          }
        if (best < 0) continue;
        used[size_t(best)] = true;
        origin[size_t(c)] = free[size_t(best)];
      }
    }
    c0 = c1;
  }
  return origin;
}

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

TSavePlan plan_save(const QString& text, const TTextSource* source, TTextEncoding new_lines, const QString& line_end) {
  QString lf = text;
  if (lf.contains(QLatin1Char('\r'))) {
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  }
  const QList<QStringView> lines = QStringView(lf).split(QLatin1Char('\n'));
  const TTextSource empty;
  const TTextSource& src = source ? *source : empty;
  const std::vector<qsizetype> match = source ? match_lines(lines, src) : std::vector<qsizetype>(lines.size(), -1);
  const std::vector<qsizetype> origin = origins(lines, match, src);
  const QByteArray eol = line_end.toLatin1();

  TSavePlan plan;
  auto written = std::make_shared<TTextSource>();
  std::vector<TTextSource::Tline> written_lines;
  written_lines.reserve(size_t(lines.size()));
  QByteArray& out = plan.bytes;
  out.reserve(lf.size() + lf.size() / 8);
  for (qsizetype c = 0; c < lines.size(); ++c) {
    const bool last = c + 1 == lines.size();
    TTextSource::Tline l;
    l.start = out.size();
    QByteArray end;
    if (const qsizetype o = match[size_t(c)]; o >= 0) {
      out += src.line_bytes(size_t(o));
      l.latin1 = src.lines()[size_t(o)].latin1;
      end = src.line_end(size_t(o));
    } else {
      const qsizetype from = origin[size_t(c)];
      TTextEncoding encoding = new_lines;
      if (from >= 0 && !is_ascii(src.line_bytes(size_t(from))))
        encoding = src.lines()[size_t(from)].latin1 ? TTextEncoding::Latin1 : TTextEncoding::Utf8;
      const QStringView t = lines[c];
      if (encoding == TTextEncoding::Latin1 && !fits_latin1(t)) {
        encoding = TTextEncoding::Utf8;
        plan.to_utf8 << int(c + 1);
      }
      const QByteArray b = encoding == TTextEncoding::Latin1 ? t.toLatin1() : t.toUtf8();
      out += b;
      l.latin1 = encoding == TTextEncoding::Latin1 && !is_ascii(b);
      if (from >= 0) end = src.line_end(size_t(from));
    }
    l.length = out.size() - l.start;
    if (!last) {
      out += end.isEmpty() ? eol : end;
      l.end_length = out.size() - l.start - l.length;
    }
    written_lines.push_back(l);
  }
  written->bytes = out;
  written->set_lines(std::move(written_lines));
  plan.source = std::move(written);
  return plan;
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
