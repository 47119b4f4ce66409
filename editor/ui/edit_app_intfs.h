#pragma once
// The interfaces through which the program reaches an open document, the
// document collection, and the active-document globals. Documents are
// reference counted (shared_ptr); a document implements all four sets.

#include "logic/explorer_scan.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTabWidget;
class QWidget;
struct TEditorViewOptions;

// Caret positions are (column, line) as the editing control counts them.
struct TBufferCoord {
  int Char = -1;
  int Line = -1;
};

class IEditor {
public:
  virtual ~IEditor() = default;
  virtual void Activate() = 0;
  virtual bool AskSaveChanges() = 0;
  virtual bool CanClose() = 0;
  virtual void Close() = 0;
  virtual TBufferCoord GetCaretPos() = 0;
  virtual void SetCaretPos(TBufferCoord pos) = 0;
  virtual void GotoDeclaration(const QString& text) = 0;
  virtual QString GetWordAt(TBufferCoord pos) = 0;
  virtual QString GetEditorState() = 0;
  virtual QString GetFileName() = 0;
  virtual QString GetFileTitle() = 0;
  virtual bool GetModified() = 0;
  virtual bool GetGutterVisible() = 0;
  virtual void SetGutterVisible(bool visible) = 0;
  virtual void SetSelectionMode(int mode) = 0;
  // bytes: the file's bytes as just read, when there are any.
  virtual void OpenFile(const QString& file_name, std::optional<QByteArray> bytes) = 0;
  virtual void GetIncludes(QStringList& list) = 0;
  virtual void GetProcedures(QStringList& list) = 0;
  virtual void GetFunctions(QStringList& list) = 0;
  virtual void GetConstants(QStringList& list) = 0;
  virtual void GetVariables(QStringList& list) = 0;
  // The five groups of the code explorer as the text is now; the same source until the text changes.
  virtual std::shared_ptr<TExplorerSource> GetExplorerSource() = 0;
  virtual bool SaveFile() = 0;
  virtual void UpdateHighlighter() = 0;
  // Takes the preview editor's view options (gutter, right edge, tab width,
  // editor options, font).
  virtual void ApplyEditorOptions(const TEditorViewOptions& preview) = 0;
  virtual void ReloadCompletionAndAutoCorrect() = 0;
  virtual void Comment() = 0;
};

class IEditCommandSet {
public:
  virtual ~IEditCommandSet() = default;
  virtual bool CanCopy() = 0;
  virtual bool CanCut() = 0;
  virtual bool CanDelete() = 0;
  virtual bool CanPaste() = 0;
  virtual bool CanRedo() = 0;
  virtual bool CanSelectAll() = 0;
  virtual bool CanUndo() = 0;
  virtual void Copy() = 0;
  virtual void Cut() = 0;
  virtual void Delete() = 0;
  virtual void Paste() = 0;
  virtual void Redo() = 0;
  virtual void SelectAll() = 0;
  virtual void Undo() = 0;
  virtual bool CanComment() = 0;
  virtual bool CanUncomment() = 0;
  virtual void Comment() = 0;
  virtual void Uncomment() = 0;
  virtual void CopyAsHTML() = 0;
  virtual void CopyAsRTF() = 0;
};

class IFileCommandSet {
public:
  virtual ~IFileCommandSet() = default;
  virtual bool CanClose() = 0;
  virtual bool CanSave() = 0;
  virtual bool CanSaveAs() = 0;
  virtual void Close() = 0;
  virtual bool Save() = 0;
  virtual bool SaveAs() = 0;
  virtual bool HasWordAtCursor() = 0;
  virtual bool CanPrint() = 0;
  virtual bool CanExportRTF() = 0;
  virtual bool CanExportHTML() = 0;
  virtual void Print() = 0;
  virtual void ExportRTF() = 0;
  virtual void ExportHTML() = 0;
  virtual void PrintPreview() = 0;
  virtual void PageSetup() = 0;
  virtual void PrinterSetup() = 0;
  virtual void OpenFileAtCursor() = 0;
};

class ISearchCommandSet {
public:
  virtual ~ISearchCommandSet() = default;
  virtual bool CanFind() = 0;
  virtual bool CanFindNext() = 0;
  virtual bool CanFindPrev() = 0;
  virtual bool CanReplace() = 0;
  virtual void Find() = 0;
  virtual void FindNext() = 0;
  virtual void FindPrev() = 0;
  virtual void Replace() = 0;
};

class IEditorCollection {
public:
  virtual ~IEditorCollection() = default;
  virtual bool CanCloseAll() = 0;
  virtual void CloseAll() = 0;
  virtual std::shared_ptr<IEditor> CreateBorderless(QWidget* parent) = 0;
  virtual std::shared_ptr<IEditor> CreateMDIChild(QWidget* owner) = 0;
  virtual std::shared_ptr<IEditor> CreateTabSheet(QTabWidget* page_control) = 0;
  virtual int GetEditorCount() = 0;
  virtual std::shared_ptr<IEditor> GetEditor(int index) = 0;
  virtual void RemoveEditor(const IEditor* editor) = 0;
};

// The document that has (or last had) the focus; empty while another control
// of the main window has it. A modal dialog or another program leaves them.
extern std::shared_ptr<IEditor> ActiveEditor;
extern std::shared_ptr<IEditCommandSet> ActiveEditCommands;
extern std::shared_ptr<IFileCommandSet> ActiveFileCommands;
extern std::shared_ptr<ISearchCommandSet> ActiveSearchCommands;
extern std::unique_ptr<IEditorCollection> EditorCollection;

// The text of the last search, shared by all documents.
extern QString gsSearchText;

// The search settings shared by all documents and the search dialogs; the
// search text is gsSearchText.
struct TSearchSettings {
  bool Backwards = false;
  bool CaseSensitive = false;
  bool FromCaret = false;
  bool SelectedOnly = false;
  bool TextAtCaret = false;
  bool WholeWords = false;
  QString SearchHistory;
  QString ReplaceText;
  QString ReplaceHistory;
};
extern TSearchSettings gSearchSettings;

// Window messages of the editor, carried as queued calls.
constexpr int WM_TABSHEET_RELEASE = 1066;
constexpr int WM_OPEN_INCLUDE_FILE = 1067;
constexpr int WM_REFRESH_EXPLORER = 1068;
