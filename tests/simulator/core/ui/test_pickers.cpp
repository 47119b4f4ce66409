#include "circuit.h"
#include "device_factory.h"
#include "device_forms.h"
#include "host.h"
#include "pic14_core.h"
#include "pickers.h"
#include "scope.h"
#include "support/test_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Pins 0 digital in, 1 digital out, 2 tristate, 3 analog in, 4 analog out, 5 analog bidirectional.
class Tkinds_device : public Tdevice {
public:
  Tkinds_device(int32_t index, int32_t type) : Tdevice(index, type, 6) {
    name = "Kinds";
    const uint8_t kinds[6] = {pin_digital_in, pin_digital_out, pin_tristate,
                              pin_analog_in,  pin_analog_out,  pin_analog_bidir};
    const char* names[6] = {"din", "dout", "tri", "ain", "aout", "abi"};
    for (int i = 0; i < 6; ++i) pins[size_t(i)].kind = kinds[i], pins[size_t(i)].name = names[i];
  }
  void update_connection(int32_t pin, int32_t d, int32_t p) override {
    if (d != -2) pins[size_t(pin)].connection = circuit().pin_of(d, p);
  }
};

// A brick with two variables and two registers named.
class Tfake_rcx : public tMCU_device {
public:
  Tfake_rcx(int32_t index, int32_t type) : tMCU_device(index, type, 2) {
    name = "RCX";
    pins[0].kind = pin_analog_in;
    pins[1].kind = pin_digital_out;
  }
  void variable_name(int32_t n, std::string& out) override { out = n == 7 ? "speed" : n == 2 ? "Alpha" : ""; }
  void signal_name(int32_t kind, int32_t n, std::string& out) override {
    out = kind == signal_rcx_registers && (n == 0 || n == 9) ? "Reg" + std::to_string(n) : "";
  }
};

std::vector<std::string> texts(const Tpick_node& n) {
  std::vector<std::string> out;
  for (const Tpick_node& c : n.children) out.push_back(c.text);
  return out;
}

const Tpick_node* child(const Tpick_node& n, const std::string& text) {
  for (const Tpick_node& c : n.children)
    if (c.text == text) return &c;
  return nullptr;
}

class Pickers : public ::testing::Test {
protected:
  Trecording_host rec;
  void SetUp() override {
    set_host(&rec);
    circuit().free_devices();
  }
  void TearDown() override {
    TForm_output_list::on_show = nullptr;
    TForm_register_number::on_show = nullptr;
    circuit().free_devices();
    set_host(nullptr);
  }
  Tkinds_device& add_kinds() {
    const int32_t i = circuit().device_count + 1;
    EXPECT_TRUE(circuit().append(std::make_unique<Tkinds_device>(i, 90)));
    return static_cast<Tkinds_device&>(*circuit().devices[size_t(i)]);
  }
  tPIC_14_core& add_pic() {
    EXPECT_TRUE(create_device(circuit(), 2));
    return dynamic_cast<tPIC_14_core&>(*circuit().devices[size_t(circuit().device_count)]);
  }
  // Selects the item at `path` and presses the button named `button`.
  static std::function<void(TForm_output_list&)> press(std::vector<std::string> path, const char* button) {
    return [path, button](TForm_output_list& f) {
      if (!path.empty()) {
        QTreeWidgetItem* item = f.find_item(path);
        ASSERT_NE(item, nullptr);
        f.tree()->setCurrentItem(item);
      }
      f.findChild<QPushButton*>(button)->click();
    };
  }
};

TEST_F(Pickers, SourceTreeOffersOutputsByGroup) {
  Tkinds_device& a = add_kinds();
  Tkinds_device& b = add_kinds();
  tPIC_14_core& pic = add_pic();
  // b's tristate is taken by a's tristate; a's analog bidirectional by b's.
  circuit().connect_input(a.pins[2], 2, 2);
  circuit().connect_input(b.pins[5], 1, 5);
  // A digital output that drives an input keeps no connection of its own.
  circuit().connect_input(b.pins[0], 1, 1);
  const std::vector<Tpick_node> tree = source_tree(circuit(), a.pins[0]);
  ASSERT_EQ(tree.size(), 6u);
  EXPECT_EQ(tree[0].text, "Power Supply (0)");
  EXPECT_EQ(tree[0].children[1].text, "Vpos (=1)");
  EXPECT_EQ(tree[1].text, "ALL Outputs");
  EXPECT_TRUE(tree[1].expanded);
  ASSERT_EQ(tree[1].children.size(), 3u);
  EXPECT_EQ(texts(tree[1].children[0]), (std::vector<std::string>{"dout (2)", "aout (5)"}));
  EXPECT_EQ(texts(tree[1].children[1]), (std::vector<std::string>{"dout (2)", "aout (5)"}));
  // Every PIC pin is offered, inputs too.
  EXPECT_EQ(tree[1].children[2].text, "PIC16F628 (3)");
  EXPECT_EQ(tree[1].children[2].children.size(), size_t(pic.pin_count));
  EXPECT_EQ(tree[2].text, "Digital Outputs");
  EXPECT_EQ(texts(tree[2].children[0]), (std::vector<std::string>{"dout (2)"}));
  // A tristate joined to another tristate is not offered.
  EXPECT_EQ(tree[3].text, "Digital TriState");
  EXPECT_TRUE(tree[3].children.empty() || child(tree[3], "Kinds (1)") == nullptr);
  EXPECT_EQ(tree[4].text, "Analog Outputs");
  EXPECT_EQ(tree[4].children.size(), 2u);
  EXPECT_EQ(tree[5].text, "Analog IO's");
  EXPECT_TRUE(tree[5].children.empty());
  // An analog input asking sees every analog bidirectional pin.
  const std::vector<Tpick_node> analog = source_tree(circuit(), a.pins[3]);
  EXPECT_EQ(analog[5].children.size(), 2u);
}

TEST_F(Pickers, AskingPinIsNeverOffered) {
  tPIC_14_core& pic = add_pic();
  const std::vector<Tpick_node> tree = source_tree(circuit(), pic.pins[3]);
  const Tpick_node& all = tree[1].children.at(0);
  EXPECT_EQ(all.children.size(), size_t(pic.pin_count - 1));
  for (const Tpick_node& n : all.children) EXPECT_NE(n.io, &pic.pins[3]);
}

TEST_F(Pickers, SourcePickerSelectCutCancel) {
  Tkinds_device& a = add_kinds();
  add_kinds();
  int32_t d = 0, p = 1;
  std::string label;
  TForm_output_list::on_show = [&](TForm_output_list& f) {
    label = f.label()->text().toStdString();
    // A device node gives no selection: the picker stays open.
    press({"ALL Outputs", "Kinds (2)"}, "knop_select")(f);
    EXPECT_EQ(f.result(), 0);
    press({"ALL Outputs", "Kinds (2)", "aout (5)"}, "knop_select")(f);
  };
  pick_source(a.pins[0], d, p);
  EXPECT_EQ(label, "Power Supply (0)  / Vpos (2)");
  EXPECT_EQ(d, 2);
  EXPECT_EQ(p, 4);
  TForm_output_list::on_show = press({}, "knop_cut");
  pick_source(a.pins[0], d, p);
  EXPECT_EQ(d, -1);
  d = 2, p = 4;
  TForm_output_list::on_show = press({}, "knop_cancel");
  pick_source(a.pins[0], d, p);
  EXPECT_EQ(d, -2);
  EXPECT_EQ(p, 4);
  // No user: cancelled.
  TForm_output_list::on_show = nullptr;
  d = 0;
  pick_source(a.pins[0], d, p);
  EXPECT_EQ(d, -2);
  EXPECT_EQ(source_label(circuit(), 7, 0), "");
  EXPECT_EQ(source_label(circuit(), 1, 99), "");
}

TEST_F(Pickers, InstalledPickersServeTheDeviceWindows) {
  Tkinds_device& a = add_kinds();
  install_pickers();
  TForm_output_list::on_show = press({"Power Supply (0)", "Ground (=0)"}, "knop_select");
  int32_t d = -1, p = -1;
  select_source(a.pins[0], d, p);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(p, 0);
  TForm_output_list::on_show = press({}, "knop_cut");
  std::string name = "x";
  select_mcu_variable(d, name);
  EXPECT_EQ(d, -1);
  set_source_picker(nullptr);
  set_variable_picker(nullptr);
}

TEST_F(Pickers, SignalTreeOfAPic) {
  tPIC_14_core& pic = add_pic();
  add_kinds();
  const std::vector<Tpick_node> tree = signal_tree(circuit());
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(texts(tree[0]), (std::vector<std::string>{"ProgCount", "StackPointer", "Registers", "PROG vars",
                                                      "Unnamed Registers", "data EEPROM", "IO pins"}));
  const Tpick_node& regs = *child(tree[0], "Registers");
  // Names shared by the banks come once, at the lowest address.
  int status = 0;
  for (const Tpick_node& r : regs.children)
    if (r.text == "STATUS") {
      ++status;
      EXPECT_EQ(r.value, 3);
    }
  EXPECT_EQ(status, 1);
  for (size_t i = 1; i < regs.children.size(); ++i)
    EXPECT_LE(QString::fromStdString(regs.children[i - 1].text)
                  .compare(QString::fromStdString(regs.children[i].text), Qt::CaseInsensitive),
              0);
  EXPECT_TRUE(child(tree[0], "PROG vars")->children.empty());  // no listing
  EXPECT_EQ(child(tree[0], "IO pins")->children.size(), size_t(pic.pin_count));
  // Other devices: their output pins only.
  EXPECT_EQ(tree[1].text, "Kinds (2)");
  EXPECT_EQ(texts(tree[1]), (std::vector<std::string>{"dout (2)", "tri (3)", "aout (5)", "abi (6)"}));
}

TEST_F(Pickers, ProgramVariablesFromTheListing) {
  const std::string dir = test_support::unique_test_dir("pickers").string();
  tPIC_14_core& pic = add_pic();
  std::ofstream(dir + "/jal_prog.asm")
      << "; compiled\r\n; ********** variable mapping\r\n; 07F:0 ;\r\n; breakpoint_ extra\r\n"
         "; 022:30 ; bit three\r\n;   flag\r\n\r\n; 0x9:0 ;\r\n; bad\r\n; 030:0 ;\r\n; last\r\n";
  pic.hex_file = dir + "/jal_prog.hex";
  const auto vars = listing_variables(dir + "/jal_prog.asm");
  const std::vector<std::pair<std::string, int32_t>> want{{"$7F: breakpoint_", 0x7F},
                                                          {"$22:3 flag", 0x22},
                                                          {"$30: last", 0x30}};
  EXPECT_EQ(vars, want);
  const std::vector<Tpick_node> tree = signal_tree(circuit());
  const Tpick_node& prog = *child(tree[0], "PROG vars");
  ASSERT_EQ(prog.children.size(), 3u);
  EXPECT_EQ(prog.children[1].text, "$22:3 flag");
  // A listing without "jal" in its name: the chip's own variable list.
  std::ofstream(dir + "/plain.asm") << "; nothing\r\n";
  pic.hex_file = dir + "/plain.hex";
  pic.program_variables = {{"count", 0xA0}};
  EXPECT_EQ(texts(*child(signal_tree(circuit())[0], "PROG vars")), (std::vector<std::string>{"$A0: count"}));
  // No map line, no file.
  EXPECT_TRUE(listing_variables(dir + "/plain.asm").empty());
  EXPECT_TRUE(listing_variables(dir + "/missing.asm").empty());
}

// A program the JAL compiler of today compiled, kept in a folder whose name
// holds "jal", as users' JAL folders do: its listing has no mapping block,
// only the compiler's "v_name EQU" lines, and they name the variables.
TEST_F(Pickers, ProgramVariablesOfTodaysJalCompilerInAJalFolder) {
  const auto dir = test_support::unique_test_dir("pickers") / "my_jal_programs";
  std::filesystem::create_directories(dir);
  for (const char* ext : {".hex", ".asm"})
    std::filesystem::copy_file(EXAMPLES_DIR "/running_light" + std::string(ext),
                               dir / ("running_light" + std::string(ext)));
  tPIC_14_core& pic = add_pic();
  pic.hex_file = (dir / "running_light.hex").string();
  pic.do_reset();
  const std::vector<std::string> vars = texts(*child(signal_tree(circuit())[0], "PROG vars"));
  for (const char* want : {"$24: position", "$25: rounds"})
    EXPECT_NE(std::find(vars.begin(), vars.end(), want), vars.end()) << want;
  EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
}

TEST_F(Pickers, SignalSelectionResults) {
  add_pic();
  add_kinds();
  ASSERT_TRUE(circuit().append_rcx(std::make_unique<Tfake_rcx>(3, 12), nullptr));
  const std::vector<Tpick_node> tree = signal_tree(circuit());
  ASSERT_EQ(tree.size(), 3u);
  Tpick_questions ask;
  std::string asked_caption;
  ask.range_index = [&](const std::string& caption) {
    asked_caption = caption;
    return std::string("4");
  };
  ask.register_number = [](bool eeprom, int32_t& bank, int32_t& reg) {
    bank = eeprom ? 2 : 1;
    reg = 5;
    return true;
  };
  const Tpick_node& rcx = tree[1];
  EXPECT_EQ(texts(rcx), (std::vector<std::string>{"Prog Counters", "NQC vars", "Registers", "IO pins"}));
  EXPECT_EQ(texts(*child(rcx, "NQC vars")), (std::vector<std::string>{"Alpha (2)", "speed (7)"}));
  EXPECT_EQ(texts(*child(rcx, "IO pins")), (std::vector<std::string>{"Pinnr=2 (2)"}));
  struct Tcase {
    const Tpick_node* node;
    Tpick_result want;
  } cases[] = {
      {child(tree[0], "ProgCount"), {1, 0, 50, 14, 6, ""}},
      {child(tree[0], "StackPointer"), {1, 0, 0, 8, 5, ""}},
      {child(tree[0], "Unnamed Registers"), {1, 133, 1, 8, 1, ""}},
      {child(tree[0], "data EEPROM"), {1, 5, 2, 8, 2, ""}},
      {child(*child(tree[0], "Registers"), "STATUS"), {1, 3, 0, 8, 6, "STATUS"}},
      {&child(tree[0], "IO pins")->children[0], {1, 0, 0, 8, 4, ""}},  // RA0-AN0, an analog input
      {&child(rcx, "IO pins")->children[0], {3, 1, 0, 8, 0, ""}},
      {child(*child(rcx, "Prog Counters"), "PC 7"), {3, 7, 50, 13, 6, ""}},
      {child(*child(rcx, "NQC vars"), "speed (7)"), {3, 7, 0, 16, 6, ""}},
      {child(*child(rcx, "Registers"), "Reg9"), {3, 4, 9, 16, 6, ""}},
      {&tree[2].children[2], {2, 4, 0, 8, 4, ""}},  // analog output of another device
      {&tree[2].children[1], {2, 2, 0, 8, 0, ""}},
  };
  for (const Tcase& c : cases) {
    ASSERT_NE(c.node, nullptr);
    Tpick_result r;
    ASSERT_TRUE(resolve_variable_pick(circuit(), *c.node, ask, r)) << c.node->text;
    EXPECT_EQ(r.device, c.want.device) << c.node->text;
    EXPECT_EQ(r.number, c.want.number) << c.node->text;
    EXPECT_EQ(r.bank, c.want.bank) << c.node->text;
    EXPECT_EQ(r.width, c.want.width) << c.node->text;
    EXPECT_EQ(r.kind, c.want.kind) << c.node->text;
    EXPECT_EQ(r.name, c.want.name) << c.node->text;
  }
  EXPECT_EQ(asked_caption, "Reg9");
  Tpick_result r;
  for (const char* group : {"Registers", "PROG vars", "IO pins"})
    EXPECT_FALSE(resolve_variable_pick(circuit(), *child(tree[0], group), ask, r));
  EXPECT_FALSE(resolve_variable_pick(circuit(), tree[0], ask, r));
  // A cancelled register dialog gives no selection.
  ask.register_number = [](bool, int32_t&, int32_t&) { return false; };
  EXPECT_FALSE(resolve_variable_pick(circuit(), *child(tree[0], "Unnamed Registers"), ask, r));
}

TEST_F(Pickers, ScopeSignalGoesIntoTheTable) {
  add_kinds();
  Tscope scope(circuit());
  TForm_output_list::on_show = press({"Kinds (1)", "aout (5)"}, "knop_select");
  select_scope_signal(scope);
  ASSERT_EQ(scope.table.count, 1);
  EXPECT_EQ(scope.table.records[0].d, 1);
  EXPECT_EQ(scope.table.records[0].p, 4);
  EXPECT_EQ(scope.table.records[0].k, 4);
  TForm_output_list::on_show = press({}, "knop_cancel");
  select_scope_signal(scope);
  EXPECT_EQ(scope.table.count, 1);
}

TEST_F(Pickers, VariablePickerListsRegistersAndVariables) {
  tPIC_14_core& pic = add_pic();
  pic.register_names = {{"status", 3}, {"porta", 5}};
  pic.program_variables = {{"counter", 0x20}};
  std::string label;
  TForm_output_list::on_show = [&](TForm_output_list& f) {
    label = f.label()->text().toStdString();
    EXPECT_TRUE(f.find_item({"PIC16F628 (1)"})->isExpanded());
    press({"PIC16F628 (1)", "Registers", "STATUS"}, "knop_select")(f);
  };
  int32_t d = 1;
  std::string name = "counter";
  pick_mcu_variable(d, name);
  EXPECT_EQ(label, "PIC16F628 (1)  / counter");
  EXPECT_EQ(d, 1);
  EXPECT_EQ(name, "STATUS");
  TForm_output_list::on_show = press({"PIC16F628 (1)", "PROG vars", "counter"}, "knop_select");
  pick_mcu_variable(d, name);
  EXPECT_EQ(name, "counter");
  // A group node gives no selection: the picker stays open until Cancel.
  TForm_output_list::on_show = [&](TForm_output_list& f) {
    press({"PIC16F628 (1)", "Registers"}, "knop_select")(f);
    EXPECT_EQ(f.result(), 0);
    press({}, "knop_cancel")(f);
  };
  d = 1;
  name = "counter";
  pick_mcu_variable(d, name);
  EXPECT_EQ(d, -2);
  EXPECT_EQ(name, "counter");
  EXPECT_EQ(variable_label(circuit(), -1, "x"), "");
  EXPECT_EQ(variable_label(circuit(), 1, ""), "");
}

TEST_F(Pickers, RegisterDialogChecksItsNumbers) {
  TForm_register_number& dlg = TForm_register_number::instance();
  struct Tcase {
    const char* bank;
    const char* reg;
    bool accepted;
    int32_t b, r;
  } cases[] = {{"4", "$10", false, 0, 0},
               {"0", "$80", false, 0, 0},
               {"3", "$7F", true, 3, 127},
               {"x", "12", true, 0, 12}};
  for (const Tcase& c : cases) {
    rec.messages.clear();
    bool still_open = false;
    TForm_register_number::on_show = [&](TForm_register_number& f) {
      f.Edit_bank->setText(c.bank);
      f.Edit_register->setText(c.reg);
      f.OK->click();
      still_open = f.result() != QDialog::Accepted;
      if (still_open) f.Cancel->click();
    };
    int32_t b = -1, r = -1;
    EXPECT_EQ(dlg.ask(false, b, r), c.accepted) << c.bank << " " << c.reg;
    EXPECT_EQ(still_open, !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(b, c.b);
      EXPECT_EQ(r, c.r);
      EXPECT_TRUE(rec.messages.empty());
    } else {
      ASSERT_EQ(rec.messages.size(), 1u);
      EXPECT_EQ(rec.messages[0], "Register must be <= $7F\r\nBank must be <= 3");
    }
  }
  // The EEPROM form hides the bank, which keeps its last value.
  TForm_register_number::on_show = [](TForm_register_number& f) {
    EXPECT_EQ(f.windowTitle(), "EEPROM");
    EXPECT_TRUE(f.Edit_bank->isHidden());
    EXPECT_EQ(f.Label_register->text(), "location");
    f.OK->click();
  };
  int32_t b = -1, r = -1;
  EXPECT_TRUE(dlg.ask(true, b, r));
  EXPECT_EQ(b, 0);
  EXPECT_EQ(r, 12);
}

}  // namespace
