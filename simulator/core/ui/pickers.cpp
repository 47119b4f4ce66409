#include "pickers.h"

#include "base/numbers.h"
#include "circuit.h"
#include "device_forms.h"
#include "guarded.h"
#include "host.h"
#include "scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
bool noninteractive() { return qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE"); }

// Abort is "Cut": disconnect.
constexpr int result_cut = 3;

std::string ask_range_index(const std::string& caption) {
  if (noninteractive()) return "0";
  bool ok = false;
  const QString s = QInputDialog::getText(QApplication::activeWindow(), qs(caption), "Range (Index)", QLineEdit::Normal,
                                          "0", &ok);
  // A cancelled input box gives its default.
  return ok ? s.toStdString() : "0";
}

Tpick_questions default_questions() {
  Tpick_questions q;
  q.register_number = [](bool eeprom, int32_t& bank, int32_t& reg) {
    return TForm_register_number::instance().ask(eeprom, bank, reg);
  };
  q.range_index = ask_range_index;
  return q;
}
}  // namespace

std::function<void(TForm_output_list&)> TForm_output_list::on_show;
std::function<void(TForm_register_number&)> TForm_register_number::on_show;

TForm_output_list::TForm_output_list(std::vector<Tpick_node> tree, bool variable_mode, QWidget* parent)
    : QDialog(parent, Qt::Tool), nodes_(std::move(tree)), variable_mode_(variable_mode) {
  setObjectName("Form_output_list");
  setWindowTitle("Available Outputs");
  setModal(true);
  questions = default_questions();
  auto* layout = new QVBoxLayout(this);
  treeview_outputs = new QTreeWidget(this);
  treeview_outputs->setObjectName("treeview_outputs");
  treeview_outputs->setHeaderHidden(true);
  treeview_outputs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(treeview_outputs, 1);
  Label_connection = new QLabel(this);
  Label_connection->setObjectName("Label_connection");
  Label_connection->setAlignment(Qt::AlignCenter);
  layout->addWidget(Label_connection);
  auto* buttons = new QHBoxLayout;
  knop_select = new QPushButton("Select", this);
  knop_select->setObjectName("knop_select");
  knop_cancel = new QPushButton("Cancel", this);
  knop_cancel->setObjectName("knop_cancel");
  knop_cut = new QPushButton("Cut", this);
  knop_cut->setObjectName("knop_cut");
  for (QPushButton* b : {knop_select, knop_cancel, knop_cut}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(knop_select, &QPushButton::clicked, this, &TForm_output_list::knop_selectClick);
  connect(knop_cancel, &QPushButton::clicked, this, &TForm_output_list::knop_cancelClick);
  connect(knop_cut, &QPushButton::clicked, this, &TForm_output_list::knop_cutClick);
  connect(treeview_outputs, &QTreeWidget::itemDoubleClicked, this, [this] { knop_selectClick(); });
  for (const Tpick_node& n : nodes_) add_items(nullptr, n);
  resize(260, 360);
}

void TForm_output_list::add_items(QTreeWidgetItem* parent, const Tpick_node& node) {
  auto* item = parent ? new QTreeWidgetItem(parent, QStringList(qs(node.text)))
                      : new QTreeWidgetItem(treeview_outputs, QStringList(qs(node.text)));
  item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(&node)));
  for (const Tpick_node& c : node.children) add_items(item, c);
  item->setExpanded(node.expanded);
}

const Tpick_node* TForm_output_list::node_of(QTreeWidgetItem* item) const {
  return item ? reinterpret_cast<const Tpick_node*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* TForm_output_list::find_item(const std::vector<std::string>& path) const {
  QTreeWidgetItem* at = nullptr;
  for (const std::string& text : path) {
    const int count = at ? at->childCount() : treeview_outputs->topLevelItemCount();
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < count && !next; ++i) {
      QTreeWidgetItem* c = at ? at->child(i) : treeview_outputs->topLevelItem(i);
      if (c->text(0) == qs(text)) next = c;
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

int TForm_output_list::run() {
  if (on_show) {
    on_show(*this);
    return result();
  }
  // Without a user the picker is cancelled.
  if (noninteractive()) return QDialog::Rejected;
  return exec();
}

void TForm_output_list::knop_selectClick() {
  run_guarded([&] {
    const Tpick_node* node = node_of(treeview_outputs->currentItem());
    if (!node) return;
    if (!variable_mode_) {
      // Only pin nodes choose; the picker stays open otherwise.
      if (node->role != Tpick_node::pin || !node->io) return;
      chosen_pin = node->io;
      done(QDialog::Accepted);
      return;
    }
    if (resolve_variable_pick(circuit(), *node, questions, pick)) done(QDialog::Accepted);
  });
}

void TForm_output_list::knop_cancelClick() { done(QDialog::Rejected); }
void TForm_output_list::knop_cutClick() { done(result_cut); }

namespace {
QPointer<TForm_register_number>& the_register_number() {
  static QPointer<TForm_register_number> the;
  return the;
}
}  // namespace

TForm_register_number::TForm_register_number(QWidget* parent) : QDialog(parent) {
  // The first one made (at start-up) is the program's dialog.
  if (!the_register_number()) the_register_number() = this;
  setObjectName("Form_register_number");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* row1 = new QHBoxLayout;
  Label_bank = new QLabel("Bank", this);
  Label_bank->setObjectName("Label_bank");
  Edit_bank = new QLineEdit("$00", this);
  Edit_bank->setObjectName("Edit_bank");
  row1->addWidget(Label_bank);
  row1->addWidget(Edit_bank);
  auto* row2 = new QHBoxLayout;
  Label_register = new QLabel("address", this);
  Label_register->setObjectName("Label_register");
  Edit_register = new QLineEdit("$23", this);
  Edit_register->setObjectName("Edit_register");
  row2->addWidget(Label_register);
  row2->addWidget(Edit_register);
  auto* row3 = new QHBoxLayout;
  OK = new QPushButton("OK", this);
  OK->setObjectName("OK");
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("Cancel");
  row3->addWidget(OK);
  row3->addWidget(Cancel);
  layout->addLayout(row1);
  layout->addLayout(row2);
  layout->addLayout(row3);
  connect(OK, &QPushButton::clicked, this, &TForm_register_number::accept);
  connect(Cancel, &QPushButton::clicked, this, &TForm_register_number::reject);
}

TForm_register_number& TForm_register_number::instance() {
  if (!the_register_number()) new TForm_register_number(nullptr);
  return *the_register_number();
}

int32_t TForm_register_number::bank_value() const {
  return base::str_to_int32_def(Edit_bank->text().trimmed().toStdString(), 0);
}
int32_t TForm_register_number::register_value() const {
  return base::str_to_int32_def(Edit_register->text().trimmed().toStdString(), 0);
}

void TForm_register_number::accept() {
  if (bank_value() > 3 || register_value() >= 128 || bank_value() < 0 || register_value() < 0) {
    host().show_message("Register must be <= $7F\r\nBank must be <= 3");
    return;
  }
  QDialog::accept();
}

bool TForm_register_number::ask(bool eeprom, int32_t& bank, int32_t& reg) {
  setWindowTitle(eeprom ? "EEPROM" : "Register");
  Label_bank->setVisible(!eeprom);
  Edit_bank->setVisible(!eeprom);
  Label_register->setText(eeprom ? "location" : "address");
  setResult(QDialog::Rejected);
  int answer;
  if (on_show) {
    on_show(*this);
    answer = result();
  } else if (qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE")) {
    answer = QDialog::Rejected;
  } else {
    answer = exec();
  }
  if (answer != QDialog::Accepted) return false;
  bank = bank_value();
  reg = register_value();
  return true;
}

void pick_source(tio_pin& pin, int32_t& d, int32_t& p) {
  const Tcircuit& c = circuit();
  auto form = std::make_unique<TForm_output_list>(source_tree(c, pin), false, QApplication::activeWindow());
  form->label()->setText(qs(source_label(c, d, p)));
  const int answer = form->run();
  if (answer == QDialog::Accepted && form->chosen_pin && form->chosen_pin->owner) {
    d = form->chosen_pin->owner->index;
    p = form->chosen_pin->index;
  } else if (answer == result_cut) {
    d = -1;
  } else {
    d = -2;
  }
}

void pick_mcu_variable(int32_t& d, std::string& name) {
  const Tcircuit& c = circuit();
  auto form = std::make_unique<TForm_output_list>(variable_tree(c), true, QApplication::activeWindow());
  form->label()->setText(qs(variable_label(c, d, name)));
  const int answer = form->run();
  if (answer == QDialog::Accepted) {
    d = form->pick.device;
    name = form->pick.name;
  } else if (answer == result_cut) {
    d = -1;
  } else {
    d = -2;
  }
}

bool pick_scope_signal(Tpick_result& out) {
  auto form = std::make_unique<TForm_output_list>(signal_tree(circuit()), true, QApplication::activeWindow());
  if (form->run() != QDialog::Accepted) return false;
  out = form->pick;
  return true;
}

void select_scope_signal(Tscope& scope) {
  Tpick_result r;
  if (pick_scope_signal(r)) scope.add_signal(r.device, r.number, r.kind, r.bank, r.width, r.name);
}

void install_pickers() {
  set_source_picker(pick_source);
  set_variable_picker(pick_mcu_variable);
}
