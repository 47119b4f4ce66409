#include "form_fixture.h"
#include "plugin_full.h"
#include "plugin_simple.h"
#include "plugin_simple_form.h"

#include "support/test_dir.h"

#include <QLabel>
#include <QPushButton>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PluginForms : public Form_circuit {
protected:
  void SetUp() override {
    Form_circuit::SetUp();
    T_DLL_device_simple::instances_created = 0;
    TTest_DLL_device::instances_created = 0;
    // Loaded libraries stay loaded and a second load under the same path
    // finds the first: each run of a test copies them to a folder of its own.
    static int runs = 0;
    folder = test_support::unique_test_dir("plugin_forms") / std::to_string(++runs);
    fs::create_directories(folder);
    for (const char* lib : {"sample_simple", "sample_full"})
      fs::copy_file(fs::path(PLUGIN_SAMPLES) / (std::string(lib) + ".so"), folder / (std::string(lib) + ".so"));
    std::ofstream(folder / "devices.ini") << "[DLL files]\n2001=sample_simple.dll\n1001=sample_full.dll\n";
    saved_app = app_directory;
    app_directory = folder.string() + "/";
  }
  void TearDown() override {
    Form_circuit::TearDown();
    app_directory = saved_app;
  }
  fs::path folder;
  std::string saved_app;
};

TEST_F(PluginForms, SimpleWindowIsDrawnFromThePins) {
  auto [dev, form] = add<T_DLL_device_simple, TForm_DLL_dev_simple>(2001);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Sample simple [1]");
  EXPECT_TRUE(form->layout_done);
  auto* l0 = form->findChild<QLabel*>("label_IO0");
  auto* l2 = form->findChild<QLabel*>("label_IO2");
  auto* l3 = form->findChild<QLabel*>("label_IO3");
  ASSERT_TRUE(l0 && l2 && l3);
  EXPECT_EQ(l0->text(), "In");
  EXPECT_EQ(l2->x(), l0->x());
  EXPECT_EQ(l2->y(), l0->y() + 2 * (l0->height() + 2));
  EXPECT_EQ(l3->y(), l0->y());  // first row of the right column
  TShapemore* m0 = form->marker("Shape_IO0");
  TShapemore* m4 = form->marker("shape_IO4");
  EXPECT_EQ(m4->x(), form->width() - m0->x() - m0->width());
  EXPECT_EQ(form->marker("shape_IO1")->Shape(), sttriangle_left);
  EXPECT_EQ(form->marker("shape_IO3")->Shape(), sttriangle_right);
  EXPECT_EQ(form->marker("shape_IO4")->Shape(), stdiamond);
  // An output marker has no click action; an input opens the picker.
  asked_for = nullptr;
  click(form->marker("shape_IO1"));
  EXPECT_EQ(asked_for, nullptr);
  answer_device = 0;
  answer_pin = 1;
  click(form->marker("Shape_IO0"));
  EXPECT_EQ(asked_for, &dev->pins[0]);
  form->refresh_now();
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), colour_light_green);
  EXPECT_EQ(hint(form->marker("Shape_IO0")), "Power Supply(0) - Vpos");
}

TEST_F(PluginForms, SimpleCaptionFollowsTheIndexAndResetReachesTheLibrary) {
  ASSERT_TRUE(circuit().append(std::make_unique<Tdevice>(1, 99, 1)));
  auto [dev, form] = add<T_DLL_device_simple, TForm_DLL_dev_simple>(2001);
  ASSERT_TRUE(circuit().delete_device(1));
  QApplication::processEvents();
  EXPECT_EQ(form->sub_window()->windowTitle(), "Sample simple [1]");
  auto calls = reinterpret_cast<int (*)(int, int)>(
      dlsym(dlopen((folder / "sample_simple.so").c_str(), RTLD_NOW | RTLD_NOLOAD), "sample_calls"));
  ASSERT_TRUE(calls);
  const int before = calls(1, 4);
  click(form->findChild<QPushButton*>("knop_reset"));
  EXPECT_EQ(calls(1, 4), before + 1);
}

TEST_F(PluginForms, SimpleDeviceWithoutItsLibraryStillGetsAnEmptyWindow) {
  std::ofstream(folder / "devices.ini") << "[DLL files]\n2001=gone.dll\n";
  auto [dev, form] = add<T_DLL_device_simple, TForm_DLL_dev_simple>(2001);
  ASSERT_TRUE(form);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "DLL library not found\n" + app_directory + "gone.dll");
  EXPECT_EQ(dev->pin_count, 0);
  EXPECT_FALSE(form->marker("Shape_IO0")->isVisible());
  EXPECT_TRUE(form->findChild<QPushButton*>("knop_reset")->isVisible());
  click(form->marker("Shape_IO0"));
}

TEST_F(PluginForms, FullDeviceHasNoHostWindowAndItsTabCallsFocus) {
  ASSERT_TRUE(create_device(circuit(), 1001));
  auto* d = dynamic_cast<TTest_DLL_device*>(circuit().device(1));
  ASSERT_TRUE(d);
  EXPECT_EQ(make_device_form(*d, *area), nullptr);
  EXPECT_TRUE(d->window->exists());
  auto calls = reinterpret_cast<int (*)(int, int)>(
      dlsym(dlopen((folder / "sample_full.so").c_str(), RTLD_NOW | RTLD_NOLOAD), "sample_full_calls"));
  ASSERT_TRUE(calls);
  EXPECT_TRUE(focus_device(*d));
  EXPECT_EQ(calls(1, 4), 1);
}

}  // namespace
