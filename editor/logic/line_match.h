#pragma once
// Which line of a file as it was read each line of a text keeps the bytes of, for a save that
// writes every line not edited as it was (text_source.h), in time linear in the lines.

#include "text_source.h"

#include <QByteArrayView>

#include <functional>
#include <vector>

// The lines of a file as read.
class TSourceLines {
public:
  explicit TSourceLines(const TTextSource& source) : bytes_(source.bytes.constData()), lines_(source.lines()) {}
  qsizetype size() const { return qsizetype(lines_.size()); }
  const TTextSource::Tline& line(qsizetype o) const { return lines_[size_t(o)]; }
  QByteArrayView bytes(qsizetype o) const { return {bytes_ + line(o).start, line(o).length}; }
  QByteArrayView end(qsizetype o) const { return {bytes_ + line(o).start + line(o).length, line(o).end_length}; }
  // Whether a line's text (UTF-8) is what line o reads as.
  bool same(QByteArrayView text, qsizetype o) const;
  // Line o's text in UTF-8.
  QByteArray utf8(qsizetype o) const;

private:
  const char* bytes_;
  const std::vector<TTextSource::Tline>& lines_;
};

// Calls report now and then with the share of the steps done.
class TProgressSteps {
public:
  TProgressSteps(const std::function<void(double)>& report, qsizetype total) : report_(report), total_(total) {}
  void step() {
    if (++done_ % 65536 == 0 && report_) report_(double(done_) / double(total_));
  }

private:
  const std::function<void(double)>& report_;
  qsizetype total_, done_ = 0;
};

struct TLineMatches {
  // Per line: the source line it reads as (whose bytes it keeps), or -1.
  std::vector<qsizetype> match;
  // Per line without a match: the source line it was edited from, or -1.
  std::vector<qsizetype> origin;
};

// lines: the text's lines in UTF-8, without line ends. Takes a step for each line of either side.
TLineMatches match_lines(const std::vector<QByteArrayView>& lines, const TSourceLines& source, TProgressSteps& steps);
