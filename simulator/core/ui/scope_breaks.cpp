// The "BreakPoints" page of the scope window and the list of break sets
// on the chart's page.
#include "scope_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The condition cell edits through its mask; every keystroke reaches the
// grid at once, so that leaving the page or the tab never loses an edit.
class Tcondition_delegate : public QStyledItemDelegate {
public:
  Tcondition_delegate(TForm_scope& form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    const int n = index.row();
    if (n >= 0 && n < form_.scope().table.count)
      edit->setInputMask(TForm_scope::condition_mask(form_.scope().table.records[size_t(n)]));
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit] { emit const_cast<Tcondition_delegate*>(this)->commitData(edit); });
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The shown text keeps the blanks of unfilled places: they free their bits.
    model->setData(index, static_cast<QLineEdit*>(editor)->displayText());
  }

private:
  TForm_scope& form_;
};

// The enabled list marks the sets that fired: yellow, or red when inverted.
class Tbreak_list_delegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    o.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(p, o, index);
    const int mark = index.data(Qt::UserRole).toInt();
    if (mark == 0 || index.data(Qt::CheckStateRole).toInt() != Qt::Checked) return;
    // The bar stands just before the caption, from 5 pixels left of the
    // text area to 1 pixel into it.
    QStyleOptionViewItem text_option = option;
    initStyleOption(&text_option, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int left = style->subElementRect(QStyle::SE_ItemViewItemText, &text_option, option.widget).left();
    const QRect r = option.rect;
    p->fillRect(QRect(QPoint(left - 5, r.top() + 1), QPoint(left + 1, r.bottom() - 2)),
                mark == 2 ? QColor(255, 0, 0) : QColor(255, 255, 0));
  }
};

}  // namespace

QAbstractItemDelegate* TForm_scope::break_list_delegate(QObject* parent) { return new Tbreak_list_delegate(parent); }

void TForm_scope::build_breakpoint_page(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  Tabs_breakpoints = new QTabBar(page);
  Tabs_breakpoints->setObjectName("Tabs_breakpoints");
  connect(Tabs_breakpoints, &QTabBar::currentChanged, this, [this](int i) { tab_changed(i); });
  layout->addWidget(Tabs_breakpoints);
  sg_breakpoints = new QTableWidget(0, 2, page);
  sg_breakpoints->setObjectName("sg_breakpoints");
  sg_breakpoints->setHorizontalHeaderLabels({"Connection", "Breakpoint Condition"});
  sg_breakpoints->verticalHeader()->setDefaultSectionSize(16);
  sg_breakpoints->verticalHeader()->hide();
  sg_breakpoints->horizontalHeader()->setStretchLastSection(true);
  sg_breakpoints->setItemDelegateForColumn(1, new Tcondition_delegate(*this, sg_breakpoints));
  sg_breakpoints->setEditTriggers(QAbstractItemView::AllEditTriggers);
  layout->addWidget(sg_breakpoints, 1);
  cb_breakpoint_toggle = new QCheckBox("Toggle invert-breakpoint", page);
  cb_breakpoint_toggle->setObjectName("cb_breakpoint_toggle");
  cb_breakpoint_interrupt = new QCheckBox("Breakpoint on Interrupt", page);
  cb_breakpoint_interrupt->setObjectName("cb_breakpoint_interrupt");
  cb_breakpoint_interrupt->setEnabled(false);
  layout->addWidget(cb_breakpoint_toggle);
  layout->addWidget(cb_breakpoint_interrupt);
  auto* form = new QFormLayout;
  Edit_compression_sampling = new QLineEdit("1003", page);
  Edit_compression_sampling->setObjectName("Edit_compression_sampling");
  Edit_posttrigger = new QLineEdit("1003", page);
  Edit_posttrigger->setObjectName("Edit_posttrigger");
  form->addRow("Display Compression during Sampling", Edit_compression_sampling);
  form->addRow("Posttriggering", Edit_posttrigger);
  connect(Edit_compression_sampling, &QLineEdit::returnPressed, this, [this] {
    scope_.table.edit_compression_sampling = Edit_compression_sampling->text().toStdString();
    scope_.commit_compression();
  });
  connect(Edit_posttrigger, &QLineEdit::returnPressed, this, [this] {
    scope_.table.edit_posttrigger = Edit_posttrigger->text().toStdString();
    scope_.commit_posttrigger();
  });
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton("Add", page);
  add->setObjectName("knop_add");
  auto* del = new QPushButton("Delete", page);
  del->setObjectName("knop_delete");
  connect(add, &QPushButton::clicked, this, &TForm_scope::knop_addClick);
  connect(del, &QPushButton::clicked, this, &TForm_scope::knop_deleteClick);
  buttons->addWidget(add);
  buttons->addWidget(del);
  buttons->addStretch();
  layout->addLayout(buttons);
}

// Break sets

QString TForm_scope::condition_mask(const tsignals& s) {
  QString m;
  switch (s.k) {
    case signal_kind_pin: m = ">A"; break;
    case signal_kind_register:
    case signal_kind_eeprom: m = ">AAAA  AAAA"; break;
    case signal_kind_stack: m = ">AAAA"; break;
    case signal_kind_mcu: {
      const int q = s.bitsize / 4, r = s.bitsize % 4;
      m = ">" + QString(r, 'A');
      if (r > 0) m += "  ";
      QStringList groups;
      if (q >= 1 && q <= 4)
        for (int i = 0; i < q; ++i) groups << "AAAA";
      m += groups.join("  ");
      break;
    }
    default: return QString();
  }
  // Qt's mask letter for "a letter or digit" is N; unfilled places show "_".
  m.replace('A', 'N');
  return m + ";_";
}

void TForm_scope::fill_breakpoint_grid() {
  {
    const QSignalBlocker block(Tabs_breakpoints);
    while (Tabs_breakpoints->count() < scope_.table.break_count)
      Tabs_breakpoints->addTab(QString::number(Tabs_breakpoints->count() + 1));
    while (Tabs_breakpoints->count() > scope_.table.break_count)
      Tabs_breakpoints->removeTab(Tabs_breakpoints->count() - 1);
    for (int i = 0; i < Tabs_breakpoints->count(); ++i) Tabs_breakpoints->setTabText(i, QString::number(i + 1));
  }
  const QSignalBlocker block(sg_breakpoints);
  sg_breakpoints->setRowCount(scope_.table.count);
  for (int r = 0; r < scope_.table.count; ++r)
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem;
      if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      sg_breakpoints->setItem(r, c, item);
    }
  const int tab = Tabs_breakpoints->currentIndex();
  grid_set_ = tab >= 0 ? tab + 1 : 0;
  if (grid_set_ == 0) return;
  for (int r = 0; r < scope_.table.count; ++r) {
    sg_breakpoints->item(r, 0)->setText(QString::fromStdString(scope_.table.section_text(r + 1)));
    sg_breakpoints->item(r, 1)->setText(
        QString::fromStdString(scope_.table.records[size_t(r)].break_conditions[size_t(grid_set_ - 1)]));
  }
  cb_breakpoint_toggle->setChecked(scope_.table.sets[size_t(grid_set_ - 1)].invert);
}

void TForm_scope::commit_grid_set() {
  if (grid_set_ < 1 || grid_set_ > scope_.table.break_count) return;
  for (int r = 0; r < scope_.table.count && r < sg_breakpoints->rowCount(); ++r)
    if (QTableWidgetItem* item = sg_breakpoints->item(r, 1))
      scope_.table.records[size_t(r)].break_conditions[size_t(grid_set_ - 1)] = item->text().toStdString();
  scope_.table.sets[size_t(grid_set_ - 1)].invert = cb_breakpoint_toggle->isChecked();
}

void TForm_scope::commit_breakpoint_grid() {
  commit_grid_set();
  scope_.table.edit_compression_sampling = Edit_compression_sampling->text().toStdString();
  scope_.table.edit_posttrigger = Edit_posttrigger->text().toStdString();
}

void TForm_scope::parse_break_conditions() {
  scope_.table.parse_break_conditions();
  fill_break_list();
}

void TForm_scope::fill_break_list() {
  filling_list_ = true;
  clb_break_enabled->clear();
  for (int32_t n = 1; n <= scope_.table.break_count; ++n) {
    auto* item = new QListWidgetItem(QString::fromStdString(scope_.table.set_caption(n)), clb_break_enabled);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(scope_.table.sets[size_t(n - 1)].enabled ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, scope_.table.sets[size_t(n - 1)].fired);
  }
  filling_list_ = false;
}

void TForm_scope::clb_break_enabledClickCheck(QListWidgetItem* item) {
  if (filling_list_ || !item) return;
  const int n = clb_break_enabled->row(item) + 1;
  const bool checked = item->checkState() == Qt::Checked;
  if (n >= 1 && n <= scope_.table.break_count && scope_.table.sets[size_t(n - 1)].enabled != checked) {
    scope_.table.set_enabled(n, checked);
    filling_list_ = true;
    item->setText(QString::number(n));
    filling_list_ = false;
  }
  clb_break_enabled->clearSelection();
  Edit_dummy->setFocus();
}

void TForm_scope::page_changed(int index) {
  // A change of page by the user during a run stops it first; the run's own
  // change to the chart page does not.
  if (simulation_running && index != 0) sb_stopClick();
  if (page_ == 1) {
    scope_.commit_breakpoint_grid();
    parse_break_conditions();
  }
  page_ = index;
  if (index == 1) fill_breakpoint_grid();
}

void TForm_scope::tab_changed(int) {
  scope_.commit_breakpoint_grid();
  parse_break_conditions();
  fill_breakpoint_grid();
}

void TForm_scope::knop_addClick() {
  if (scope_.table.break_count >= scope_break_sets) return;
  commit_grid_set();
  scope_.add_break_set();
  {
    const QSignalBlocker block(Tabs_breakpoints);
    Tabs_breakpoints->addTab(QString::number(scope_.table.break_count));
    if (Tabs_breakpoints->count() == 1) Tabs_breakpoints->setCurrentIndex(0);
  }
  fill_breakpoint_grid();
  fill_break_list();
}

void TForm_scope::knop_deleteClick() {
  const int tab = Tabs_breakpoints->currentIndex();
  if (Tabs_breakpoints->count() == 0 || tab < 0) return;
  commit_grid_set();
  if (!scope_.remove_break_set(tab + 1)) return;
  {
    const QSignalBlocker block(Tabs_breakpoints);
    Tabs_breakpoints->removeTab(tab);
    if (Tabs_breakpoints->count() > 0) Tabs_breakpoints->setCurrentIndex(std::min(tab, Tabs_breakpoints->count() - 1));
  }
  fill_breakpoint_grid();
  fill_break_list();
}
