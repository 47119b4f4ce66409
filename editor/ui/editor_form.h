#pragma once
// The document window: hosts the editing control of one document. It lives in
// a tab sheet (which owns it), as a borderless child or as an MDI child.

#include "logic/editor_prefs.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QPointer>
#include <QWidget>

class TEditor;
class TEditorKeys;
class TEditorTabSheet;
class Treplace_spans;
class TTypingAids;
class TSynEditPrint;

// The editing control: reports focus changes and dropped files.
class TSynEdit : public QsciScintilla {
  Q_OBJECT
public:
  explicit TSynEdit(QWidget* parent);

  TEditorKeys* Keys;         // bookmarks, selection modes, bracket, block indent
  Treplace_spans* Replacer;  // "Yes to all"

signals:
  void FocusEntered();
  // Only when another control of this program takes the focus; a window
  // switch, a modal dialog or a menu keeps the document active.
  void FocusLeftToControl();
  void FilesDropped(const QStringList& files);
  void ContextMenuWanted(const QPoint& global_pos);

protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
};

class TfrmEditor : public QWidget {
  Q_OBJECT
public:
  enum TEditorKind { ekBorderless = 0, ekInTabSheet = 1, ekMDIChild = 2 };

  TfrmEditor(QWidget* parent, TEditorKind kind);
  ~TfrmEditor() override;

  TSynEdit* SynEditor;
  TTypingAids* Aids;            // auto-correct and completion
  TSynEditPrint* SynEditPrint;  // print settings, as long as the window lives
  TEditorViewOptions ViewOptions;
  // Takes o as the control's options (the gutter's visibility stays the
  // window's own switch).
  void SetViewOptions(const TEditorViewOptions& o);
  // The document's own search-from-caret flag.
  bool SearchFromCaret = false;
  TEditor* fEditor = nullptr;  // the document; the collection keeps it alive
  TEditorKind fKind;

  TEditorTabSheet* Sheet() const;
  // Runs the close query, then closes: in a tab sheet the sheet is asked to
  // free itself by a queued call. False when the user kept the document.
  bool CloseWindow();
  void DoUpdateCaption();
  void ShowGutter(bool visible);
  bool GutterVisible() const { return gutter_visible_; }

  // Set while the program's main window is destroyed: closing then asks no
  // questions (the close query already ran for every document).
  static bool AppDestroying;

  // pmnuEditor: the shared commands, then "New Edit Window" and "Close".
  QMenu* pmnuEditor;

private:
  void MakeActive();
  void ClearActive();
  void UpdateGutterWidth();
  TGutterOptions ShownGutter() const;
  void OnFilesDropped(const QStringList& files);
  void BuildContextMenu();
  void NewEditWindow();
  bool closing_ = false;
  bool gutter_visible_ = true;
};

// The main window by its form name; nullptr when there is none.
QWidget* FindMainWindow();
