// The main window's file commands: new, open, save and save as, the question
// before the changes to a file read only in part are lost, and the caption
// and project entry of the file in use.
#include "main_window.h"

#include "base/paths.h"
#include "main_window_shared.h"
#include "pin_levels.h"
#include "project_manager.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Lets the user pick a file name and passes it to the session, which does the reading and writing.
// Both choosers give up without a dialog when the host is noninteractive, and a cancelled choice
// leaves the circuit and its file alone. The slots run inside guarded(), while
// ask_before_losing_changes() has no guard of its own, so an exception there reaches its caller.
// Once a file has a name, file_named() shows it in the caption and records it in the project.
const char* const caption_prefix = "Benchora (V0.8)  ";
const char* const open_filters = "Simulation Files (*.jss);;All files (*.*)";

}  // namespace

void TForm_Benchora::file_named(const std::string& file) {
  setWindowTitle(caption_prefix + qs(base::file_name_of(file)));
  const std::string stored = relative_path(file);
  // With a project manager the entry is left to it; the list in the settings is edited here only
  // when there is none.
  if (project_manager_) {
    project_manager_->add_or_select(stored);
    return;
  }
  // Stored entries may use "\" between folders.
  for (const std::string& entry : settings_.simulation_files)
    if (base::to_slashes(entry) == stored) return;
  // Reached only when no entry matches, so naming a file again adds no duplicate: a stored
  // "demo\a.jss" already matches "demo/a.jss". The comparison is case-sensitive.
  settings_.simulation_files.push_back(stored);
}

void TForm_Benchora::open_file(const QString& name) {
  guarded([&] { session_.open_file(name.toStdString()); });
}

void TForm_Benchora::choose_and_open(const QString& name) {
  if (Tqt_host::noninteractive()) return;
  const QString current = qs(session_.current_file);
  QFileDialog dialog(this, "Open", current.isEmpty() ? program_folder() : QFileInfo(current).absolutePath());
  dialog.setObjectName("OpenDialog1");
  dialog.setNameFilter(open_filters);
  // New and Open share this dialog, and AnyFile also accepts a name that does not exist yet;
  // ExistingFile would refuse the name of a new circuit.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A name typed without an extension gets this one: "demo" becomes "demo.jss".
  dialog.setDefaultSuffix("jss");
  if (!name.isEmpty()) dialog.selectFile(QFileInfo(name).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  open_file(dialog.selectedFiles().front());
}

void TForm_Benchora::knop_newClick() {
  // The empty name is the only difference from Open: no file is preselected.
  guarded([&] { choose_and_open(QString()); });
}
void TForm_Benchora::knop_openClick() {
  guarded([&] { choose_and_open(qs(session_.current_file)); });
}
void TForm_Benchora::knop_saveClick() {
  guarded([&] { session_.save_simulation(true); });
}

// An empty result also stands for a noninteractive host, so callers must test it before they save.
QString TForm_Benchora::choose_save_name() {
  if (Tqt_host::noninteractive()) return {};
  const QString current = qs(session_.current_file);
  QFileDialog dialog(this, "Save Current File",
                     current.isEmpty() ? program_folder() : QFileInfo(current).absolutePath());
  dialog.setObjectName("SaveDialog1");
  dialog.setNameFilter("Simulation Files (*.jss);;All files (*)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("jss");
  if (!current.isEmpty()) dialog.selectFile(QFileInfo(current).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void TForm_Benchora::SaveAs1Click() {
  guarded([&] {
    const QString name = choose_save_name();
    if (!name.isEmpty()) session_.save_as(name.toStdString());
  });
}

void TForm_Benchora::ask_before_losing_changes() {
  // Asks again until the session reports no unsaved changes, so a cancelled Save As or a save that
  // leaves changes behind brings the box back. Only Discard leaves the loop with changes pending.
  while (session_.unsaved_changes() && !Tqt_host::noninteractive()) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    "The simulation file \"" + qs(session_.current_file) +
                        "\" was not read as a whole and is not rewritten automatically; the circuit has changed "
                        "since.\nSave it under another name, overwrite the file with the circuit as it is now, or "
                        "discard the changes?",
                    QMessageBox::Save | QMessageBox::Discard, this);
    box.setObjectName("Box_read_in_part");
    box.button(QMessageBox::Save)->setText("Save As...");
    // An added button has no standard-button value, so its pointer is kept and compared with
    // clickedButton() below.
    QPushButton* overwrite = box.addButton("Overwrite", QMessageBox::DestructiveRole);
    // Escape or closing the box counts as Discard, which ends the loop without saving.
    box.setEscapeButton(QMessageBox::Discard);
    box.setDefaultButton(QMessageBox::Save);
    box.exec();
    if (box.clickedButton() == overwrite) {
      session_.save_simulation(true);
    } else if (box.clickedButton() == box.button(QMessageBox::Save)) {
      const QString name = choose_save_name();
      if (!name.isEmpty()) session_.save_as(name.toStdString());
    } else {
      return;
    }
  }
}
