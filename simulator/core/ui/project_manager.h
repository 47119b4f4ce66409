#pragma once
// The project manager: the project group (simulation files to open), the
// devices of the circuit by speed class (where one is deleted) and the
// device catalogue (where one is created, with a note per entry). Lives
// until the program ends; closing it only hides it. The main window is
// borrowed.

#include <QWidget>

#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TForm_Benchora;

class Tform_include_tree : public QWidget {
  Q_OBJECT
public:
  explicit Tform_include_tree(TForm_Benchora& main_window);
  ~Tform_include_tree() override;

  // The project group entries as stored (relative to the program folder).
  std::vector<std::string> files() const;
  void set_files(const std::vector<std::string>& files);
  // Adds an entry, or selects it when the list has it already.
  void add_or_select(const std::string& entry);

  void set_short_names(bool on);

  // The commands of the pop-up menus.
  void open_selected();
  void add_existing();
  void delete_selected_entry();
  void delete_selected_device();
  void insert_selected();

  // The note file of the selected catalogue entry ("" when none).
  const QString& note_file() const { return note_file_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void catalogue_selection_changed(QTreeWidgetItem* current);
  void save_note();

  TForm_Benchora& main_;
  QTabWidget* pagecontrol = nullptr;
  QListWidget* lb_mainfiles = nullptr;
  QTreeWidget* TreeView_execute = nullptr;
  QTreeWidget* TreeView_available = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QString note_file_;
  int64_t old_itemindex_ = -1;
};
