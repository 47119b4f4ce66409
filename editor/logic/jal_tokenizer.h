#pragma once
// The JAL highlighter: token scan of one line at a time with the block-comment
// range carried from line to line, the three word lists and the ten display
// attributes. A QsciLexerCustom maps the tokens to styles; printing and the
// exporters use the same tokens.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// Token kinds, numbered as the style file and the probe show them.
enum TtkTokenKind : int {
  tkComment = 0,
  tkIdentifier = 1,
  tkKey = 2,
  tkCommand = 3,
  tkConstant = 4,
  tkNull = 5,  // end of line
  tkNumber = 6,
  tkPreprocessor = 7,
  tkSpace = 8,
  tkString = 9,
  tkSymbol = 10,
  tkUnknown = 11,
};

// Range carried from the end of one line to the start of the next.
enum TRangeState : int {
  rsNormal = 0,
  rsBlockComment = 1,
};

// Windows colour value of "none": the editing control's own colour.
inline constexpr int clNone = 536870911;

// Font style bits as the style file stores them.
enum TFontStyleBit : int {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};

struct TSynHighlighterAttributes {
  QString Name;             // also the section name in the style file
  int Foreground = clNone;  // Windows colour value (red in the low byte)
  int Background = clNone;
  int Style = 0;  // TFontStyleBit set
};

// One token of a line. start and length count QChar units of the line.
struct TJALToken {
  TtkTokenKind kind;
  int start;
  int length;
};

struct TJALLineTokens {
  QVector<TJALToken> tokens;  // in order, the last one is always tkNull
  TRangeState range;          // range at the end of the line
};

// Attribute slots in the order the style file is written.
enum TJALAttribute : int {
  atComment,
  atIdentifier,
  atKey,
  atCommand,
  atConstant,
  atNumber,
  atSpace,
  atField,
  atSymbol,
  atPreprocessor,
  atCount
};

class TSynJALSyn : public QObject {
  Q_OBJECT
public:
  explicit TSynJALSyn(QObject* parent = nullptr);

  static QString LanguageName() { return QStringLiteral("JAL"); }
  static QString DefaultFilter() { return QStringLiteral("JAL Files (*.jal)|*.jal"); }
  static QString DefaultIdentifierChars();
  static QStringList DefaultKeyWords();
  static QStringList DefaultCommands();
  static QStringList DefaultConstants();
  // The attribute defaults (names, styles, colours); also what "&Default" restores.
  static std::array<TSynHighlighterAttributes, atCount> DefaultAttributes();

  // Scans one line (without its line end). Every character of the line lies in
  // exactly one token; the last token is an empty tkNull at the line's end.
  TJALLineTokens tokenize_line(const QString& line, TRangeState range) const;

  TSynHighlighterAttributes& attribute(TJALAttribute a) { return attributes_[a]; }
  const TSynHighlighterAttributes& attribute(TJALAttribute a) const { return attributes_[a]; }
  TSynHighlighterAttributes& CommentAttri() { return attributes_[atComment]; }
  TSynHighlighterAttributes& IdentifierAttri() { return attributes_[atIdentifier]; }
  TSynHighlighterAttributes& KeyAttri() { return attributes_[atKey]; }
  TSynHighlighterAttributes& CommandAttri() { return attributes_[atCommand]; }
  TSynHighlighterAttributes& ConstantAttri() { return attributes_[atConstant]; }
  TSynHighlighterAttributes& NumberAttri() { return attributes_[atNumber]; }
  TSynHighlighterAttributes& SpaceAttri() { return attributes_[atSpace]; }
  TSynHighlighterAttributes& FieldAttri() { return attributes_[atField]; }
  TSynHighlighterAttributes& SymbolAttri() { return attributes_[atSymbol]; }
  TSynHighlighterAttributes& PreprocessorAttri() { return attributes_[atPreprocessor]; }
  // After changing attributes directly, tell the users to repaint.
  void attributes_changed() { emit changed(); }
  void set_attributes(const std::array<TSynHighlighterAttributes, atCount>& a);
  const std::array<TSynHighlighterAttributes, atCount>& attributes() const { return attributes_; }

  // Attribute of a token kind; nullptr for end of line.
  const TSynHighlighterAttributes* token_attribute(TtkTokenKind kind) const;
  // The highlighter interface's default attribute by index (0 comment, 1
  // identifier, 2 keyword, 3 and 6 string, 4 space, 7 command, 8 constant,
  // 9 preprocessor); nullptr for every other index.
  const TSynHighlighterAttributes* GetDefaultAttribute(int index) const;

  // Lists stay sorted by character code and free of exact duplicates; entries
  // are kept as given (an upper-case keyword is never found, since words are
  // lower-cased before the keyword search).
  const QStringList& KeyWords() const { return keywords_; }
  const QStringList& Commands() const { return commands_; }
  const QStringList& Constants() const { return constants_; }
  void SetKeyWords(const QStringList& words);
  void SetCommands(const QStringList& words);
  void SetConstants(const QStringList& words);

  bool DetectPreprocessor() const { return detect_preprocessor_; }
  void SetDetectPreprocessor(bool on);

  // The word characters of the editing control, ascending; separate from the
  // fixed identifier table of the scan.
  QString IdentifierChars() const;
  void SetIdentifierChars(const QString& chars);

  bool IsKeyword(const QString& word) const;

signals:
  // A list, an attribute or the preprocessor switch changed: repaint.
  void changed();

private:
  std::array<TSynHighlighterAttributes, atCount> attributes_;
  QStringList keywords_, commands_, constants_;
  bool detect_preprocessor_ = true;
  QString identifier_chars_;
};

// The same tokens with start and length counted in bytes of the line's UTF-8
// form, as the editing control styles them.
QVector<TJALToken> tokens_in_utf8(const QString& line, const QVector<TJALToken>& tokens);

// Sorted by character code, exact duplicates dropped.
QStringList sorted_word_list(const QStringList& words);

// Word-list and style files in the given folder: the style file (an ini file,
// one section per attribute name, keys "Background", "Foreground", "Style"),
// then "keywords.ini", "constants.ini", "commands.ini". Loading skips files,
// sections and keys that are missing; saving writes all of them.
// Save throws std::runtime_error when a file cannot be written.
// These two use the program's folders (program_folder.h).
void LoadHighlighterFiles(TSynJALSyn& h);
void SaveHighlighterFiles(const TSynJALSyn& h);
// The same with all four files in one folder.
void LoadHighlighterFiles(TSynJALSyn& h, const QString& folder, const QString& style_file_name);
void SaveHighlighterFiles(const TSynJALSyn& h, const QString& folder, const QString& style_file_name);
