#include "project_manager.h"

#include "qt/window_fit.h"
#include "sim_file.h"
#include "base/ini.h"
#include "base/numbers.h"
#include "base/paths.h"
#include "guarded.h"
#include "main_window.h"
#include "pin_levels.h"
#include "settings_file.h"
#include "qt/message_box.h"
#include "qt_host.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const char* const section = "Project Manager";
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// A tool window of the main window: the desktop keeps it above the main
// window, which the first start brings to the front.
Tform_include_tree::Tform_include_tree(TForm_Benchora& main_window)
    : QWidget(&main_window, Qt::Tool), main_(main_window) {
  setObjectName("form_include_tree");
  setWindowTitle("Benchora ProjectManager");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pagecontrol = new QTabWidget(this);
  pagecontrol->setObjectName("pagecontrol");
  layout->addWidget(pagecontrol);

  lb_mainfiles = new QListWidget;
  lb_mainfiles->setObjectName("lb_mainfiles");
  // Entries are reordered by dragging one onto another.
  lb_mainfiles->setDragDropMode(QAbstractItemView::InternalMove);
  lb_mainfiles->setDefaultDropAction(Qt::MoveAction);
  lb_mainfiles->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* group_page = new QWidget;
  group_page->setObjectName("tab_ProjectGroup");
  (new QVBoxLayout(group_page))->addWidget(lb_mainfiles);
  pagecontrol->addTab(group_page, "ProjectGroup");

  TreeView_execute = new QTreeWidget;
  TreeView_execute->setObjectName("TreeView_execute");
  TreeView_execute->setHeaderHidden(true);
  TreeView_execute->setContextMenuPolicy(Qt::CustomContextMenu);
  TreeView_execute->installEventFilter(this);
  auto* exe_page = new QWidget;
  exe_page->setObjectName("tab_EXE");
  (new QVBoxLayout(exe_page))->addWidget(TreeView_execute);
  pagecontrol->addTab(exe_page, "Exe");

  TreeView_available = new QTreeWidget;
  TreeView_available->setObjectName("TreeView_available");
  TreeView_available->setHeaderHidden(true);
  TreeView_available->setToolTip("ENTER or RM to create");
  TreeView_available->setContextMenuPolicy(Qt::CustomContextMenu);
  TreeView_available->installEventFilter(this);
  Memo1 = new QPlainTextEdit;
  Memo1->setObjectName("Memo1");
  auto* avail_page = new QWidget;
  avail_page->setObjectName("tab_procedures");
  auto* avail_layout = new QVBoxLayout(avail_page);
  avail_layout->addWidget(TreeView_available, 2);
  avail_layout->addWidget(Memo1, 1);
  pagecontrol->addTab(avail_page, "Avail");
  pagecontrol->setCurrentIndex(1);

  connect(lb_mainfiles, &QListWidget::itemDoubleClicked, this, [this] { run_guarded([&] { open_selected(); }); });
  connect(lb_mainfiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction("Open", this, [this] { run_guarded([&] { open_selected(); }); });
    menu.addAction("Add Existing", this, [this] { run_guarded([&] { add_existing(); }); });
    menu.addAction("Add Existing + Open", this, [this] { main_.knop_newClick(); });
    menu.addAction("Add New + Open", this, [this] { main_.knop_newClick(); });
    menu.addAction("Delete", this, [this] { delete_selected_entry(); });
    menu.exec(lb_mainfiles->viewport()->mapToGlobal(at));
  });
  connect(TreeView_execute, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QMenu* move = menu.addMenu("MoveTo ...");
    move->addAction("Static");
    move->addAction("Fast");
    move->addAction("Slow");
    move->setEnabled(false);
    QAction* del = menu.addAction("Delete", this, [this] { run_guarded([&] { delete_selected_device(); }); });
    QTreeWidgetItem* item = TreeView_execute->currentItem();
    del->setEnabled(item && item->parent() && !item->parent()->parent());
    menu.exec(TreeView_execute->viewport()->mapToGlobal(at));
  });
  connect(TreeView_available, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction("Insert", this, [this] { run_guarded([&] { insert_selected(); }); });
    menu.exec(TreeView_available->viewport()->mapToGlobal(at));
  });
  connect(TreeView_available, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
            run_guarded([&] { catalogue_selection_changed(current); });
          });

  const base::Tini_document doc = base::Tini_file(main_.settings_path().toStdString()).load();
  pqt::place_window(*this,
                    QRect(int(doc.read_integer(section, "left", 20)), int(doc.read_integer(section, "top", 146)),
                          int(doc.read_integer(section, "width", 220)), int(doc.read_integer(section, "height", 420))));
  old_itemindex_ = doc.read_integer(section, "old_itemindex", -1);
}

Tform_include_tree::~Tform_include_tree() {
  run_guarded([&] {
    save_note();
    const QRect g = geometry();
    base::Tini_file(main_.settings_path().toStdString()).update([&](base::Tini_document& doc) {
      doc.write_integer(section, "left", g.left());
      doc.write_integer(section, "top", g.top());
      doc.write_integer(section, "width", g.width());
      doc.write_integer(section, "height", g.height());
      doc.write_integer(section, "old_itemindex", old_itemindex_);
    });
  });
}

std::vector<std::string> Tform_include_tree::files() const {
  std::vector<std::string> out;
  for (int i = 0; i < lb_mainfiles->count(); ++i) out.push_back(lb_mainfiles->item(i)->text().toStdString());
  return out;
}

void Tform_include_tree::set_files(const std::vector<std::string>& files) {
  lb_mainfiles->clear();
  for (const std::string& f : files) lb_mainfiles->addItem(qs(f));
}

void Tform_include_tree::add_or_select(const std::string& entry) {
  // Stored entries may use "\" between folders.
  const QString wanted = qs(base::to_slashes(entry));
  for (int i = 0; i < lb_mainfiles->count(); ++i) {
    if (QString(lb_mainfiles->item(i)->text()).replace('\\', '/') == wanted) {
      lb_mainfiles->setCurrentRow(i);
      return;
    }
  }
  lb_mainfiles->addItem(qs(entry));
  lb_mainfiles->setCurrentRow(lb_mainfiles->count() - 1);
}

void Tform_include_tree::set_short_names(bool on) {
  pagecontrol->setTabText(2, on ? "Avail" : "Available");
  pagecontrol->setTabText(1, on ? "Exe" : "Execute");
  pagecontrol->setTabText(0, on ? "PJG" : "ProjectGroup");
}

void Tform_include_tree::open_selected() {
  QListWidgetItem* item = lb_mainfiles->currentItem();
  if (!item) return;
  main_.open_file(qs(absolute_path(item->text().toStdString())));
}

void Tform_include_tree::add_existing() {
  QString chosen;
  if (Tqt_host::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer("Add Existing");
    if (!a.confirmed) return;
    chosen = a.text;
  } else {
    QFileDialog dialog(this, "Add Existing", QString::fromStdString(app_directory));
    dialog.setNameFilter("Simulation Files (*.jss);;All Files (*.*)");
    dialog.setDefaultSuffix("jss");
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    chosen = dialog.selectedFiles().front();
  }
  if (!file_name_fits_settings(chosen.toStdString())) return;
  add_or_select(relative_path(chosen.toStdString()));
}

void Tform_include_tree::delete_selected_entry() {
  const int row = lb_mainfiles->currentRow();
  if (row >= 0) delete lb_mainfiles->takeItem(row);
}

void Tform_include_tree::delete_selected_device() {
  QTreeWidgetItem* item = TreeView_execute->currentItem();
  if (!item || !item->parent() || item->parent()->parent()) return;
  const std::string text = item->text(0).toStdString();
  const int index = item->data(0, Qt::UserRole).toInt();
  if (host().ask("Delete Device " + text + "\nAre you sure ?", false, Tanswer::yes) == Tanswer::yes)
    main_.request_delete_device(index);
}

void Tform_include_tree::insert_selected() {
  QTreeWidgetItem* item = TreeView_available->currentItem();
  if (!item) return;
  const std::string name = item->text(0).toStdString();
  for (const auto& [entry, value] : main_.catalogue().type_definitions) {
    if (!base::same_text_nocase(entry, name)) continue;
    if (value.empty()) return;
    main_.insert_device(int32_t(base::str_to_int32_def(value, 0)));
    return;
  }
}

void Tform_include_tree::save_note() {
  if (Memo1->document()->isModified() && !note_file_.isEmpty()) {
    QString text = Memo1->toPlainText();
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    try {
      base::write_file_atomic(note_file_.toStdString(), text.toUtf8().toStdString());
    } catch (const std::exception& e) {
      host().show_message("The note \"" + note_file_.toStdString() + "\" could not be written:\n" + e.what());
    }
  }
  Memo1->clear();
  Memo1->document()->setModified(false);
}

void Tform_include_tree::catalogue_selection_changed(QTreeWidgetItem* current) {
  save_note();
  note_file_.clear();
  if (!current || current->text(0).isEmpty()) return;
  // Entry names come from the catalogue file: one with a folder step would
  // put its note outside the program folder, so it has none.
  if (current->text(0).contains('/')) return;
  // Written among the user's files; read from there, or from the program
  // folder while the user has written none.
  note_file_ = qs(user_directory()) + current->text(0) + ".txt";
  const std::string shown_note = user_file(current->text(0).toStdString() + ".txt");
  std::string error;
  if (const auto note = base::read_file(shown_note, &error)) {
    QString text = QString::fromUtf8(note->data(), qsizetype(note->size()));
    if (text.endsWith('\n')) text.chop(1);
    Memo1->setPlainText(text);
  } else if (QFileInfo::exists(qs(shown_note))) {
    host().show_message("The note \"" + shown_note + "\" could not be read:\n" + error);
  }
  Memo1->document()->setModified(false);
}

bool Tform_include_tree::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == TreeView_execute && key->key() == Qt::Key_Delete) {
      run_guarded([&] { delete_selected_device(); });
      return true;
    }
    // Enter in the catalogue does nothing (a device is made by Insert).
    if (watched == TreeView_available && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Tform_include_tree::closeEvent(QCloseEvent* event) {
  // The program's end closes it for good; the user's close only hides it.
  if (closing_down) return QWidget::closeEvent(event);
  event->ignore();
  hide();
  main_.project_overview_closed();
}
