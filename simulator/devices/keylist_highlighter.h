#pragma once
// A scanner that colours words through editable word lists, and its variant
// for the interpreter language of the serial terminal. It steps through one
// line at a time; a range state carries a block comment to the next line.
// Standard C++ only: the window side feeds the tokens to its editor.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t clNone = 536870911;

struct TSynHighlighterAttributes {
  std::string name;
  int32_t foreground = clNone;
  int32_t background = clNone;
  int32_t style = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout
};

enum TtkKeyListKind : int32_t {
  tkl_comment = 0,
  tkl_identifier,
  tkl_keyword,
  tkl_command,
  tkl_constant,
  tkl_eol,
  tkl_number,
  tkl_string,
  tkl_preprocessor,
  tkl_space,
  tkl_field,
  tkl_symbol,
  tkl_other,
  tkl_declaration
};

enum : int32_t { range_block_comment = 3, range_normal = 5 };

class TSyn_KeyList_Syn {
public:
  TSyn_KeyList_Syn();
  virtual ~TSyn_KeyList_Syn() = default;

  TSynHighlighterAttributes CommentAttri{"Comment", clNone, clNone, 2};
  TSynHighlighterAttributes IdentifierAttri{"Identifier"};
  TSynHighlighterAttributes KeyAttri{"Reserved Word", clNone, clNone, 1};
  TSynHighlighterAttributes CommandAttri{"Command", 16711680};
  TSynHighlighterAttributes StringAttri{"String", 255};
  TSynHighlighterAttributes ConstantAttri{"Constant", 32768};
  TSynHighlighterAttributes DeclarationAttri{"Declaration", 65280};
  TSynHighlighterAttributes NumberAttri{"Number", 255};
  TSynHighlighterAttributes SpaceAttri{"Space"};
  TSynHighlighterAttributes FieldAttri{"Field", 128, clNone, 2};
  TSynHighlighterAttributes SymbolAttri{"Symbol"};
  TSynHighlighterAttributes PreprocessorAttri{"Preprocessor", 8388736};

  // The attributes in their registered order, sorted by name.
  const std::vector<TSynHighlighterAttributes*>& attributes() const { return attributes_; }

  // Word lists, kept sorted; words are meant to be lower case.
  const std::vector<std::string>& KeyWords() const { return keywords_; }
  const std::vector<std::string>& Commands() const { return commands_; }
  const std::vector<std::string>& Constants() const { return constants_; }
  const std::vector<std::string>& Declarations() const { return declarations_; }
  void set_KeyWords(std::vector<std::string> words) { set_list(keywords_, std::move(words)); }
  void set_Commands(std::vector<std::string> words) { set_list(commands_, std::move(words)); }
  void set_Constants(std::vector<std::string> words) { set_list(constants_, std::move(words)); }
  void set_Declarations(std::vector<std::string> words) { set_list(declarations_, std::move(words)); }
  // Case-insensitive, duplicates ignored.
  void set_PreProcs(const std::vector<std::string>& words);
  const std::vector<std::string>& PreProcs() const { return preprocs_; }

  std::string IdentifierChars() const;
  void set_IdentifierChars(std::string_view chars);
  bool is_identifier_char(unsigned char c) const { return identifier_chars_[c]; }

  bool DetectPreprocessor = true;
  std::string default_filter = "JAL files (*.jal)|*.jal";
  std::string language_name = "KeyList";
  // Bumped by every change the editor must repaint for.
  uint32_t change_count = 0;

  // Scanner.
  void SetLine(std::string_view line, int32_t line_number);
  void Next();
  bool GetEol() const { return kind_ == tkl_eol; }
  std::string GetToken() const { return line_.substr(size_t(start_), size_t(pos_ - start_)); }
  int32_t GetTokenKind() const { return kind_; }
  TSynHighlighterAttributes* GetTokenAttribute();
  int32_t GetTokenPos() const { return start_; }
  int32_t GetRange() const { return range_; }
  void SetRange(int32_t range) { range_ = range; }
  void ResetRange() { range_ = range_normal; }
  TSynHighlighterAttributes* GetDefaultAttribute(int32_t index);

protected:
  // One token starting at the scan position, by its first character.
  virtual void dispatch(unsigned char c);
  char at(int32_t p) const { return line_[size_t(p)]; }
  static bool line_end(char c) { return c == 0 || c == 10 || c == 13; }
  void space_token(unsigned char c);
  void comment_to_end();
  void block_comment_start();
  // A comment token up to and past "*/" (range back to normal), or to the line's end.
  void comment_to_close();
  void quote(char q, int32_t kind);
  void symbol_token() { ++pos_, kind_ = tkl_symbol; }
  void other_token() { ++pos_, kind_ = tkl_other; }
  void number_from_dollar();
  void number();
  void word();

  std::string line_;
  int32_t line_number_ = 0;
  int32_t pos_ = 0, start_ = 0;
  int32_t kind_ = tkl_eol;
  int32_t range_ = range_normal;

private:
  void set_list(std::vector<std::string>& list, std::vector<std::string> words);
  void block_comment_continue();

  std::vector<TSynHighlighterAttributes*> attributes_;
  std::vector<std::string> keywords_, commands_, constants_, declarations_, preprocs_;
  std::bitset<256> identifier_chars_;
};

class TsynQzwsyn : public TSyn_KeyList_Syn {
public:
  TsynQzwsyn();

protected:
  void dispatch(unsigned char c) override;
};
