#pragma once
// QScintilla lexer over the word-list highlighter: style number = token kind;
// each line's block-comment range is kept in the control's line state.

#include "keylist_highlighter.h"
#include "tolvern_editor_settings.h"

#include <Qsci/qscilexercustom.h>

class Tkeylist_lexer : public QsciLexerCustom {
  Q_OBJECT
public:
  // The highlighter is shared and outlives the lexer.
  Tkeylist_lexer(TSyn_KeyList_Syn& highlighter, QObject* parent = nullptr);

  const char* language() const override { return language_.constData(); }
  QString description(int style) const override;
  void styleText(int start, int end) override;
  const char* wordCharacters() const override { return word_chars_.constData(); }

  TSyn_KeyList_Syn& highlighter() const { return highlighter_; }
  // Takes the attributes and the editor colours again and recolours.
  void apply(const Ttolvern_editor_settings& settings);

private:
  TSyn_KeyList_Syn& highlighter_;
  QByteArray language_, word_chars_;
};

// A colour integer of the settings; system colours become the palette's.
QColor settings_colour(int32_t colour, const QColor& none);

class QsciScintilla;
// The settings on an editor: the lexer's styles, right edge, indent, tabs,
// line spacing, scroll bars and gutter. Options the control has no
// counterpart for are kept in the settings only.
void apply_to_editor(QsciScintilla& e, Tkeylist_lexer& lexer, const Ttolvern_editor_settings& s);
