/*
 * Turns the tokens of the shared word-list highlighter into QScintilla styles and puts the stored
 * editor settings on a control. apply_to_editor attaches the lexer and calls apply, which copies
 * fonts and colours from the highlighter's attributes into the numbered styles. When the control
 * asks for colouring, styleText feeds the highlighter one line at a time and carries the
 * block-comment state from line to line. The highlighter keeps the range and the line being read,
 * so styleText sets both for each line before it takes tokens.
 */
#include "keylist_lexer.h"

#include "qt/qt_colour.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPalette>

QColor settings_colour(int32_t colour, const QColor& none) {
  if (colour == clNone) return none;
  // Shifted as unsigned, since a negative int32_t would drag its sign bits down and never compare
  // equal to 0xFF. The low byte then picks the palette role: 0xFF000008 becomes the palette's text
  // colour.
  if ((uint32_t(colour) >> 24) == 0xFF) {
    const QPalette p = QApplication::palette();
    switch (colour & 0xFF) {
      case 5: return p.color(QPalette::Base);
      case 8: return p.color(QPalette::Text);
      case 15: return p.color(QPalette::Button);
      default: return none;
    }
  }
  return pqt::to_qcolor(colour);
}

Tkeylist_lexer::Tkeylist_lexer(TSyn_KeyList_Syn& highlighter, QObject* parent)
    : QsciLexerCustom(parent), highlighter_(highlighter), language_(highlighter.language_name.c_str()) {
  apply(Ttolvern_editor_settings{});
}

QString Tkeylist_lexer::description(int style) const {
  if (style == tkl_eol) return "Default";
  if (style == tkl_other) return "Other";
  // Token kinds name their attributes.
  static const char* names[] = {"Comment", "Identifier",   "Reserved Word", "Command", "Constant", "", "Number",
                                "String",  "Preprocessor", "Space",         "Field",   "Symbol",   "", "Declaration"};
  // QScintilla takes an empty description to mean that a style number is not in use.
  return style >= 0 && style <= tkl_declaration ? names[style] : QString();
}

void Tkeylist_lexer::apply(const Ttolvern_editor_settings& s) {
  word_chars_.clear();
  // The set is handed over as a C string, so a NUL would cut it short; only ASCII goes in.
  for (char c : highlighter_.IdentifierChars())
    if ((unsigned char)c > 0 && (unsigned char)c < 0x80) word_chars_.append(c);
  const QColor paper = settings_colour(s.background, Qt::white);
  const QColor ink = settings_colour(s.font_colour, Qt::black);
  QFont base(QString::fromStdString(s.font_name), std::max(s.font_size, 1));
  base.setStyleHint(QFont::TypeWriter);
  setDefaultPaper(paper);
  setDefaultColor(ink);
  setDefaultFont(base);
  // Each style is a token kind; "other" draws as a symbol.
  for (int style = 0; style <= tkl_declaration; ++style) {
    const TSynHighlighterAttributes* a = nullptr;
    switch (style) {
      case tkl_comment: a = &highlighter_.CommentAttri; break;
      case tkl_identifier: a = &highlighter_.IdentifierAttri; break;
      case tkl_keyword: a = &highlighter_.KeyAttri; break;
      case tkl_command: a = &highlighter_.CommandAttri; break;
      case tkl_constant: a = &highlighter_.ConstantAttri; break;
      case tkl_number: a = &highlighter_.NumberAttri; break;
      case tkl_string: a = &highlighter_.StringAttri; break;
      case tkl_preprocessor: a = &highlighter_.PreprocessorAttri; break;
      case tkl_space: a = &highlighter_.SpaceAttri; break;
      case tkl_field: a = &highlighter_.FieldAttri; break;
      case tkl_symbol:
      case tkl_other: a = &highlighter_.SymbolAttri; break;
      case tkl_declaration: a = &highlighter_.DeclarationAttri; break;
      default: break;
    }
    QFont f = base;
    // A style without an attribute of its own takes the settings' font style, ink and paper. The
    // bits add up: 5 is bold (1) and underline (4).
    const int bits = a ? a->style : s.font_style;
    f.setBold(bits & 1);
    f.setItalic(bits & 2);
    f.setUnderline(bits & 4);
    f.setStrikeOut(bits & 8);
    setFont(f, style);
    setColor(a ? settings_colour(a->foreground, ink) : ink, style);
    setPaper(a ? settings_colour(a->background, paper) : paper, style);
  }
  // There is no editor until the lexer is attached, as during the constructor's own call, and then
  // only the styles are stored.
  if (QsciScintilla* e = editor()) {
    e->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, word_chars_.constData());
    e->recolor();
  }
}

void Tkeylist_lexer::styleText(int start, int end) {
  QsciScintilla* e = editor();
  if (!e) return;
  const int line_count = e->lines();
  int line = int(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
  const int last_line = int(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
  // The state stored with the line above tells whether this line begins inside a block comment.
  // Anything else that was stored counts as normal, so no other range runs on into the next line.
  int32_t range = line > 0 ? int32_t(e->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : range_normal;
  if (range != range_block_comment) range = range_normal;
  // Styling starts at the beginning of the line, even when `start` lies in its middle, because the
  // highlighter reads whole lines.
  startStyling(int(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)));
  // Past the requested end, go on while a line's end range changed, so that
  // opening or closing a block comment recolours the lines below.
  for (; line < line_count; ++line) {
    const int line_start = int(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const int line_end = int(e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
    const int next_start = line + 1 < line_count
                               ? int(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1))
                               : line_end;
    QByteArray bytes(line_end - line_start, '\0');
    // Scintilla also writes a closing NUL after the text; QByteArray keeps a byte for it beyond
    // its size.
    if (!bytes.isEmpty()) e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, line_start, line_end, bytes.data());
    highlighter_.SetRange(range);
    highlighter_.SetLine(std::string_view(bytes.constData(), size_t(bytes.size())), line);
    while (!highlighter_.GetEol()) {
      const int length = int(highlighter_.GetToken().size());
      if (length > 0) setStyling(length, highlighter_.GetTokenKind());
      highlighter_.Next();
    }
    // The line-end bytes are not part of the text given to the highlighter. They must be styled
    // too, or the styles of the following lines would slide forward by that many bytes.
    if (next_start > line_end) setStyling(next_start - line_end, tkl_space);
    range = highlighter_.GetRange();
    const int old_state = int(e->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line));
    e->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, int(range));
    if (line >= last_line && old_state == int(range)) break;
  }
}

void apply_to_editor(QsciScintilla& e, Tkeylist_lexer& lexer, const Ttolvern_editor_settings& s) {
  if (e.lexer() != &lexer) e.setLexer(&lexer);
  lexer.apply(s);
  e.setEdgeMode(QsciScintilla::EdgeLine);
  e.setEdgeColumn(s.right_edge);
  e.setEdgeColor(settings_colour(s.right_edge_colour, Qt::lightGray));
  e.setAutoIndent(s.options & opt_auto_indent);
  e.setTabWidth(std::max(s.tab_width, 1));
  // The spacing is split over and under the text, with the odd pixel below: 5 gives 2 above and 3
  // below.
  e.SendScintilla(QsciScintillaBase::SCI_SETEXTRAASCENT, s.extra_line_spacing / 2);
  e.SendScintilla(QsciScintillaBase::SCI_SETEXTRADESCENT, s.extra_line_spacing - s.extra_line_spacing / 2);
  // Bit 1 is the horizontal bar and bit 2 the vertical one, so 3 shows both and 0 neither.
  e.SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, (s.scroll_bars & 1) != 0);
  e.SendScintilla(QsciScintillaBase::SCI_SETVSCROLLBAR, (s.scroll_bars & 2) != 0);
  e.setMarginLineNumbers(0, s.gutter_visible && s.line_numbers);
  if (!s.gutter_visible) e.setMarginWidth(0, 0);
  else if (s.gutter_auto_size) e.setMarginWidth(0, QString(std::max(s.gutter_digits, 1) + 1, '0'));
  else e.setMarginWidth(0, std::max(s.gutter_width, 0));
  e.setMarginsBackgroundColor(settings_colour(s.gutter_colour, QApplication::palette().color(QPalette::Button)));
}
