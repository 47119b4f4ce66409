#include "jal_tokenizer.h"

#include "base/ini.h"
#include "program_folder.h"
#include "text_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

bool is_ident_char(QChar c) {
  const ushort u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '_' || (u >= 'a' && u <= 'z');
}

bool is_hex_char(QChar c) {
  const ushort u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f') || u == '_';
}

// Codes that a run of white space is made of (line feed and carriage return
// have their own rules).
bool is_space_run_char(QChar c) {
  const ushort u = c.unicode();
  return u >= 1 && u <= 32 && u != 10 && u != 13;
}

bool contains_word(const QStringList& sorted, const QString& word) {
  return std::binary_search(sorted.cbegin(), sorted.cend(), word,
                            [](const QString& a, const QString& b) { return a < b; });
}

// Scans from pos for "*/"; returns the position behind it, or -1.
int block_comment_end(const QString& line, int pos) {
  const int at = line.indexOf(QStringLiteral("*/"), pos);
  return at < 0 ? -1 : at + 2;
}

}  // namespace

QStringList sorted_word_list(const QStringList& words) {
  QStringList r = words;
  std::sort(r.begin(), r.end(), [](const QString& a, const QString& b) { return a < b; });
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

TSynJALSyn::TSynJALSyn(QObject* parent)
    : QObject(parent),
      attributes_(DefaultAttributes()),
      keywords_(DefaultKeyWords()),
      commands_(DefaultCommands()),
      constants_(DefaultConstants()),
      identifier_chars_(DefaultIdentifierChars()) {}

QString TSynJALSyn::DefaultIdentifierChars() {
  return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
}

QStringList TSynJALSyn::DefaultKeyWords() {
  return {"alias", "asm",       "assembler",  "bit",      "byte", "const",    "else", "elsif",
          "end",   "for",       "forever",    "function", "if",   "in",       "is",   "loop",
          "out",   "procedure", "protection", "then",     "var",  "volatile", "while"};
}

QStringList TSynJALSyn::DefaultCommands() { return {"bank", "chip", "local", "macro", "page", "pragma", "target"}; }

QStringList TSynJALSyn::DefaultConstants() { return {"false", "high", "hs", "low", "off", "on", "true"}; }

std::array<TSynHighlighterAttributes, atCount> TSynJALSyn::DefaultAttributes() {
  std::array<TSynHighlighterAttributes, atCount> a;
  a[atComment] = {QStringLiteral("Comment"), 8421376, clNone, fsItalic};
  a[atIdentifier] = {QStringLiteral("Identifier"), clNone, clNone, 0};
  a[atKey] = {QStringLiteral("Reserved word"), 0, clNone, fsBold};
  a[atCommand] = {QStringLiteral("Command"), 16711680, clNone, 0};
  a[atConstant] = {QStringLiteral("Constant"), 32768, clNone, 0};
  a[atNumber] = {QStringLiteral("Number"), 255, clNone, 0};
  a[atSpace] = {QStringLiteral("Space"), clNone, clNone, 0};
  a[atField] = {QStringLiteral("Field"), 128, clNone, fsItalic};
  a[atSymbol] = {QStringLiteral("Symbol"), clNone, clNone, 0};
  a[atPreprocessor] = {QStringLiteral("Preprocessor"), 16711680, clNone, 0};
  return a;
}

void TSynJALSyn::set_attributes(const std::array<TSynHighlighterAttributes, atCount>& a) {
  attributes_ = a;
  // The names are fixed; they are the style file's section names.
  const auto defaults = DefaultAttributes();
  for (int i = 0; i < atCount; ++i) attributes_[i].Name = defaults[i].Name;
  emit changed();
}

const TSynHighlighterAttributes* TSynJALSyn::token_attribute(TtkTokenKind kind) const {
  switch (kind) {
    case tkComment: return &attributes_[atComment];
    case tkIdentifier: return &attributes_[atIdentifier];
    case tkKey: return &attributes_[atKey];
    case tkCommand: return &attributes_[atCommand];
    case tkConstant: return &attributes_[atConstant];
    case tkNull: return nullptr;
    case tkNumber: return &attributes_[atNumber];
    case tkPreprocessor: return &attributes_[atPreprocessor];
    case tkSpace: return &attributes_[atSpace];
    case tkString: return &attributes_[atField];
    case tkSymbol:
    case tkUnknown: return &attributes_[atSymbol];
  }
  return nullptr;
}

const TSynHighlighterAttributes* TSynJALSyn::GetDefaultAttribute(int index) const {
  switch (index) {
    case 0: return &attributes_[atComment];
    case 1: return &attributes_[atIdentifier];
    case 2: return &attributes_[atKey];
    case 3: return &attributes_[atField];
    case 4: return &attributes_[atSpace];
    case 6: return &attributes_[atField];
    case 7: return &attributes_[atCommand];
    case 8: return &attributes_[atConstant];
    case 9: return &attributes_[atPreprocessor];
    default: return nullptr;
  }
}

void TSynJALSyn::SetKeyWords(const QStringList& words) {
  keywords_ = sorted_word_list(words);
  emit changed();
}

void TSynJALSyn::SetCommands(const QStringList& words) {
  commands_ = sorted_word_list(words);
  emit changed();
}

void TSynJALSyn::SetConstants(const QStringList& words) {
  constants_ = sorted_word_list(words);
  emit changed();
}

void TSynJALSyn::SetDetectPreprocessor(bool on) {
  if (detect_preprocessor_ == on) return;
  detect_preprocessor_ = on;
  emit changed();
}

QString TSynJALSyn::IdentifierChars() const { return identifier_chars_; }

void TSynJALSyn::SetIdentifierChars(const QString& chars) {
  QString set = chars;
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  if (set == identifier_chars_) return;
  identifier_chars_ = set;
  // The editing controls take their word characters from here.
  emit changed();
}

bool TSynJALSyn::IsKeyword(const QString& word) const { return contains_word(keywords_, word.toLower()); }

TJALLineTokens TSynJALSyn::tokenize_line(const QString& line, TRangeState range) const {
  TJALLineTokens out;
  const int n = int(line.size());
  int pos = 0;
  auto at = [&](int i) { return i < n ? line.at(i) : QChar(); };
  auto emit_token = [&](TtkTokenKind kind, int start, int end) { out.tokens.push_back({kind, start, end - start}); };

  while (pos < n) {
    const int start = pos;
    if (range == rsBlockComment) {
      const int end = block_comment_end(line, pos);
      if (end < 0) {
        pos = n;
      } else {
        pos = end;
        range = rsNormal;
      }
      emit_token(tkComment, start, pos);
      continue;
    }
    const QChar c = line.at(pos);
    const ushort u = c.unicode();
    TtkTokenKind kind = tkUnknown;
    if (u == 10) {
      kind = tkSpace;
      pos += 1;
    } else if (u == 13) {
      kind = tkSpace;
      pos += 1;
      if (at(pos).unicode() == 10) pos += 1;
    } else if (is_space_run_char(c)) {
      kind = tkSpace;
      while (pos < n && is_space_run_char(line.at(pos))) ++pos;
    } else if (u == '#') {
      if (detect_preprocessor_) {
        kind = tkPreprocessor;
        ++pos;
        while (pos < n) {
          const ushort v = line.at(pos).unicode();
          if (v == '-' || v == 10 || v == 13) break;
          ++pos;
        }
      } else {
        kind = tkString;
        ++pos;
        while (pos < n && line.at(pos).unicode() >= '0' && line.at(pos).unicode() <= '9') ++pos;
      }
    } else if (u == '$') {
      kind = tkNumber;
      ++pos;
      while (pos < n && (is_hex_char(line.at(pos)) || line.at(pos).unicode() == 'x')) ++pos;
    } else if (u == '(' || u == '{') {
      kind = tkSymbol;
      ++pos;
    } else if (u == '-') {
      const ushort next = at(pos + 1).unicode();
      if (next == '*') {
        kind = tkComment;
        // "-*/" closes at once: the search starts at the "*".
        const int end = block_comment_end(line, pos + 1);
        if (end < 0) {
          pos = n;
          range = rsBlockComment;
        } else {
          pos = end;
        }
      } else if (next == '-') {
        kind = tkComment;
        pos = n;
      } else {
        kind = tkSymbol;
        ++pos;
      }
    } else if (u >= '0' && u <= '9') {
      kind = tkNumber;
      ++pos;
      while (pos < n && is_hex_char(line.at(pos))) ++pos;
      if (at(pos).unicode() == 'x') {
        while (pos < n && (is_hex_char(line.at(pos)) || line.at(pos).unicode() == 'x')) ++pos;
      }
    } else if (u == ';') {
      kind = tkComment;
      pos = n;
    } else if ((u >= 'A' && u <= 'Z') || u == '_' || (u >= 'a' && u <= 'z')) {
      while (pos < n && is_ident_char(line.at(pos))) ++pos;
      const QString word = line.mid(start, pos - start);
      const QString lower = word.toLower();
      if (lower == QLatin1String("include")) {
        kind = tkPreprocessor;
        pos = n;
      } else if (contains_word(keywords_, lower)) {
        kind = tkKey;
      } else if (contains_word(commands_, word)) {
        kind = tkCommand;
      } else if (contains_word(constants_, lower)) {
        kind = tkConstant;
      } else {
        kind = tkIdentifier;
      }
    } else if (u == '"') {
      kind = tkString;
      if (at(pos + 1).unicode() == '"' && at(pos + 2).unicode() == '"') pos += 2;
      // Advance at least once, then up to the closing quote or the line end.
      do {
        ++pos;
      } while (pos < n && line.at(pos).unicode() != '"');
      if (pos < n) ++pos;
    } else {
      kind = tkUnknown;
      // A surrogate pair is one character.
      pos += (c.isHighSurrogate() && at(pos + 1).isLowSurrogate()) ? 2 : 1;
    }
    emit_token(kind, start, pos);
  }
  emit_token(tkNull, n, n);
  out.range = range;
  return out;
}

QVector<TJALToken> tokens_in_utf8(const QString& line, const QVector<TJALToken>& tokens) {
  QVector<TJALToken> out;
  out.reserve(tokens.size());
  int byte = 0;
  for (const TJALToken& t : tokens) {
    const int length = int(QStringView(line).mid(t.start, t.length).toUtf8().size());
    out.push_back({t.kind, byte, length});
    byte += length;
  }
  return out;
}

// Word-list and style files.

namespace {

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

QStringList read_word_file(const QString& path, bool& found) {
  found = QFileInfo(path).isFile();
  if (!found) return {};
  TTextFile f = read_text_file(path);
  QStringList lines = f.text.split(QLatin1Char('\n'));
  // A last line end gives no extra word.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

void write_word_file(const QString& path, const QStringList& words) {
  TTextFormat format;
  if (QFileInfo(path).isFile()) {
    try {
      format = read_text_file(path).format;
    } catch (const Ttext_file_error&) {
      // Unreadable: written afresh in the default format.
    }
  }
  QString text;
  for (const QString& w : words) text += w + QLatin1Char('\n');
  write_text_file(path, text, format);
}

void load_files(TSynJALSyn& h, const std::function<QString(const QString&)>& path_of, const QString& style_file) {
  const QString style_path = path_of(style_file);
  if (QFileInfo(style_path).isFile()) {
    const base::Tini_document ini = base::Tini_file(local_path(style_path)).load();
    auto attrs = h.attributes();
    for (auto& a : attrs) {
      const std::string section = a.Name.toStdString();
      if (!ini.section_exists(section)) continue;
      a.Background = int(ini.read_integer(section, "Background", a.Background));
      a.Foreground = int(ini.read_integer(section, "Foreground", a.Foreground));
      a.Style = int(ini.read_integer(section, "Style", a.Style)) & 15;
    }
    h.set_attributes(attrs);
  }
  bool found = false;
  QStringList words = read_word_file(path_of(QStringLiteral("keywords.ini")), found);
  if (found) h.SetKeyWords(words);
  words = read_word_file(path_of(QStringLiteral("constants.ini")), found);
  if (found) h.SetConstants(words);
  words = read_word_file(path_of(QStringLiteral("commands.ini")), found);
  if (found) h.SetCommands(words);
}

void save_files(const TSynJALSyn& h, const std::function<QString(const QString&)>& path_of, const QString& style_file) {
  base::Tini_file(local_path(path_of(style_file))).update([&](base::Tini_document& ini) {
    for (const auto& a : h.attributes()) {
      const std::string section = a.Name.toStdString();
      ini.write_integer(section, "Background", a.Background);
      ini.write_integer(section, "Foreground", a.Foreground);
      ini.write_integer(section, "Style", a.Style);
    }
  });
  write_word_file(path_of(QStringLiteral("keywords.ini")), h.KeyWords());
  write_word_file(path_of(QStringLiteral("constants.ini")), h.Constants());
  write_word_file(path_of(QStringLiteral("commands.ini")), h.Commands());
}

}  // namespace

void LoadHighlighterFiles(TSynJALSyn& h) { load_files(h, data_file_path, style_file_name()); }

void SaveHighlighterFiles(const TSynJALSyn& h) { save_files(h, writable_file_path, style_file_name()); }

void LoadHighlighterFiles(TSynJALSyn& h, const QString& folder, const QString& style_file_name) {
  load_files(
      h, [&](const QString& name) { return folder + QLatin1Char('/') + name; }, style_file_name);
}

void SaveHighlighterFiles(const TSynJALSyn& h, const QString& folder, const QString& style_file_name) {
  save_files(
      h, [&](const QString& name) { return folder + QLatin1Char('/') + name; }, style_file_name);
}
