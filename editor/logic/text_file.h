#pragma once
// Source files as the editor reads and writes them: UTF-8 when the bytes are
// valid UTF-8 (a byte-order mark is kept), else Latin-1; the line-end style is
// remembered and used again on writing, so an unchanged text writes back the
// same bytes. Writes go through a temporary file renamed over the target.

#include <QString>

#include <stdexcept>

enum class TTextEncoding { Utf8, Latin1 };
enum class TLineEnd { CRLF, LF, CR };

struct TTextFormat {
  TTextEncoding encoding = TTextEncoding::Utf8;
  bool bom = false;                  // UTF-8 byte-order mark at the start
  TLineEnd line_end = TLineEnd::LF;  // style of the first line end found
};

struct TTextFile {
  QString text;        // line ends turned into "\n"
  TTextFormat format;
};

struct Ttext_file_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// No JAL source comes near this; a bigger file is no document.
inline constexpr qint64 max_source_file_bytes = qint64(32) << 20;
// Why an existing path cannot be opened as a document (not a regular file,
// far too large); empty when it can.
QString source_file_problem(const QString& path);

// Throws Ttext_file_error when the file cannot be read, also for the
// reasons of source_file_problem.
TTextFile read_text_file(const QString& path);
// Decoding and encoding without a file.
TTextFile decode_text(const QByteArray& bytes);
// Every line end of text (CR LF, LF or CR) becomes the format's. Latin-1 that
// cannot hold a character of the text is written as UTF-8 instead, so nothing
// is lost; the format actually used is returned.
QByteArray encode_text(const QString& text, TTextFormat& format);
// Throws Ttext_file_error with the reason when the file cannot be written;
// the old file is then left as it was. Returns the format written.
TTextFormat write_text_file(const QString& path, const QString& text, TTextFormat format);

QString line_end_text(TLineEnd e);  // "\r\n", "\n" or "\r"
