#pragma once
// QScintilla lexer of one editing control: maps the tokens of the shared JAL
// highlighter to styles (style number = token kind) and keeps the
// block-comment range of each line in the control's line state.

#include "logic/jal_tokenizer.h"

#include <Qsci/qscilexercustom.h>

// The font of a document's text, as the editing control is given it.
QFont document_font(const QString& family, int point_size);

class TJALLexer : public QsciLexerCustom {
  Q_OBJECT
public:
  // The highlighter is shared and outlives the lexer.
  TJALLexer(TSynJALSyn& highlighter, QObject* parent = nullptr);

  const char* language() const override { return "JAL"; }
  QString description(int style) const override;
  void styleText(int start, int end) override;

  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;
  // The highlighter's word characters (double click, word at caret).
  const char* wordCharacters() const override { return word_chars_.constData(); }

  TSynJALSyn& highlighter() const { return highlighter_; }
  // Until the control first holds text, every style has the plain face: the control loads the
  // face of each style when it is attached, and a bold and an italic face cost a new document
  // twice what its plain one does.
  void setEditor(QsciScintilla* editor) override;
  // Family and size of every style (the document's font setting); the
  // attributes keep their styles. Unset: the system's fixed font.
  void SetBaseFont(const QString& family, int point_size);

private:
  void apply_attributes();
  void apply_fonts();
  void show_faces();
  TSynJALSyn& highlighter_;
  QByteArray word_chars_;
  QString font_family_;
  int font_size_ = 0;
  bool faces_shown_ = false;
  QMetaObject::Connection text_watch_;
};
