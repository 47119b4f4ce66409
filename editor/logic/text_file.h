#pragma once
// Source files as the editor reads and writes them: line by line UTF-8 where
// the bytes are valid UTF-8 and Latin-1 where not (text_source.h), a UTF-8
// byte-order mark kept; the line-end style is remembered for new lines, and
// a document's save writes every line it did not edit with the bytes it had.
// Writes go through a temporary file renamed over the target.

#include "text_source.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

enum class TLineEnd { CRLF, LF, CR };

struct TTextFormat {
  // Of new lines: Latin-1 for a file whose text beyond ASCII is all Latin-1.
  TTextEncoding encoding = TTextEncoding::Utf8;
  bool bom = false;                  // UTF-8 byte-order mark at the start
  TLineEnd line_end = TLineEnd::LF;  // style of the first line end found
};

struct TTextFile {
  QString text;  // line ends turned into "\n"
  TTextFormat format;
  std::shared_ptr<const TTextSource> source;  // the lines as read
};

// A file as the editing control takes it, without the text as a string.
struct TTextDocument {
  QByteArray utf8;  // the text in UTF-8, line ends turned into "\n"
  TTextFormat format;
  std::shared_ptr<const TTextSource> source;  // the lines as read
};

struct Ttext_file_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// No JAL source comes near this; a bigger file is no document.
inline constexpr qint64 max_source_file_bytes = qint64(32) << 20;
// Why an existing path cannot be opened as a document (not a regular file,
// far too large); empty when it can.
QString source_file_problem(const QString& path);

// A line longer than this is long: the editing control lays out a line whole
// whenever it is shown or changed, at a cost that grows with its length.
inline constexpr qsizetype long_line_bytes = qsizetype(64) << 10;
// All long lines of a document together, so that no screen of them and no
// change of one keeps the control busy for more than a few seconds.
inline constexpr qsizetype max_long_lines_bytes = qsizetype(2) << 20;
// Why an existing path cannot be opened as a document: the reasons of
// source_file_problem, a failed read, long lines beyond the limit; empty
// when it can (also when it does not exist).
QString document_problem(const QString& path);
// The same, with the bytes of the file it read for an open that need not
// read them again (none when the path does not exist or cannot be opened).
QString document_problem(const QString& path, std::optional<QByteArray>& bytes);

// Throws Ttext_file_error when the file cannot be read, also for the
// reasons of source_file_problem.
TTextFile read_text_file(const QString& path);
TTextDocument read_text_document(const QString& path);
// Decoding and encoding without a file.
TTextFile decode_text(const QByteArray& bytes);
TTextDocument decode_document(const QByteArray& bytes);
// The whole text in one encoding, for files the program keeps itself (word
// lists): every line end of text (CR LF, LF or CR) becomes the format's.
// Latin-1 that cannot hold a character of the text is written as UTF-8
// instead, so nothing is lost; the format actually used is returned.
QByteArray encode_text(const QString& text, TTextFormat& format);
// Throws Ttext_file_error with the reason when the file cannot be written;
// the old file is then left as it was. Returns the format written.
TTextFormat write_text_file(const QString& path, const QString& text, TTextFormat format);

// A document's save: text over the file it was read from as format and
// source (null for a new file); see plan_save. The byte-order mark is kept.
TSavePlan plan_text_save(const QString& text, const TTextFormat& format, const TTextSource* source);
// The same of the text in UTF-8, with the progress of plan_save.
TSavePlan plan_text_save(QByteArrayView utf8, const TTextFormat& format, const TTextSource* source,
                         const std::function<void(double)>& progress = {});
// Writes the bytes as write_text_file does.
void write_file_bytes(const QString& path, const QByteArray& bytes);

QString line_end_text(TLineEnd e);  // "\r\n", "\n" or "\r"
