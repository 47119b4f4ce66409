#include "dev_dipswitch.h"
#include "dev_dipswitch_form.h"
#include "dev_ledbar.h"
#include "dev_ledbar_form.h"
#include "device_common.h"
#include "form_fixture.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>

#include "main_window.h"

namespace {

// A processor that knows "count" only.
class Tvar_mcu : public tMCU_device {
public:
  Tvar_mcu(int32_t index, int32_t type) : tMCU_device(index, type, 1) { name = "CPU"; }
  void find_variable(const std::string& n, int32_t& bank, int32_t& address) override {
    bank = n == "count" ? 0 : -1;
    address = 0x22;
  }
};

// A byte device: pin 0 binds by name, with two markers as the byte devices have.
class Tbyte_device : public Tdevice {
public:
  Tbyte_device(int32_t index, int32_t type) : Tdevice(index, type, 1) { pins[0].resistance = -1; }
  void link_by_name(int32_t pin, int32_t m, const std::string& n) override {
    bind_pin(pins[size_t(pin)], m, n);
    window->changed();
  }
  void timing_changed() override { resolve_bindings(*this, {0}); }
  void device_deleted(int32_t deleted) override { renumber_bindings(*this, {0}, deleted); }
};

class Tbyte_form : public TForm_device {
public:
  Tbyte_form(Tbyte_device& d, QMdiArea& area) : TForm_device(d, area, "Form_test_byte") {
    add_marker(this, "Shape_IO0", 0, Tmarker_role::byte_input);
    add_marker(this, "Shape_II0", 0, Tmarker_role::byte_input)->move(12, 0);
    finish_create();
  }
};

using DeviceForm = Form_circuit;

TEST_F(DeviceForm, MarkerPinFollowsTheFirstEightCharacters) {
  struct Tcase {
    const char* name;
    int32_t pin;
  } cases[] = {{"Shape_IO0", 0},   {"Shape_IO17", 17}, {"ShapeIOa3", 3},
               {"Shape_II12", 12}, {"Shape_IO", -1},   {"Shape_IOx", -1}};
  for (const Tcase& c : cases) EXPECT_EQ(TForm_device::marker_pin(c.name), c.pin) << c.name;
}

TEST_F(DeviceForm, DeletingARenumbersCaptionsAndHints) {
  add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  auto [s3, f3] = add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  auto [bar, fbar] = add<Tdevice_LEDbar, TForm_dev_LEDbar>(6);
  circuit().connect_input(bar->pins[0], 3, 2);
  circuit().connect_input(bar->pins[1], 1, 2);
  circuit().connect_input(s3->pins[0], 1, 3);
  ASSERT_TRUE(circuit().delete_device(2));
  QApplication::processEvents();
  EXPECT_EQ(f3->sub_window()->windowTitle(), "Switches [2]");
  EXPECT_EQ(fbar->sub_window()->windowTitle(), "LEDbar [3]");
  EXPECT_EQ(hint(fbar->marker("shape_IO0")), "DIP Switches(2) - Switch 1");
  EXPECT_EQ(hint(fbar->marker("shape_IO1")), "DIP Switches(1) - Switch 1");
  EXPECT_EQ(hint(f3->marker("Shape_IO0")), "DIP Switches(1) - Switch 2");
}

TEST_F(DeviceForm, WindowPlaceIsModelStateAndTheWindowCannotBeClosed) {
  auto [dev, form] = add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  EXPECT_EQ(form->sub_window()->pos(), QPoint(100, 100));
  form->sub_window()->move(33, 44);
  EXPECT_EQ(dev->window_left, 33);
  EXPECT_EQ(dev->window_top, 44);
  form->sub_window()->close();
  QApplication::processEvents();
  EXPECT_TRUE(form->sub_window()->isVisible());
  // Freeing the device takes the window with it.
  QPointer<QMdiSubWindow> sub = form->sub_window();
  circuit().free_devices();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sub.isNull());
}

TEST_F(DeviceForm, ByteMarkerBindsThroughTheVariablePicker) {
  Tcircuit& c = circuit();
  ASSERT_TRUE(c.append(std::make_unique<Tvar_mcu>(1, 2)));
  ASSERT_TRUE(c.append(std::make_unique<Tbyte_device>(2, 99)));
  ASSERT_TRUE(c.append(std::make_unique<Tvar_mcu>(3, 2)));
  auto& dev = static_cast<Tbyte_device&>(*c.devices[2]);
  auto* form = new Tbyte_form(dev, *area);
  int32_t asked = -99;
  std::string asked_name = "?";
  int32_t answer = 3;
  std::string answer_name = "count";
  set_variable_picker([&](int32_t& m, std::string& n) {
    asked = m;
    asked_name = n;
    m = answer;
    n = answer_name;
  });
  click(form->marker("Shape_II0"));
  EXPECT_EQ(asked, -1);
  dev.timing_changed();
  form->refresh_now();
  EXPECT_EQ(bound_processor(dev.pins[0]), 3);
  for (const char* name : {"Shape_IO0", "Shape_II0"}) {
    EXPECT_EQ(form->marker(name)->brush_colour(), marker_connected) << name;
    EXPECT_EQ(hint(form->marker(name)), "count") << name;
  }
  // Cancel keeps the binding; the picker is offered the current one.
  answer = -2;
  click(form->marker("Shape_IO0"));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(asked_name, "count");
  EXPECT_TRUE(pin_bound(dev.pins[0]));
  // Deleting device 1 rebinds to processor 2; deleting that unbinds.
  ASSERT_TRUE(c.delete_device(1));
  EXPECT_EQ(bound_processor(dev.pins[0]), 2);
  ASSERT_TRUE(c.delete_device(2));
  form->refresh_now();
  EXPECT_FALSE(pin_bound(dev.pins[0]));
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), marker_not_connected);
  EXPECT_EQ(hint(form->marker("Shape_II0")), "NOT connected");
  set_variable_picker(nullptr);
}

}  // namespace

namespace {

// The real main window: device windows select their file tab when
// activated, except while the program is closing.
TEST(DeviceFormInMainWindow, ActivationSelectsTheTabUnlessClosing) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("BENCHORA_HOME", home.path().toLocal8Bit());
  closing_down = false;
  circuit().free_devices();
  {
    TForm_Benchora window({});
    window.show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(window.create_device(9));
    ASSERT_TRUE(window.create_device(6));
    window.refresh_circuit();
    auto* tabs = window.findChild<QTabBar*>("TabControl_files");
    ASSERT_NE(tabs, nullptr);
    auto* first = dynamic_cast<TForm_device*>(circuit().devices[1]->window);
    auto* second = dynamic_cast<TForm_device*>(circuit().devices[2]->window);
    ASSERT_TRUE(first && second);
    const auto tab_of = [&](int32_t device) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).toInt() == device) return i;
      return -1;
    };
    ASSERT_NE(tab_of(1), -1);
    ASSERT_NE(tab_of(2), -1);
    window.mdi_area()->setActiveSubWindow(first->sub_window());
    first->FormActivate();
    EXPECT_EQ(tabs->currentIndex(), tab_of(1));
    second->FormActivate();
    EXPECT_EQ(tabs->currentIndex(), tab_of(2));
    closing_down = true;
    first->FormActivate();
    EXPECT_EQ(tabs->currentIndex(), tab_of(2));
    closing_down = false;
  }
  qunsetenv("BENCHORA_HOME");
}

}  // namespace
