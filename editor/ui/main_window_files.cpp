// The main window's documents and file commands: opening a file (new, from
// the dialog, from the recent files, an include), closing all files, and the
// main JAL file that its tab marks.

#include "main_window.h"

#include "commands_module.h"
#include "edit_app_intfs.h"
#include "editor_tab_sheet.h"
#include "include_lookup.h"
#include "main_window_internal.h"

#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "logic/text_file.h"
#include "qt/message_box.h"

#include <QAction>
#include <QFileInfo>
#include <QTabWidget>

using main_window_internal::main_section;
using main_window_internal::reported;

// Opening, activating and closing work on two lists: the tabs of the page control and the
// documents of EditorCollection, matched by comparing a tab's hint with a document's file name.
// The main JAL file has no member of its own: it is the hint of the highlighted tab, so questions
// about it walk the tabs. Sheet gives null for an index out of range or a page of another type,
// which is why its callers test the result.
TEditorTabSheet* TfrmSecMain::Sheet(int index) const {
  return qobject_cast<TEditorTabSheet*>(pctrlMain->widget(index));
}
int TfrmSecMain::SheetCount() const { return pctrlMain->count(); }

void TfrmSecMain::CreateDocumentTab() { EditorCollection->CreateTabSheet(pctrlMain); }

// An empty name asks for a new document and skips the checks, the recent files and the search for
// an open copy. Any other name is made absolute first, because the search compares whole paths as
// text.
void TfrmSecMain::DoOpenFile(const QString& file_name) {
  QString name = file_name;
  std::optional<QByteArray> bytes;
  if (!name.isEmpty()) {
    name = QFileInfo(name).absoluteFilePath();
    // A device, a folder or a huge file would read without end or fill the memory, and lines the
    // control cannot lay out in a few seconds would keep it busy at every change. The bytes read
    // for the check are the ones the document opens with.
    if (const QString problem = document_problem(name, bytes); !problem.isEmpty()) {
      pqt::show_error(this, application_title(), problem);
      return;
    }
    // Reached only when the check found no problem, so a file that cannot be opened keeps its
    // place among the recent files.
    Commands->RemoveRecentFile(name);
    if (EditorCollection->GetEditorCount() == 1) {
      const auto only = EditorCollection->GetEditor(0);
      if (is_startup_placeholder(1, only->GetFileName(), only->GetModified(), program_folder())) only->Close();
    }
    // A file that is already open is brought to the front and not read again, so its unsaved
    // changes stay.
    for (int i = EditorCollection->GetEditorCount() - 1; i >= 0; --i) {
      const auto doc = EditorCollection->GetEditor(i);
      // Names that differ in case are two files here.
      if (doc && doc->GetFileName() == name) {
        doc->Activate();
        RefreshCodeExplorer();
        return;
      }
    }
  }
  const int before = EditorCollection->GetEditorCount();
  const auto doc = EditorCollection->CreateTabSheet(pctrlMain);
  // A document returned without the count growing is not a new one, and loading the file into it
  // would replace what it holds.
  if (!doc || EditorCollection->GetEditorCount() == before) return;
  doc->OpenFile(name, std::move(bytes));
  doc->UpdateHighlighter();
  // Comes after OpenFile, because the command's state depends on the active document's file name.
  UpdateSetAsMainEnabled();
  RefreshCodeExplorer();
}

void TfrmSecMain::ActivateEditor() {
  UpdateMainCaption();
  auto* sheet = qobject_cast<TEditorTabSheet*>(pctrlMain->currentWidget());
  if (!sheet) return;
  const QString hint = sheet->Hint();
  for (int i = EditorCollection->GetEditorCount() - 1; i >= 0; --i) {
    const auto doc = EditorCollection->GetEditor(i);
    if (!doc || !document_matches_hint(doc->GetFileName(), hint)) continue;
    // The caret is read before Activate and put back after it, so that activation does not move
    // it.
    const TBufferCoord pos = doc->GetCaretPos();
    doc->Activate();
    doc->SetCaretPos(pos);
    // With no tab highlighted, the document being activated becomes the main file. SetMainJALFile
    // also stores the path, so merely changing tabs can write the settings.
    if (!HasMainJALFile()) {
      SetMainJALFile(hint);
      UpdateSetAsMainEnabled();
    }
  }
}

QString TfrmSecMain::GetMainJALFIle() const {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i); s && s->Highlighted()) return s->Hint();
  return {};
}

// Not the same as testing GetMainJALFIle() for empty: a highlighted tab whose hint is empty counts
// here.
bool TfrmSecMain::HasMainJALFile() const {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i); s && s->Highlighted()) return true;
  return false;
}

void TfrmSecMain::ClearMainJALFile() {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i)) s->SetHighlighted(false);
}

// All marks are cleared before one is set, so at most one tab is highlighted. A path that no tab
// has leaves none highlighted and the stored setting unchanged.
void TfrmSecMain::SetMainJALFile(const QString& path) {
  ClearMainJALFile();
  for (int i = 0; i < SheetCount(); ++i) {
    TEditorTabSheet* s = Sheet(i);
    if (!s || s->Hint() != path) continue;
    s->SetHighlighted(true);
    reported(this, [&] { storage_.WriteString(main_section(), keys::LastOpenFile, path); });
    return;
  }
}

void TfrmSecMain::UpdateSetAsMainEnabled() {
  acnSetAsMain->setEnabled(set_as_main_enabled(ActiveEditor != nullptr,
                                               ActiveEditor ? ActiveEditor->GetFileName() : QString(),
                                               GetMainJALFIle()));
}

bool TfrmSecMain::IsFileInTab(const QString& path) const {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i); s && s->Hint() == path) return true;
  return false;
}

bool TfrmSecMain::AnyDocumentModified() const {
  for (int i = 0; i < EditorCollection->GetEditorCount(); ++i)
    if (const auto doc = EditorCollection->GetEditor(i); doc && doc->GetModified()) return true;
  return false;
}

QString TfrmSecMain::GetFullJALFilename(const QString& reference_file, const QString& name) const {
  // The leading :: picks the free function; the bare name would mean this member.
  return ::GetFullJALFilename(storage_.file_name(), reference_file, name);
}

void TfrmSecMain::WMOpenIncludeFile(const QString& file_name) {
  if (shut_down_) return;
  ActivateEditor();
  if (!ActiveEditor) return;
  // Only the last part of the path is searched for a dot: "delay" and "lib.d/delay" get ".jal"
  // added, "delay.inc" stays as it is.
  const QString name = QFileInfo(file_name).fileName().contains(QLatin1Char('.')) ? file_name : file_name + ".jal";
  // The search starts from the main file, while a click on an include in the code explorer starts
  // from the active document.
  const QString full = GetFullJALFilename(GetMainJALFIle(), name);
  if (!full.isEmpty() && QFileInfo::exists(full)) DoOpenFile(full);
}

void TfrmSecMain::OpenRecentItem(const QString& caption) {
  const QString file = TRecentFiles::file_of_caption(caption);
  if (QFileInfo::exists(file)) DoOpenFile(file);
}

void TfrmSecMain::FileOpen() {
  QString folder;
  if (ActiveEditor && !ActiveEditor->GetFileName().isEmpty())
    folder = QFileInfo(ActiveEditor->GetFileName()).absolutePath();
  for (const QString& f : Commands->AskOpenFileNames(folder))
    if (QFileInfo::exists(f)) DoOpenFile(f);
}

void TfrmSecMain::FileCloseAll() {
  // Read before anything closes, since the main file is known only through its tab.
  const QString main_file = GetMainJALFIle();
  // Runs from the end, so that a document leaving the list does not shift those still to be
  // visited.
  for (int i = EditorCollection->GetEditorCount() - 1; i >= 1; --i)
    if (const auto doc = EditorCollection->GetEditor(i); doc && doc->GetFileName() != main_file) doc->Close();
  if (EditorCollection->GetEditorCount() == 1) EditorCollection->GetEditor(0)->Close();
}
