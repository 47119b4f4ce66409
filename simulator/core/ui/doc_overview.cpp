#include "doc_overview.h"

#include "base/ini.h"
#include "base/paths.h"
#include "datasheets.h"
#include "guarded.h"
#include "host.h"
#include "pin_levels.h"
#include "qt/message_box.h"
#include "qt_host.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QPointer<TForm_doc_overview> current_overview;

// Items sort by their whole text without regard to case.
class Tsorted_item : public QListWidgetItem {
public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& other) const override {
    return text().compare(other.text(), Qt::CaseInsensitive) < 0;
  }
};

class Tcolumn_delegate : public QStyledItemDelegate {
public:
  explicit Tcolumn_delegate(Tcolumnedlistbox* box) : QStyledItemDelegate(box), box_(box) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const std::string text = index.data().toString().toStdString();
    for (const Tcolumn_text& c : item_columns(text, box_->stops())) {
      QRect clip(r.left() + c.left, r.top(), (c.right < 0 ? r.right() + 1 : r.left() + c.right) - (r.left() + c.left),
                 r.height());
      painter->save();
      painter->setClipRect(clip);
      painter->drawText(clip, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(c.text));
      painter->restore();
    }
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
  }

private:
  Tcolumnedlistbox* box_;
};

std::string with_slash(std::string s) { return s.empty() || s.back() == '/' ? s : s + '/'; }

}  // namespace

Tcolumnedlistbox::Tcolumnedlistbox(QWidget* owner) : QListWidget(owner) {
  setItemDelegate(new Tcolumn_delegate(this));
  setUniformItemSizes(true);
}

QString Tcolumnedlistbox::TabStops() const { return QString::fromStdString(format_tab_stops(stops_)); }

void Tcolumnedlistbox::setTabStops(const QString& text) {
  try {
    parse_tab_stops(text.toStdString(), stops_);
  } catch (...) {
    viewport()->update();
    throw;
  }
  if (!text.isEmpty()) viewport()->update();
}

void Tcolumnedlistbox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (currentRow() != last_index_) {
    last_index_ = currentRow();
    if (OnChange) OnChange();
  }
}

TForm_doc_overview::TForm_doc_overview(const QString& settings_path, const std::string& sheet_folder, QWidget* parent)
    : QDialog(parent), settings_path_(settings_path) {
  setObjectName("Form_doc_overview");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(449, 282);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
  HeaderControl1->setObjectName("HeaderControl1");
  auto* sections = new QStandardItemModel(0, 2, HeaderControl1);
  sections->setHorizontalHeaderLabels({"Description", "Filename"});
  HeaderControl1->setModel(sections);
  HeaderControl1->setSectionsMovable(false);
  HeaderControl1->setStretchLastSection(false);
  HeaderControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  HeaderControl1->setFixedHeight(HeaderControl1->fontMetrics().height() + 8);
  HeaderControl1->resizeSection(0, 50);
  HeaderControl1->resizeSection(1, 100);
  layout->addWidget(HeaderControl1);
  clbox_files = new Tcolumnedlistbox(this);
  clbox_files->setObjectName("clbox_files");
  clbox_files->setSortingEnabled(true);
  layout->addWidget(clbox_files, 1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(6, 6, 6, 6);
  auto* edit = new QPushButton("Edit", this);
  edit->setObjectName("knop_edit");
  auto* view = new QPushButton("View", this);
  view->setObjectName("knop_view");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("knop_close");
  bottom->addWidget(edit);
  bottom->addWidget(view);
  bottom->addStretch();
  bottom->addWidget(close);
  layout->addLayout(bottom);
  connect(edit, &QPushButton::clicked, this, [this] { run_guarded([&] { knop_editClick(); }); });
  connect(view, &QPushButton::clicked, this, [this] { run_guarded([&] { knop_viewClick(); }); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(clbox_files, &QListWidget::itemDoubleClicked, this, [this] { run_guarded([&] { knop_viewClick(); }); });
  clbox_files->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right-button press edits the item under the mouse.
  connect(clbox_files, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QListWidgetItem* item = clbox_files->itemAt(at)) clbox_files->setCurrentItem(item);
    run_guarded([&] { knop_editClick(); });
  });
  connect(HeaderControl1, &QHeaderView::sectionResized, this, [this](int section, int, int) {
    if (section == 0) run_guarded([&] { HeaderControl1SectionResize(); });
  });

  const base::Tini_document settings = base::Tini_file(settings_path_.toStdString()).load();
  HeaderControl1->resizeSection(0, datasheet_display_width(settings));
  sheet_folder_ = with_slash(absolute_path(base::folder_of(sheet_folder)));
  for (const std::string& item : datasheet_items(sheet_folder_, settings))
    clbox_files->addItem(new Tsorted_item(QString::fromStdString(item)));
  // An empty list says why, and where the folder is set.
  Label_empty = new QLabel(this);
  Label_empty->setObjectName("Label_empty");
  Label_empty->setWordWrap(true);
  Label_empty->setContentsMargins(6, 6, 6, 0);
  const QString folder = QString::fromStdString(sheet_folder_);
  const QString where =
      " The folder is set under File > Settings General ..., page Addresses, \"Datasheet Directory\".";
  if (!QFileInfo(folder).isDir())
    Label_empty->setText("No datasheet folder: \"" + folder + "\" does not exist." + where);
  else Label_empty->setText("No datasheets (.htm, .html or .pdf files) in \"" + folder + "\"." + where);
  Label_empty->setVisible(clbox_files->count() == 0);
  layout->insertWidget(layout->indexOf(clbox_files) + 1, Label_empty);
  HeaderControl1SectionResize();
}

void TForm_doc_overview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  HeaderControl1SectionResize();
}

void TForm_doc_overview::HeaderControl1SectionResize() {
  const int n = HeaderControl1->count();
  int others = 0;
  for (int s = 0; s + 1 < n; ++s) others += HeaderControl1->sectionSize(s);
  {
    const QSignalBlocker block(HeaderControl1);
    HeaderControl1->resizeSection(n - 1, std::max(0, HeaderControl1->width() - others));
  }
  // One stop at each section's left edge and one at the last one's right.
  QStringList stops;
  int x = 2;
  stops << QString::number(x);
  for (int s = 0; s < n; ++s) {
    x += HeaderControl1->sectionSize(s);
    stops << QString::number(x);
  }
  clbox_files->setTabStops(stops.join(';'));
}

void TForm_doc_overview::knop_viewClick() {
  QListWidgetItem* item = clbox_files->currentItem();
  if (!item) {
    host().show_message("You've to select a document first");
    return;
  }
  const QString text = item->text();
  const QString name = text.mid(text.indexOf('\t') + 1);
  host().open_url(base::file_url(sheet_folder_ + name.toStdString()));
}

void TForm_doc_overview::knop_editClick() {
  QListWidgetItem* item = clbox_files->currentItem();
  if (!item) {
    host().show_message("You've to select a document first");
    return;
  }
  QString text = item->text();
  if (!edit_datasheet_description(text, this)) return;
  item->setText(text);
  clbox_files->sortItems();
}

void TForm_doc_overview::done(int result) {
  if (!closed_) {
    closed_ = true;
    run_guarded([&] {
      std::vector<std::string> items;
      for (int i = 0; i < clbox_files->count(); ++i) items.push_back(clbox_files->item(i)->text().toStdString());
      const int32_t width = HeaderControl1->sectionSize(0);
      base::Tini_file(settings_path_.toStdString()).update([&](base::Tini_document& doc) {
        write_datasheet_descriptions(doc, width, items);
      });
    });
  }
  QDialog::done(result);
}

TForm_doc_overview* shown_doc_overview() { return current_overview.data(); }

bool show_datasheets_overview(QString& folder, const QString& settings_path, const std::string& sheet_folder,
                              QWidget* parent) {
  TForm_doc_overview dialog(settings_path, sheet_folder, parent);
  dialog.folder = folder;
  dialog.setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                        ", Datasheets Overview");
  if (parent) dialog.move(parent->geometry().center() - dialog.rect().center());
  current_overview = &dialog;
  int result;
  if (Tqt_host::noninteractive()) {
    // Nobody can answer: the dialog shows and closes as "Close" would.
    dialog.show();
    QCoreApplication::processEvents();
    dialog.done(QDialog::Accepted);
    result = dialog.result();
  } else {
    result = dialog.exec();
  }
  current_overview = nullptr;
  if (result != QDialog::Accepted) return false;
  folder = dialog.folder;
  return true;
}

bool edit_datasheet_description(QString& item, QWidget* parent) {
  const int tab = item.indexOf('\t');
  const QString description = tab < 0 ? item : item.left(tab);
  const QString file = tab < 0 ? QString() : item.mid(tab + 1);
  QString chosen;
  if (Tqt_host::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer("Corvix,  Edit datasheet description");
    if (!a.confirmed) return false;
    chosen = a.text;
  } else {
    QDialog dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setObjectName("Form_edit_datasheet");
    dialog.setWindowTitle("Corvix,  Edit datasheet description");
    dialog.resize(333, 165);
    QFont font("Arial");
    font.setPointSize(8);
    dialog.setFont(font);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Datasheet", &dialog));
    auto* name = new QLineEdit(file, &dialog);
    name->setObjectName("Edit_filename");
    name->setReadOnly(true);
    layout->addWidget(name);
    layout->addWidget(new QLabel("Description", &dialog));
    auto* edit = new QLineEdit(description, &dialog);
    edit->setObjectName("Edit_description");
    layout->addWidget(edit);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("knop_ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", &dialog);
    cancel->setObjectName("knop_cancel");
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (parent) dialog.move(parent->geometry().center() - dialog.rect().center());
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted) return false;
    chosen = edit->text();
  }
  // A tab (pasted in) would part the item at the wrong place: the
  // description would be stored under a file name that does not exist.
  item = chosen.replace('\t', ' ') + "\t" + file;
  return true;
}
