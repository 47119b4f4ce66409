#include "jal_lexer.h"

#include "qt/qt_colour.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

namespace {

const TSynHighlighterAttributes* attribute_of_style(const TSynJALSyn& h, int style) {
  if (style < 0 || style > tkUnknown) return nullptr;
  return h.token_attribute(TtkTokenKind(style));
}

QColor colour_of_value(int value, const QColor& none) {
  if (value == clNone) return none;
  return pqt::to_qcolor(value);
}

}  // namespace

TJALLexer::TJALLexer(TSynJALSyn& highlighter, QObject* parent) : QsciLexerCustom(parent), highlighter_(highlighter) {
  apply_attributes();
  connect(&highlighter_, &TSynJALSyn::changed, this, [this] {
    apply_attributes();
    if (QsciScintilla* e = editor()) {
      e->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, word_chars_.constData());
      e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
      e->recolor();
    }
  });
}

QString TJALLexer::description(int style) const {
  if (const TSynHighlighterAttributes* a = attribute_of_style(highlighter_, style)) return a->Name;
  return style == tkNull ? QStringLiteral("Default") : QString();
}

QColor TJALLexer::defaultColor(int style) const {
  const TSynHighlighterAttributes* a = attribute_of_style(highlighter_, style);
  return colour_of_value(a ? a->Foreground : clNone, QColor(Qt::black));
}

QColor TJALLexer::defaultPaper(int style) const {
  const TSynHighlighterAttributes* a = attribute_of_style(highlighter_, style);
  return colour_of_value(a ? a->Background : clNone, QColor(Qt::white));
}

QFont document_font(const QString& family, int point_size) {
  // No style hint: the control measures its text with fonts of its own made of family, size,
  // weight and slant, and draws it with those fonts resolved against the widget's font, so a hint
  // here would make the drawn font another font than the measured one, matched and loaded apart.
  return QFont(family, qMax(1, point_size));
}

QFont TJALLexer::defaultFont(int style) const {
  QFont font = font_family_.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                      : document_font(font_family_, font_size_);
  const TSynHighlighterAttributes* a = attribute_of_style(highlighter_, style);
  const int bits = a ? a->Style : 0;
  font.setBold(faces_shown_ && (bits & fsBold));
  font.setItalic(faces_shown_ && (bits & fsItalic));
  font.setUnderline(bits & fsUnderline);
  font.setStrikeOut(bits & fsStrikeOut);
  return font;
}

void TJALLexer::SetBaseFont(const QString& family, int point_size) {
  font_family_ = family;
  font_size_ = point_size;
  apply_fonts();
}

void TJALLexer::apply_fonts() {
  for (int style = 0; style <= tkUnknown; ++style) setFont(defaultFont(style), style);
}

void TJALLexer::setEditor(QsciScintilla* control) {
  QObject::disconnect(text_watch_);
  QsciLexerCustom::setEditor(control);
  if (!control || faces_shown_) return;
  // Before the control reads the styles, where it holds text already.
  if (control->length() > 0) {
    show_faces();
    return;
  }
  // At the first text, before the control lays it out.
  text_watch_ = connect(control, &QsciScintilla::textChanged, this, [this, control] {
    if (control->length() > 0) show_faces();
  });
}

void TJALLexer::show_faces() {
  QObject::disconnect(text_watch_);
  faces_shown_ = true;
  apply_fonts();
}

void TJALLexer::apply_attributes() {
  // The control takes word characters as bytes; a character beyond ASCII
  // would turn into "?" and make that a word character.
  word_chars_.clear();
  for (QChar c : highlighter_.IdentifierChars())
    if (c.unicode() > 0 && c.unicode() < 0x80) word_chars_.append(char(c.unicode()));
  for (int style = 0; style <= tkUnknown; ++style) {
    setColor(defaultColor(style), style);
    setPaper(defaultPaper(style), style);
    setFont(defaultFont(style), style);
  }
  setDefaultPaper(QColor(Qt::white));
  setDefaultColor(QColor(Qt::black));
}

void TJALLexer::styleText(int start, int end) {
  QsciScintilla* e = editor();
  if (!e) return;
  const int line_count = e->lines();
  int line = int(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
  const int last_line = int(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
  TRangeState range = line > 0 ? TRangeState(e->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1))
                               : rsNormal;
  startStyling(int(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)));
  // Past the requested end, go on while a line's end range changed, so that
  // opening or closing a block comment recolours the lines below it.
  for (; line < line_count; ++line) {
    const int line_start = int(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const int line_end = int(e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
    const int next_start = line + 1 < line_count
                               ? int(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1))
                               : line_end;
    QByteArray bytes(line_end - line_start, '\0');
    if (!bytes.isEmpty()) e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, line_start, line_end, bytes.data());
    const QString text = e->isUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    const TJALLineTokens tokens = highlighter_.tokenize_line(text, range);
    const QVector<TJALToken> styled = e->isUtf8() ? tokens_in_utf8(text, tokens.tokens) : tokens.tokens;
    for (const TJALToken& t : styled)
      if (t.length > 0) setStyling(t.length, int(t.kind));
    if (next_start > line_end) setStyling(next_start - line_end, tkSpace);
    const int old_state = int(e->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line));
    e->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, int(tokens.range));
    range = tokens.range;
    if (line >= last_line && old_state == int(tokens.range)) break;
  }
}
