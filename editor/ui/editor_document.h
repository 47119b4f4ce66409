#pragma once
// One open document: the reference-counted object behind the four interfaces.
// It refers to its window while the window lives; without it every operation
// answers neutrally and changes nothing.

#include "edit_app_intfs.h"

#include "logic/disk_file.h"
#include "logic/text_file.h"

#include <QPointer>

class TfrmEditor;

class TEditor final : public IEditor,
                      public IEditCommandSet,
                      public IFileCommandSet,
                      public ISearchCommandSet,
                      public std::enable_shared_from_this<TEditor> {
public:
  explicit TEditor(TfrmEditor* form);

  // IEditor
  void Activate() override;
  bool AskSaveChanges() override;
  bool CanClose() override;
  void Close() override;
  TBufferCoord GetCaretPos() override;
  void SetCaretPos(TBufferCoord pos) override;
  void GotoDeclaration(const QString& text) override;
  QString GetWordAt(TBufferCoord pos) override;
  QString GetEditorState() override;
  QString GetFileName() override { return fFileName; }
  QString GetFileTitle() override;
  bool GetModified() override;
  bool GetGutterVisible() override;
  void SetGutterVisible(bool visible) override;
  void SetSelectionMode(int mode) override;
  void OpenFile(const QString& file_name, std::optional<QByteArray> bytes) override;
  void GetIncludes(QStringList& list) override;
  void GetProcedures(QStringList& list) override;
  void GetFunctions(QStringList& list) override;
  void GetConstants(QStringList& list) override;
  void GetVariables(QStringList& list) override;
  std::shared_ptr<TExplorerSource> GetExplorerSource() override;
  bool SaveFile() override;
  void UpdateHighlighter() override;
  void ApplyEditorOptions(const TEditorViewOptions& preview) override;
  void ReloadCompletionAndAutoCorrect() override;
  // The stored options of the settings file (last step of OpenFile).
  void ApplyStoredOptions();

  // IEditCommandSet
  bool CanCopy() override;
  bool CanCut() override;
  bool CanDelete() override;
  bool CanPaste() override;
  bool CanRedo() override;
  bool CanSelectAll() override;
  bool CanUndo() override;
  void Copy() override;
  void Cut() override;
  void Delete() override;
  void Paste() override;
  void Redo() override;
  void SelectAll() override;
  void Undo() override;
  bool CanComment() override;
  bool CanUncomment() override;
  void Comment() override;
  void Uncomment() override;
  void CopyAsHTML() override;
  void CopyAsRTF() override;

  // IFileCommandSet (CanClose and Close are shared with IEditor)
  bool CanSave() override;
  bool CanSaveAs() override;
  bool Save() override;
  bool SaveAs() override;
  bool HasWordAtCursor() override;
  bool CanPrint() override { return fForm != nullptr; }
  bool CanExportRTF() override { return fForm != nullptr; }
  bool CanExportHTML() override { return fForm != nullptr; }
  void Print() override;
  void ExportRTF() override;
  void ExportHTML() override;
  void PrintPreview() override;
  void PageSetup() override;
  void PrinterSetup() override;
  void OpenFileAtCursor() override;

  // ISearchCommandSet
  bool CanFind() override;
  bool CanFindNext() override;
  bool CanFindPrev() override;
  bool CanReplace() override;
  void Find() override;
  void FindNext() override;
  void FindPrev() override;
  void Replace() override;
  // Runs the search with the shared settings; false when nothing was found.
  bool DoSearch(bool replace, bool backwards);

  // Window side.
  TfrmEditor* Form() const { return fForm; }
  void Detach();
  void MakeActive();
  void ClearActive();
  void UpdateIsEmpty();
  // Every change of the text: the empty state and the explorer's groups follow it.
  void TextChanged();
  int UntitledNumber() const { return fUntitledNumber; }
  const TTextFormat& Format() const { return fFormat; }

  // The file on disk (editor_document_disk.cpp). Looks whether another program changed or
  // deleted the file since this document read or wrote it: an unmodified document reloads, a
  // modified one in front asks once what to do, a vanished file makes the document modified.
  void CheckDiskFile();

private:
  // Before a write over the document's file: false when the write must not go on (another
  // program changed the file and the user chose otherwise), with the save's answer in result.
  bool DiskAllowsWrite(bool& result);
  // After a read or a write: the file as it is now is the one this document holds.
  void TakeDiskStamp();
  void AdoptDiskStamp(const TFileStamp& stamp);
  enum class TDiskChoice { Overwrite, Reload, SaveAs, Cancel };
  TDiskChoice AskDiskChange();
  void ActOnDiskChoice(TDiskChoice choice, const TFileStamp& now);
  // The file's new bytes in place of the text; the caret's line and the view stay where they can.
  void ReloadFrom(const QByteArray& bytes, const TFileStamp& stamp);
  void ReloadFromDisk();
  bool HoldsDiskBytes(const QByteArray& bytes) const;
  bool InFront() const;
  void ShowStatusLine(const QString& text) const;
  // The text of a file just read: unmodified, without undo steps.
  void ShowText(const QByteArray& utf8);

  void ShowSearchDialog(bool replace);
  // The selection (or all of the text) in the given format.
  QByteArray ExportText(bool html);
  void ExportToFile(bool html);
  QStringList Lines() const;
  QString DocumentText() const;
  void SetDocumentText(const QByteArray& utf8);
  bool ReadOnly() const;
  void DoSetFileName(const QString& name);
  void ReleaseUntitled();

  QString fFileName;
  QPointer<TfrmEditor> fForm;
  bool fIsEmpty = true;
  int fUntitledNumber = -1;
  TTextFormat fFormat;
  // The file's lines as last read or written, so that a save keeps the bytes of every line not edited.
  std::shared_ptr<const TTextSource> fSource;
  std::shared_ptr<TExplorerSource> fExplorerSource;
  struct {
    QString path;        // the file the stamp is of
    TFileStamp stamp;    // of the file as this document last read or wrote it
    TFileStamp noticed;  // a change already told or asked about
    bool gone = false;   // the file vanished: the text here is the only copy
  } fDisk;
};
