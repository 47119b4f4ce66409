#include "keylist_highlighter.h"

#include <algorithm>
#include <cctype>

namespace {

bool word_char(unsigned char c) { return std::isalnum(c) || c == '_'; }

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

bool holds(const std::vector<std::string>& sorted, const std::string& word) {
  return std::binary_search(sorted.begin(), sorted.end(), word);
}

}  // namespace

TSyn_KeyList_Syn::TSyn_KeyList_Syn() {
  attributes_ = {&CommandAttri, &CommentAttri,      &ConstantAttri, &DeclarationAttri, &FieldAttri,  &IdentifierAttri,
                 &NumberAttri,  &PreprocessorAttri, &KeyAttri,      &SpaceAttri,       &StringAttri, &SymbolAttri};
  set_IdentifierChars("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
}

void TSyn_KeyList_Syn::set_list(std::vector<std::string>& list, std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  list = std::move(words);
  ++change_count;
}

void TSyn_KeyList_Syn::set_PreProcs(const std::vector<std::string>& words) {
  preprocs_.clear();
  for (const std::string& w : words) preprocs_.push_back(lower(w));
  std::sort(preprocs_.begin(), preprocs_.end());
  preprocs_.erase(std::unique(preprocs_.begin(), preprocs_.end()), preprocs_.end());
  ++change_count;
}

std::string TSyn_KeyList_Syn::IdentifierChars() const {
  std::string s;
  for (int c = 0; c < 256; ++c)
    if (identifier_chars_[size_t(c)]) s += char(c);
  return s;
}

void TSyn_KeyList_Syn::set_IdentifierChars(std::string_view chars) {
  identifier_chars_.reset();
  for (char c : chars) identifier_chars_[(unsigned char)c] = true;
}

TSynHighlighterAttributes* TSyn_KeyList_Syn::GetDefaultAttribute(int32_t index) {
  switch (index) {
    case 0: return &CommentAttri;
    case 1: return &IdentifierAttri;
    case 2: return &KeyAttri;
    case 3: return &FieldAttri;
    case 4: return &SpaceAttri;
    case 6: return &FieldAttri;
    case 7: return &CommandAttri;
    case 8: return &ConstantAttri;
    case 9: return &DeclarationAttri;
    default: return nullptr;
  }
}

TSynHighlighterAttributes* TSyn_KeyList_Syn::GetTokenAttribute() {
  switch (kind_) {
    case tkl_comment: return &CommentAttri;
    case tkl_identifier: return &IdentifierAttri;
    case tkl_keyword: return &KeyAttri;
    case tkl_command: return &CommandAttri;
    case tkl_constant: return &ConstantAttri;
    case tkl_number: return &NumberAttri;
    case tkl_string: return &StringAttri;
    case tkl_preprocessor: return &PreprocessorAttri;
    case tkl_space: return &SpaceAttri;
    case tkl_field: return &FieldAttri;
    case tkl_symbol:
    case tkl_other: return &SymbolAttri;
    case tkl_declaration: return &DeclarationAttri;
    default: return nullptr;
  }
}

void TSyn_KeyList_Syn::SetLine(std::string_view line, int32_t line_number) {
  line_.assign(line);
  line_ += '\0';
  line_number_ = line_number;
  pos_ = 0;
  Next();
}

void TSyn_KeyList_Syn::Next() {
  start_ = pos_;
  if (range_ == range_block_comment) block_comment_continue();
  else dispatch((unsigned char)at(pos_));
}

void TSyn_KeyList_Syn::space_token(unsigned char c) {
  kind_ = tkl_space;
  if (c == 10) {
    ++pos_;
  } else if (c == 13) {
    ++pos_;
    if (at(pos_) == 10) ++pos_;
  } else {
    auto blank = [](unsigned char b) { return b != 0 && b != 10 && b != 13 && b <= 32; };
    while (blank((unsigned char)at(pos_))) ++pos_;
  }
}

void TSyn_KeyList_Syn::comment_to_end() {
  kind_ = tkl_comment;
  while (!line_end(at(pos_))) ++pos_;
}

void TSyn_KeyList_Syn::block_comment_start() {
  range_ = range_block_comment;
  // The scan starts at the second character of the opening pair.
  ++pos_;
  comment_to_close();
}

void TSyn_KeyList_Syn::comment_to_close() {
  kind_ = tkl_comment;
  while (!line_end(at(pos_))) {
    if (at(pos_) == '*' && at(pos_ + 1) == '/') {
      range_ = range_normal;
      pos_ += 2;
      return;
    }
    ++pos_;
  }
}

void TSyn_KeyList_Syn::block_comment_continue() {
  const unsigned char c = (unsigned char)at(pos_);
  if (c == 0) {
    kind_ = tkl_eol;
    return;
  }
  if (c == 10 || c == 13) {
    space_token(c);
    return;
  }
  comment_to_close();
}

void TSyn_KeyList_Syn::quote(char q, int32_t kind) {
  kind_ = kind;
  if (at(pos_ + 1) == q && at(pos_ + 2) == q) pos_ += 2;
  do ++pos_;
  while (at(pos_) != q && !line_end(at(pos_)));
  if (at(pos_) == q) ++pos_;
}

void TSyn_KeyList_Syn::number_from_dollar() {
  kind_ = tkl_number;
  ++pos_;
  while (!line_end(at(pos_)) && at(pos_) != ' ' && at(pos_) != '(') ++pos_;
}

void TSyn_KeyList_Syn::number() {
  kind_ = tkl_number;
  while (word_char((unsigned char)at(pos_))) {
    if (at(pos_) == 'x') {
      number_from_dollar();
      return;
    }
    ++pos_;
  }
}

void TSyn_KeyList_Syn::word() {
  while (word_char((unsigned char)at(pos_))) ++pos_;
  const std::string w = lower(GetToken());
  if (holds(preprocs_, w)) {
    kind_ = tkl_preprocessor;
    while (!line_end(at(pos_)) && at(pos_) != ' ' && at(pos_) != '(') ++pos_;
  } else if (holds(constants_, w)) {
    kind_ = tkl_constant;
  } else if (holds(declarations_, w)) {
    kind_ = tkl_declaration;
  } else if (holds(keywords_, w)) {
    kind_ = tkl_keyword;
  } else if (holds(commands_, w)) {
    kind_ = tkl_command;
  } else {
    kind_ = tkl_identifier;
  }
}

void TSyn_KeyList_Syn::dispatch(unsigned char c) {
  if (c == 0) {
    kind_ = tkl_eol;
    return;
  }
  if (c <= 32) {
    space_token(c);
    return;
  }
  switch (c) {
    case '#':
      if (DetectPreprocessor) {
        kind_ = tkl_preprocessor;
        while (!line_end(at(pos_))) ++pos_;
      } else {
        kind_ = tkl_field;
        ++pos_;
        while (std::isdigit((unsigned char)at(pos_))) ++pos_;
      }
      return;
    case '$': number_from_dollar(); return;
    case '(':
    case '{': symbol_token(); return;
    case '-':
      if (at(pos_ + 1) == '-') comment_to_end();
      else if (at(pos_ + 1) == '*') block_comment_start();
      else symbol_token();
      return;
    case '/': other_token(); return;
    case ';': comment_to_end(); return;
    case '\'': quote('\'', tkl_field); return;
    case '"': quote('"', tkl_string); return;
    default: break;
  }
  if (std::isdigit(c)) number();
  else if (std::isalpha(c) || c == '_') word();
  else other_token();
}

TsynQzwsyn::TsynQzwsyn() {
  default_filter = "Qzw files (*.qzw)|*.qzw";
  language_name = "Qzw";
}

void TsynQzwsyn::dispatch(unsigned char c) {
  switch (c) {
    case '$':
    case '-':
    case ';':
    case '"': other_token(); return;
    case '/':
      if (at(pos_ + 1) == '*') block_comment_start();
      else if (at(pos_ + 1) == '/') comment_to_end();
      else symbol_token();
      return;
    case '\'': comment_to_end(); return;
    default: TSyn_KeyList_Syn::dispatch(c);
  }
}
