#pragma once
// Puts view options (gutter, right edge, tab width, editor options, font)
// into effect on an editing control, and the typing aids of a document:
// auto-correct as words are finished, and the completion list.

#include "logic/editor_prefs.h"

#include <QObject>
#include <QStringList>

class QsciScintilla;
class QTimer;

// Every option of o on the control; the lexer (when there is one) takes the font.
void ApplyViewOptions(QsciScintilla& e, const TEditorViewOptions& o);
// The gutter alone (line texts follow the line count).
void ApplyGutter(QsciScintilla& e, const TGutterOptions& g);
// The own line-number texts of the lines in view (ZeroStart or LeadingZeros); run as the view moves.
void ApplyGutterTexts(QsciScintilla& e, const TGutterOptions& g);

// Owned by the editing control (its Qt parent); filters its key presses.
class TTypingAids : public QObject {
  Q_OBJECT
public:
  explicit TTypingAids(QsciScintilla& editor);
  ~TTypingAids() override;

  // Auto-correct.
  QStringList AutoCorrectItems;
  TAutoCorrectFlags AutoCorrectFlags;
  // Completion: attached (with its list) or not.
  bool CompletionAttached = false;
  QStringList CompletionList;
  bool SmartTabs = false;

  // Seeds a missing "AutoCorrect.ini", loads the list and flags, and attaches
  // or detaches completion by the settings file and "Codecompletion.txt".
  void Reload();
  // Checks the word before the caret as a finishing character is typed.
  // True when it was replaced.
  bool AutoCorrectWordBeforeCaret();
  // Opens the completion list for the token before the caret.
  void ShowCompletion();
  void Complete(const QString& entry);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool SmartTab();
  QsciScintilla& editor_;
  QTimer* dot_timer_;
};
