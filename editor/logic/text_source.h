#pragma once
// A source file line by line as it was read: each line is UTF-8 when its
// bytes are valid UTF-8, else Latin-1 (every byte one character), so that a
// UTF-8 file with a line from a Latin-1 editor shows every line readably. A
// save writes every line that was not edited with the bytes it had, line end
// included; an edited line keeps the encoding it had where that can hold it,
// and a new line takes the file's encoding. A line of Latin-1 text that now
// holds a character Latin-1 cannot hold goes to UTF-8, and the save names it
// first, so that the caller can ask.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class TTextEncoding { Utf8, Latin1 };

struct TTextSource {
  struct Tline {
    qsizetype start = 0;       // in bytes
    qsizetype length = 0;      // of the text, without its line end
    qsizetype end_length = 0;  // 0 (the last line), 1 (LF or CR) or 2 (CR LF)
    bool latin1 = false;
  };
  QByteArray bytes;  // the file without its byte-order mark

  // The lines of bytes. Unless set, every line is UTF-8 and they are found when first asked for:
  // only a save needs them, not a file's open.
  const std::vector<Tline>& lines() const;
  void set_lines(std::vector<Tline> lines) { lines_ = std::move(lines); }
  QByteArray line_bytes(size_t i) const { return bytes.mid(lines()[i].start, lines()[i].length); }
  QByteArray line_end(size_t i) const {
    const Tline& l = lines()[i];
    return bytes.mid(l.start + l.length, l.end_length);
  }
  QString line_text(size_t i) const;

private:
  mutable std::optional<std::vector<Tline>> lines_;
};

// Calls line(start, length, end_length) for each line of bytes, up to its line end (CR LF, LF or
// CR, end_length 2 or 1); the last line has none (0), and is empty after a final line end. Line
// ends are looked for with memchr, one kind at a time: a file without CR looks for it once.
template <class F>
void for_each_byte_line(QByteArrayView bytes, F&& line) {
  const char* b = bytes.data();
  const qsizetype n = bytes.size();
  const auto next = [b, n](char c, qsizetype from) -> qsizetype {
    const void* at = from < n ? std::memchr(b + from, c, size_t(n - from)) : nullptr;
    return at ? static_cast<const char*>(at) - b : n;
  };
  qsizetype start = 0, lf = next('\n', 0), cr = next('\r', 0);
  for (;;) {
    const qsizetype end = std::min(lf, cr);
    if (end == n) {
      line(start, n - start, qsizetype(0));
      return;
    }
    const qsizetype end_length = (end == cr && end + 1 == lf && lf < n) ? 2 : 1;
    line(start, end - start, end_length);
    start = end + end_length;
    if (lf < start) lf = next('\n', start);
    if (cr < start) cr = next('\r', start);
  }
}

struct TDecodedText {
  QByteArray utf8;  // the text in UTF-8, line ends turned into "\n"
  std::shared_ptr<const TTextSource> source;
  // Of new lines: Latin-1 for a file whose text beyond ASCII is all Latin-1.
  TTextEncoding encoding = TTextEncoding::Utf8;
};
// bytes without a byte-order mark.
TDecodedText decode_lines(const QByteArray& bytes);
// UTF-8 as text; a byte-order mark at its start stays in it as U+FEFF.
QString utf8_text(const char* bytes, qsizetype length);

struct TSavePlan {
  QByteArray bytes;  // without a byte-order mark
  // Lines (1-based) of Latin-1 text, edited or new in a Latin-1 file, that
  // are written as UTF-8 since Latin-1 cannot hold them.
  QList<int> to_utf8;
  // What the file holds once these bytes are written.
  std::shared_ptr<const TTextSource> source;
};
// The bytes of text (line ends "\n"; CR LF and CR are taken as line ends
// too). source: the file as read (null for a new file); new_lines: the
// encoding of new lines; line_end: the line end of new lines.
// Each line is matched with the line of the source it reads as in time linear in the file:
// unedited lines keep their bytes also after a replace all or among many lines alike.
TSavePlan plan_save(const QString& text, const TTextSource* source, TTextEncoding new_lines, const QString& line_end);
// The same of text in UTF-8; progress, when given, gets the share of the work done (0 to 1) now
// and then.
TSavePlan plan_save(QByteArrayView text, const TTextSource* source, TTextEncoding new_lines, QByteArrayView line_end,
                    const std::function<void(double)>& progress = {});

// The question asked before such a save; file_title names the file.
QString encoding_change_question(const QString& file_title, const QList<int>& lines);
