// Windows of the I2C EEPROM, the byte converter and the register LED bar.
#include "dev_byte4_conversion.h"
#include "dev_byte4_conversion_form.h"
#include "dev_byte_ledbar.h"
#include "dev_byte_ledbar_form.h"
#include "dev_i2c_mem.h"
#include "dev_i2c_mem_form.h"
#include "form_fixture.h"
#include "pin_levels.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// A processor with the variables "lo" (0x20) and "hi" (0x21).
class Tform_mcu : public tMCU_device {
public:
  Tform_mcu(int32_t index, int32_t type) : tMCU_device(index, type, 1) { name = "CPU"; }
  void find_variable(const std::string& n, int32_t& bank, int32_t& address) override {
    bank = n == "lo" || n == "hi" ? 0 : -1;
    address = n == "hi" ? 0x21 : 0x20;
  }
  int32_t signal_value(int32_t, int32_t number) override { return number == 0x20 ? 0xE8 : 3; }
};

class MemoryForms : public Form_circuit {
protected:
  void SetUp() override {
    Form_circuit::SetUp();
    set_variable_picker([this](int32_t& d, std::string& name) {
      asked_variable_device = d;
      d = answer_variable_device;
      name = answer_variable;
    });
  }
  void TearDown() override {
    set_variable_picker(nullptr);
    Form_circuit::TearDown();
  }
  Tform_mcu& cpu() {
    auto d = std::make_unique<Tform_mcu>(circuit().device_count + 1, 99);
    Tform_mcu& ref = *d;
    EXPECT_TRUE(circuit().append_pic(std::move(d), nullptr));
    return ref;
  }
  int32_t asked_variable_device = -99, answer_variable_device = -2;
  std::string answer_variable;
};

TEST_F(MemoryForms, I2cPagesAndControls) {
  auto [mem, form] = add<Tdevice_I2C_mem, TForm_dev_I2Cmem>(29);
  EXPECT_EQ(form->sub_window()->windowTitle(), "I2C memory [1]");
  auto* pages = form->findChild<QTabWidget*>("pagecontrol");
  EXPECT_EQ(pages->tabText(0), "Setting");
  EXPECT_EQ(pages->tabText(2), "Commands");
  // The page Setting says where the chip answers, and why.
  auto* answers = form->findChild<QLabel*>("label_answers");
  ASSERT_TRUE(answers);
  form->refresh_now();
  EXPECT_EQ(answers->text().toStdString(), mem->address_text());
  EXPECT_EQ(answers->text(), "Answers to 0xAE (A0-A2 not wired: 1)");
  EXPECT_TRUE(answers->isVisible());
  mem->unanswered_call = 0xA1;
  mem->window->changed();
  form->refresh_now();
  EXPECT_TRUE(answers->text().endsWith("; 0xA0 unanswered")) << answers->text().toStdString();
  auto* clear = form->findChild<QPushButton*>("knop_clear");
  auto* format = form->findChild<QWidget*>("Panel_format");
  EXPECT_FALSE(clear->isVisible());
  pages->setCurrentIndex(1);
  EXPECT_TRUE(clear->isVisible());
  EXPECT_TRUE(format->isVisible());
  EXPECT_FALSE(answers->isVisible());
  EXPECT_EQ(form->findChild<QListWidget*>("lb_mem")->count(), int(mem->listing.size()));
  pages->setCurrentIndex(2);
  EXPECT_FALSE(format->isVisible());
  mem->log = {"start", "end"};
  form->refresh_now();
  EXPECT_EQ(form->findChild<QListWidget*>("lb")->count(), 2);
  click(clear);
  form->refresh_now();
  EXPECT_TRUE(mem->log.empty());
  EXPECT_EQ(form->findChild<QListWidget*>("lb")->count(), 0);

  form->findChild<QComboBox*>("combo_device")->setCurrentIndex(0);
  EXPECT_EQ(mem->size, 16);
  form->findChild<QRadioButton*>("rb_ASCII")->setChecked(true);
  EXPECT_TRUE(mem->ascii_view);
  EXPECT_EQ(mem->listing.size(), 1u);
}

TEST_F(MemoryForms, I2cDataOutputMarkerConnectsTheDataPin) {
  auto [mem, form] = add<Tdevice_I2C_mem, TForm_dev_I2Cmem>(29);
  EXPECT_EQ(form->marker("ShapeIOa0")->brush_colour(), 255);
  answer_device = 0;
  answer_pin = 3;
  click(form->marker("ShapeIOa0"));
  EXPECT_EQ(asked_for, &mem->pins[0]);
  ASSERT_NE(mem->pins[0].connection, nullptr);
  form->refresh_now();
  EXPECT_EQ(hint(form->marker("Shape_IO0")), "Power Supply(0) - PullUp");
  EXPECT_EQ(form->marker("ShapeIOa0")->brush_colour(), 255);
}

TEST_F(MemoryForms, I2cBrowseStoresARelativeName) {
  auto [mem, form] = add<Tdevice_I2C_mem, TForm_dev_I2Cmem>(29);
  const std::string saved = app_directory;
  const auto dialog = TForm_dev_I2Cmem::choose_file;
  app_directory = "/tmp/benchora_app/";
  TForm_dev_I2Cmem::choose_file = [](QString& p) {
    p = "/tmp/benchora_app/data/m.txt";
    return true;
  };
  click(form->findChild<QPushButton*>("knop_browse_prog_doc"));
  EXPECT_EQ(mem->file_name, "data/m.txt");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_filnam")->text(), "data/m.txt");
  TForm_dev_I2Cmem::choose_file = dialog;
  app_directory = saved;
}

TEST_F(MemoryForms, ConverterBindsByEitherMarkerAndShowsTheValue) {
  Tform_mcu& m = cpu();
  auto [conv, form] = add<Tdevice_byte4_conversion, TForm_dev_byte4_conversion>(23);
  answer_variable_device = m.index;
  answer_variable = "lo";
  click(form->marker("Shape_II0"));
  EXPECT_EQ(asked_variable_device, -1);
  answer_variable = "hi";
  click(form->marker("Shape_IO1"));
  form->refresh_now();
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), 0x00FF00);
  EXPECT_EQ(hint(form->marker("Shape_II1")), "hi");
  EXPECT_EQ(form->marker("Shape_IO4")->brush_colour(), 0xFF0000);
  form->findChild<QComboBox*>("combo")->setCurrentIndex(1);
  conv->set_type(1);
  conv->timing_changed();
  conv->execute1();
  conv->stopped();
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit0")->text(), "$E8");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit1")->text(), "$03");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit2")->text(), "");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit4")->text(), "1000");
  EXPECT_EQ(form->sub_window()->windowTitle(), "Byte Converter [2]");
}

TEST_F(MemoryForms, RegisterLedBarHintNamesTheProcessorAndLedsTakeColours) {
  Tform_mcu& m = cpu();
  auto [bar, form] = add<Tdevice_byte_LEDbar, TForm_dev_byte_LEDbar>(22);
  EXPECT_EQ(hint(form->marker("Shape_IO0")), "NOT connected");
  EXPECT_EQ(form->led(0)->brush_colour(), 32768);
  EXPECT_EQ(hint(form->marker("Shape_IO1")), "Result");
  answer_variable_device = m.index;
  answer_variable = "lo";
  click(form->marker("Shape_IO0"));
  form->refresh_now();
  EXPECT_EQ(hint(form->marker("Shape_II0")), "lo  [1]");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_bytename")->text(), "lo  [1]");
  bar->stopped();  // 0xE8: bits 3, 5, 6, 7
  form->refresh_now();
  EXPECT_EQ(form->led(3)->brush_colour(), 255);
  EXPECT_EQ(form->led(0)->brush_colour(), dim_color(255));
  // Without a user the colour dialog stays shut and nothing changes.
  click(form->led(5));
  EXPECT_EQ(bar->colours[5], 255);
  TForm_dev_byte_LEDbar::choose_colour = [](int32_t& c) {
    c = 0x00FF00;
    return true;
  };
  click(form->led(5));
  EXPECT_EQ(bar->colours[5], 0x00FF00);
  EXPECT_EQ(form->led(5)->brush_colour(), 0x00FF00);
  TForm_dev_byte_LEDbar::choose_colour = [](int32_t&) { return false; };
}
}  // namespace

namespace {
TEST_F(MemoryForms, DeletingAnEarlierDeviceRenumbersCaptionAndHints) {
  add<Tdevice_byte_LEDbar, TForm_dev_byte_LEDbar>(22);
  add<Tdevice_I2C_mem, TForm_dev_I2Cmem>(29);  // device 2, the clock source
  auto [mem, form] = add<Tdevice_I2C_mem, TForm_dev_I2Cmem>(29);
  circuit().connect_input(mem->pins[1], 2, 1);
  ASSERT_TRUE(circuit().delete_device(1));
  form->refresh_now();
  EXPECT_EQ(form->sub_window()->windowTitle(), "I2C memory [2]");
  EXPECT_EQ(hint(form->marker("Shape_IO1")), "I2C Memory(1) - Clock");
  EXPECT_EQ(hint(form->marker("Shape_IO2")), "NOT connected");
}
}  // namespace
