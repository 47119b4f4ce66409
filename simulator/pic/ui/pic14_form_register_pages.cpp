// Tform_PIC14's "Regs" page (the register file and the names of the chosen
// address) and "Stack" page (the stack levels, PC, W, STATUS and the watch
// grid of registers and program variables).
#include "pic14_form.h"

#include "pic14_form_internal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using pic14_form::qs;
using pic14_form::set_tab_width;

// "Regs": the register file and the names of the selected address.
void Tform_PIC14::create_regs_page() {
  auto* regs = new QWidget;
  PageControl1->addTab(regs, "Regs");
  auto* regs_layout = new QVBoxLayout(regs);
  regs_layout->setContentsMargins(0, 0, 0, 0);
  regs_layout->setSpacing(1);
  ListBox_registers = new QListWidget(regs);
  ListBox_registers->setObjectName("ListBox_registers");
  set_tab_width(ListBox_registers, 27);
  regs_layout->addWidget(ListBox_registers, 1);
  // itemClicked comes from the mouse and not from setCurrentRow, so code that selects a row has to
  // call the handler itself, as Combo_registersChange does.
  connect(ListBox_registers, &QListWidget::itemClicked, this, [this] { guarded([&] { ListBox_registersClick(); }); });
  auto* names = new QHBoxLayout;
  // One label per bank: bank b uses bank_labels_[b], though the object names count from 1.
  for (int b = 0; b < 4; ++b) {
    bank_labels_[b] = new QLabel(regs);
    bank_labels_[b]->setObjectName(QString("Label%1").arg(b + 1));
    names->addWidget(bank_labels_[b]);
  }
  regs_layout->addLayout(names);
  Combo_registers = new QComboBox(regs);
  Combo_registers->setObjectName("Combo_registers");
  Combo_registers->setPlaceholderText("Select by Name");
  regs_layout->addWidget(Combo_registers);
  // activated reports a choice by the user only. The setCurrentIndex(-1) calls that bring back the
  // placeholder therefore do not start a lookup.
  connect(Combo_registers, &QComboBox::activated, this, [this](int i) { guarded([&] { Combo_registersChange(i); }); });
}

// "Stack": levels, PC, W, STATUS bits and the watch grid.
void Tform_PIC14::create_stack_page() {
  auto* stack = new QWidget;
  PageControl1->addTab(stack, "Stack");
  auto* stack_layout = new QVBoxLayout(stack);
  stack_layout->setContentsMargins(0, 0, 0, 0);
  stack_layout->setSpacing(1);
  auto* pc_row = new QHBoxLayout;
  edit_pc = new QLineEdit(stack);
  edit_pc->setObjectName("edit_pc");
  edit_pc->setReadOnly(true);
  Edit_accu = new QLineEdit(stack);
  Edit_accu->setObjectName("Edit_accu");
  Edit_accu->setReadOnly(true);
  pc_row->addWidget(edit_pc);
  pc_row->addWidget(Edit_accu);
  stack_layout->addLayout(pc_row);
  Edit_code_at_PC = new QLineEdit(stack);
  Edit_code_at_PC->setObjectName("Edit_code_at_PC");
  Edit_code_at_PC->setReadOnly(true);
  stack_layout->addWidget(Edit_code_at_PC);
  grid_status = new QTableWidget(1, 8, stack);
  grid_status->setObjectName("grid_status");
  // The headings follow the register from bit 7 to bit 0; refresh_stack fills its eight cells in
  // this order, so the two must change together.
  grid_status->setHorizontalHeaderLabels({" IRP", "RP1", "RP0", "-TO", "-PD", "  Z", " DC", "  C"});
  grid_status->verticalHeader()->hide();
  grid_status->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Lets the eight columns shrink to 8 pixels, so the stretched header fits a narrow window.
  grid_status->horizontalHeader()->setMinimumSectionSize(8);
  grid_status->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_status->setFixedHeight(grid_status->horizontalHeader()->sizeHint().height() + grid_status->rowHeight(0) + 4);
  stack_layout->addWidget(grid_status);
  auto* grids = new QHBoxLayout;
  grid_stack = new QTableWidget(8, 2, stack);
  grid_stack->setObjectName("grid_stack");
  grid_stack->horizontalHeader()->hide();
  grid_stack->verticalHeader()->hide();
  grid_stack->horizontalHeader()->setStretchLastSection(true);
  grid_stack->setColumnWidth(0, 16);
  grid_stack->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_stack->setMaximumWidth(64);
  // The level number, one more than the row, matches the stack_level(r + 1) that refresh_stack
  // shows beside it.
  for (int r = 0; r < 8; ++r) grid_stack->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
  grid_registers = new QTableWidget(8, 2, stack);
  grid_registers->setObjectName("grid_registers");
  grid_registers->setHorizontalHeaderLabels({"Name", "Value"});
  grid_registers->verticalHeader()->hide();
  grid_registers->horizontalHeader()->setStretchLastSection(true);
  // Width and names are kept in the device, not in the form. They are read here and written back
  // by the handlers below whenever the user changes them.
  grid_registers->setColumnWidth(0, device_->watch_name_width);
  grid_registers->setContextMenuPolicy(Qt::CustomContextMenu);
  for (int r = 0; r < 8; ++r) {
    // The cells are filled before itemChanged is connected, so this first filling is not written
    // back to the device.
    grid_registers->setItem(r, 0, new QTableWidgetItem(qs(device_->watch_names[size_t(r)])));
    auto* value = new QTableWidgetItem;
    // Values are computed and therefore locked. The name column stays editable, so a watch can be
    // typed as well as chosen from the menu.
    value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    grid_registers->setItem(r, 1, value);
  }
  grids->addWidget(grid_stack);
  grids->addWidget(grid_registers, 1);
  stack_layout->addLayout(grids, 1);
  Popup_registers = new QMenu(this);
  Popup_registers->setObjectName("Popup_registers");
  // Remembers the row that a later menu choice will fill, since the menu entry itself carries only
  // a name.
  connect(grid_registers, &QTableWidget::cellPressed, this, [this](int row, int) { watch_row_ = row; });
  connect(grid_registers, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const int row = grid_registers->rowAt(p.y());
    // A click below the last row gives -1 and leaves the row chosen before in force.
    if (row >= 0) watch_row_ = row;
    Popup_registers->popup(grid_registers->viewport()->mapToGlobal(p));
  });
  connect(grid_registers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // refresh_watches writes the value column and raises this signal too; only a change in column
    // 0 is a new name.
    if (!device_ || item->column() != 0) return;
    device_->watch_names[size_t(item->row())] = item->text().toStdString();
  });
  connect(grid_registers->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (device_ && section == 0) device_->watch_name_width = size;
  });
}

// Puts the chosen name into the remembered watch row. The text is lowered and freed of the "&"
// that menus use for shortcut keys, so "&PORTB" is stored as "portb".
void Tform_PIC14::registers1Click(const QString& caption) {
  if (!device_) return;
  QString name = caption.toLower();
  name.remove('&');
  // Brings a row outside the grid to the nearest valid one, -1 to 0 for instance, so that item()
  // below finds a cell.
  const int row = std::clamp(watch_row_, 0, 7);
  grid_registers->item(row, 0)->setText(name);  // itemChanged stores it in the device
  // Shows the value of the new watch at once, without waiting for the next run to end.
  refresh_watches();
}

void Tform_PIC14::ListBox_registersClick() {
  if (!device_) return;
  const int a = ListBox_registers->currentRow();
  // The row is the register address; -1 means that nothing is selected.
  if (a < 0 || a > 127) return;
  for (QLabel* l : bank_labels_) l->clear();
  for (int32_t b = 0; b < 4; ++b) {
    // Called for the two flags it leaves behind, not for the value. They tell whether the address
    // exists in this bank and whether the banks share it.
    device_->peek_register(b, a);
    if (device_->not_available) {
      bank_labels_[b]->setText("NA");
    } else if (device_->shared) {
      // A shared address needs one text for all banks, so names already written for lower banks
      // are wiped and the loop ends.
      for (QLabel* l : bank_labels_) l->clear();
      bank_labels_[0]->setText("----------- shared -------------");
      break;
    } else {
      bank_labels_[b]->setText(qs(device_->register_name(a, b)));
    }
  }
  // Leaves the flags clear for the next reader, as refresh_stack and refresh_watches do.
  device_->not_available = device_->shared = false;
  // Brings back the placeholder, so the box does not go on showing a name that no longer fits the
  // selected row. This also happens after a choice from the box itself.
  Combo_registers->setCurrentIndex(-1);
}

void Tform_PIC14::Combo_registersChange(int item) {
  if (item < 0) return;
  // The address stored by rebuild_lists, not the position in the sorted box.
  const int a = Combo_registers->itemData(item).toInt();
  ListBox_registers->setCurrentRow(a);
  // Selecting the row by code raises no click, so the bank names are filled in by this direct
  // call, which reads the row just set.
  ListBox_registersClick();
}
