#pragma once
// The picker window "Available Outputs" (TForm_output_list) and the register
// number dialog (TForm_register_number), and the three pickers built on
// them: the source of an input pin, a scope signal, a processor variable.
// The picker window is made for each use and freed afterwards; the register
// dialog lives as long as the program and keeps its last numbers.

#include "pick_lists.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tscope;

class TForm_output_list : public QDialog {
  Q_OBJECT
public:
  // `variable_mode` for the signal and variable pickers.
  TForm_output_list(std::vector<Tpick_node> tree, bool variable_mode, QWidget* parent = nullptr);

  QTreeWidget* tree() const { return treeview_outputs; }
  QLabel* label() const { return Label_connection; }
  // The node of a tree item.
  const Tpick_node* node_of(QTreeWidgetItem* item) const;
  // The first item whose path of texts is `path` ("ALL Outputs", "Divider (1)", ...).
  QTreeWidgetItem* find_item(const std::vector<std::string>& path) const;

  // Chosen (source mode) pin, or (variable mode) result.
  tio_pin* chosen_pin = nullptr;
  Tpick_result pick;
  Tpick_questions questions;

  // Tests replace the modal run: called with the shown window instead of
  // exec(); it selects and presses as a user would.
  static std::function<void(TForm_output_list&)> on_show;
  int run();

public slots:
  void knop_selectClick();
  void knop_cancelClick();
  void knop_cutClick();

private:
  void add_items(QTreeWidgetItem* parent, const Tpick_node& node);

  std::vector<Tpick_node> nodes_;
  bool variable_mode_;
  QTreeWidget* treeview_outputs = nullptr;
  QLabel* Label_connection = nullptr;
  QPushButton* knop_select = nullptr;
  QPushButton* knop_cancel = nullptr;
  QPushButton* knop_cut = nullptr;
};

class TForm_register_number : public QDialog {
  Q_OBJECT
public:
  explicit TForm_register_number(QWidget* parent = nullptr);
  // The program's one dialog (made on first use when start-up did not).
  static TForm_register_number& instance();

  // Sets the caption and the labels for a register or an EEPROM location
  // and asks; true and the two numbers (text that is not a number reads 0)
  // after OK.
  bool ask(bool eeprom, int32_t& bank, int32_t& reg);
  int32_t bank_value() const;
  int32_t register_value() const;

  QLineEdit* Edit_bank = nullptr;
  QLineEdit* Edit_register = nullptr;
  QLabel* Label_bank = nullptr;
  QLabel* Label_register = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* Cancel = nullptr;

  // Tests replace the modal run as in the picker window.
  static std::function<void(TForm_register_number&)> on_show;

  void accept() override;
};

// The source picker: `d`, `p` the current source in; out the chosen pin,
// d -1 after "Cut", d -2 after "Cancel" or closing (p unchanged).
void pick_source(tio_pin& pin, int32_t& d, int32_t& p);
// The processor-variable picker: out the chosen processor and name, -1
// after "Cut", -2 after "Cancel".
void pick_mcu_variable(int32_t& d, std::string& name);
// The scope-signal picker: true and the signal after a selection.
bool pick_scope_signal(Tpick_result& out);
// The scope's add button: a chosen signal goes into the scope's table.
void select_scope_signal(Tscope& scope);
// Installs the source and variable pickers for the device windows.
void install_pickers();
