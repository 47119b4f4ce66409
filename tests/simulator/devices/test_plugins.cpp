#include "circuit.h"
#include "device_factory.h"
#include "host.h"
#include "pin_levels.h"
#include "pin_marker_state.h"
#include "plugin_full.h"
#include "plugin_simple.h"

#include "../../support/test_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A plain device that keeps the connections it is given.
class Tgeneric : public Tdevice {
public:
  using Tdevice::Tdevice;
  void update_connection(int32_t pin, int32_t d, int32_t p) override {
    if (d != -2 && pin >= 0 && pin < pin_count) apply_connection(*this, pin, d, p);
  }
};

// Each test gets its own program folder with a catalogue and copies of the
// sample libraries (a copy is a library of its own, so call counts start at
// zero in every test). Loaded libraries stay loaded, and a second load under
// the same path finds the first: each run of a test gets a folder of its own.
class PluginTest : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&recorder);
    T_DLL_device_simple::instances_created = 0;
    TTest_DLL_device::instances_created = 0;
    static int runs = 0;
    root = test_support::unique_test_dir("plugins") / std::to_string(++runs);
    folder = root / "app";
    fs::create_directories(folder);
    for (const char* lib : {"sample_simple", "sample_simple_incomplete", "sample_simple_no_pins", "sample_full",
                            "sample_full_minimal", "sample_nonsense", "sample_nonsense_full"})
      fs::copy_file(fs::path(PLUGIN_SAMPLES) / (std::string(lib) + ".so"), folder / (std::string(lib) + ".so"));
    fs::copy_file(folder / "sample_simple.so", root / "sample_simple.so");
    std::ofstream(folder / "devices.ini") << "[DLL files]\n"
                                             "2001=sample_simple.dll\n"
                                             "2002=sample_simple_incomplete.so\n"
                                             "2003=sample_simple_no_pins.DLL\n"
                                             "2004=missing.dll\n"
                                             "2005=../sample_simple.so\n"
                                             "1001=sample_full.dll\n"
                                             "1002=sample_full_minimal.dll\n"
                                             "2006=sample_nonsense.dll\n"
                                             "1004=sample_nonsense_full.dll\n";
    saved_app = app_directory;
    saved_doc = doc_directory;
    app_directory = folder.string() + "/";
    doc_directory = "/docs/here/";
    generic = add_generic("Gen", {"Out", "Bus", "Level"}, {pin_digital_out, pin_tristate, pin_analog_out});
  }
  void TearDown() override {
    circuit().free_devices();
    closing_down = false;
    app_directory = saved_app;
    doc_directory = saved_doc;
    set_host(nullptr);
  }
  Tdevice* add_generic(const std::string& name, std::vector<std::string> pins, std::vector<uint8_t> kinds) {
    auto d = std::make_unique<Tgeneric>(0, 99, static_cast<int32_t>(pins.size()));
    d->name = name;
    for (size_t i = 0; i < pins.size(); ++i) {
      d->pins[i].name = pins[i];
      d->pins[i].kind = kinds[i];
    }
    Tdevice* raw = d.get();
    EXPECT_TRUE(circuit().append(std::move(d)));
    return raw;
  }
  template <class T>
  T* make(int32_t type) {
    EXPECT_TRUE(create_device(circuit(), type));
    return dynamic_cast<T*>(circuit().device(circuit().device_count));
  }
  // An export of the test's copy of a sample library.
  template <class F>
  F sample(const char* lib, const char* name) {
    void* h = dlopen((folder / (std::string(lib) + ".so")).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(h, nullptr) << lib;
    return h ? reinterpret_cast<F>(dlsym(h, name)) : nullptr;
  }
  void tick(Tdevice& d) {
    d.execute1();
    d.execute2();
  }
  Trecording_host recorder;
  fs::path root, folder;
  std::string saved_app, saved_doc;
  Tdevice* generic = nullptr;
};

using Tcalls = int (*)(int, int);

TEST_F(PluginTest, SimpleDeviceTakesItsPinsFromTheLibrary) {
  auto* d = make<T_DLL_device_simple>(2001);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(d->instance, 1);
  EXPECT_EQ(d->name, "Sample simple");
  EXPECT_EQ(d->caption(), "Sample simple [2]");
  EXPECT_EQ(d->help_page, "sample_help.htm");
  ASSERT_EQ(d->pin_count, 5);
  EXPECT_EQ(d->pins[3].name, "Aout");
  EXPECT_EQ(d->pins[3].kind, pin_analog_out);
  EXPECT_TRUE(d->pins[1].plugin_driven);
  EXPECT_FALSE(d->pins[0].plugin_driven);
  EXPECT_EQ(d->param_count, 4);
  EXPECT_EQ(d->param_description, "width, height");
  EXPECT_EQ(sample<Tcalls>("sample_simple", "sample_calls")(1, 4), 1);  // reset at the end of creation
  // Marker of pin 0 is the template's green whatever its kind.
  const int32_t brushes[5] = {colour_dark_green, colour_red, colour_olive, colour_blue, colour_navy};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d->markers[i].brush, brushes[i]) << i;
}

TEST_F(PluginTest, SimpleWindowLayoutInTwoColumns) {
  auto* d = make<T_DLL_device_simple>(2001);
  const T_DLL_device_simple::Tslot slots[5] = {{false, 0}, {false, 1}, {false, 2}, {true, 0}, {true, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(d->slot_of(i).right, slots[i].right) << i;
    EXPECT_EQ(d->slot_of(i).row, slots[i].row) << i;
  }
  const bool clickable[5] = {true, false, true, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d->marker_clickable(i), clickable[i]) << i;
}

TEST_F(PluginTest, SimpleExchangeEveryTick) {
  auto* d = make<T_DLL_device_simple>(2001);
  ASSERT_EQ(circuit().connect_input(d->pins[0], 1, 0), Tcircuit::Tconnect::done);
  ASSERT_EQ(circuit().connect_input(d->pins[2], 1, 2), Tcircuit::Tconnect::done);
  // An analog output writes its state; the host's first node update reads
  // its drive.
  generic->pins[2].state = generic->pins[2].drive = 600;
  generic->pins[0].state = state_high;
  tick(*d);
  EXPECT_EQ(d->pins[1].state, 1);  // "Out" follows the level of "In"
  EXPECT_EQ(d->pins[3].state, 300);
  EXPECT_EQ(d->pins[3].resistance, 100);
  EXPECT_DOUBLE_EQ(d->pins[3].conductance, 0.01);
  generic->pins[0].state = state_low;
  tick(*d);
  EXPECT_EQ(d->pins[1].state, 0);
  auto calls = sample<Tcalls>("sample_simple", "sample_calls");
  EXPECT_EQ(calls(1, 2), 2);
  EXPECT_EQ(calls(1, 3), 2);
  generic->pins[2].state = 999;
  EXPECT_TRUE(d->execute1());
  EXPECT_FALSE(d->execute2());
  generic->pins[2].state = 10;
  EXPECT_TRUE(d->execute2());  // a failure lasts one step
}

TEST_F(PluginTest, SimpleSettingsWithZeroResistanceGiveNoConductance) {
  auto* d = make<T_DLL_device_simple>(2001);
  d->pins[0].conductance = 5;
  d->exchange.resistance[0] = 0;
  d->exchange.settings_changed = 1;
  d->execute1();
  EXPECT_EQ(d->pins[0].conductance, 0);
  EXPECT_EQ(d->exchange.settings_changed, 0);
}

TEST_F(PluginTest, MissingLibraryIsReportedAndLeavesAnEmptyDevice) {
  struct Tcase {
    int32_t type;
    std::string shown;
  };
  const Tcase cases[] = {{2004, "missing.dll"}, {2005, "../sample_simple.so"}, {1003, ""}};
  for (const Tcase& c : cases) {
    recorder.messages.clear();
    ASSERT_TRUE(create_device(circuit(), c.type)) << c.type;
    Tdevice* d = circuit().device(circuit().device_count);
    ASSERT_EQ(recorder.messages.size(), 1u) << c.type;
    EXPECT_EQ(recorder.messages[0], "DLL library not found\n" + app_directory + c.shown);
    EXPECT_EQ(d->pin_count, 0);
    EXPECT_EQ(d->name, "");
    EXPECT_FALSE(d->window->exists());
    EXPECT_TRUE(d->execute1());
    EXPECT_TRUE(d->execute2());
    std::vector<std::string> list;
    d->presets_to_file(list);
    d->presets_from_file(list);
    d->update_connection(0, 1, 0);
    d->do_reset();
    d->go_fast();
  }
}

TEST_F(PluginTest, MissingRequiredExportsAreListed) {
  auto* d = make<T_DLL_device_simple>(2002);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(
      recorder.messages[0],
      "DLL errors found\nsample_simple_incomplete.so/DLL_DEV_DESTROY\nsample_simple_incomplete.so/DLL_DEV_EXECUTE2");
  EXPECT_EQ(d->pin_count, 5);
  EXPECT_TRUE(d->execute2());
}

TEST_F(PluginTest, DeclaringNoPinsGivesADeviceWithoutPins) {
  auto* d = make<T_DLL_device_simple>(2003);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(d->pin_count, 0);
  EXPECT_EQ(d->name, "Sample simple");
  tick(*d);
}

TEST_F(PluginTest, NinthInstanceOfAKindIsRefused) {
  for (int k = 0; k < 8; ++k) ASSERT_TRUE(create_device(circuit(), 2001)) << k;
  EXPECT_EQ(circuit().device_count, 9);
  EXPECT_FALSE(create_device(circuit(), 2001));
  EXPECT_EQ(circuit().device_count, 9);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0],
            "No more than 8 simple plug-in devices can be made in one program run; device number 2001 is not added");
  // Deleting frees no number; the other kind counts on its own.
  ASSERT_TRUE(circuit().delete_device(2));
  EXPECT_FALSE(create_device(circuit(), 2001));
  EXPECT_TRUE(create_device(circuit(), 1001));
}

TEST_F(PluginTest, SimpleConnectionsDeleteAndPresets) {
  Trecording_window win;
  auto* d = make<T_DLL_device_simple>(2001);
  d->window = &win;
  struct Tcase {
    int pin, source_pin;
    int32_t wired, open;
  };
  const Tcase cases[] = {{0, 0, colour_light_green, colour_dark_green},
                         {2, 2, colour_yellow, colour_olive},
                         {4, 1, colour_blue, colour_navy}};
  for (const Tcase& c : cases) {
    d->update_connection(c.pin, 1, c.source_pin);
    EXPECT_EQ(d->markers[c.pin].brush, c.wired) << c.pin;
    EXPECT_EQ(d->markers[c.pin].hint, "Gen(1) - " + generic->pins[c.source_pin].name);
    d->update_connection(c.pin, -2, 0);
    EXPECT_EQ(d->markers[c.pin].brush, c.wired) << c.pin;
    d->update_connection(c.pin, -1, 0);
    EXPECT_EQ(d->markers[c.pin].brush, c.open) << c.pin;
    EXPECT_EQ(d->markers[c.pin].hint, "NOT connected");
  }
  d->update_connection(0, 1, 0);
  Tdevice* later = add_generic("Later", {"x"}, {pin_digital_out});
  d->update_connection(2, 3, 0);
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(win.caption, "Sample simple [1]");
  EXPECT_EQ(d->markers[0].hint, "NOT connected");
  EXPECT_EQ(d->markers[2].hint, "Later(2) - x");
  EXPECT_EQ(later->index, 2);

  d->window_width = 150;
  std::vector<std::string> list;
  d->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "150", "80"}));
  d->presets_from_file({"1", "2", "x", " "});
  EXPECT_EQ(d->window_width, 100);
  EXPECT_EQ(d->window_height, 80);
  d->window = &no_window;
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(sample<Tcalls>("sample_simple", "sample_calls")(1, 1), 1);
}

TEST_F(PluginTest, FullDeviceTakesNameParametersAndItsWindow) {
  auto* d = make<TTest_DLL_device>(1001);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(d->name, "Sample full");
  EXPECT_EQ(d->param_count, 4);
  EXPECT_EQ(d->param_description, "a, b");
  ASSERT_EQ(d->pin_count, 3);
  EXPECT_TRUE(d->window->exists());
  EXPECT_EQ(d->plugin_window.handle, sample<void* (*)(int)>("sample_full", "sample_full_window")(1));
  EXPECT_STREQ(sample<const char* (*)(int)>("sample_full", "sample_full_docs")(1), "/docs/here/");
  EXPECT_EQ(d->exchange.resistance[0], 80);
}

TEST_F(PluginTest, FullDeviceParametersPassThroughTheLibrary) {
  auto* d = make<TTest_DLL_device>(1001);
  std::vector<std::string> list;
  d->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "a", "b"}));
  d->presets_from_file({"7", "8", "1", "2"});
  int count = 0;
  const char* text = sample<const char* (*)(int, int*)>("sample_full", "sample_full_presets_in")(1, &count);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(text, "1,2,");
  EXPECT_EQ(d->window_top, 7);
}

TEST_F(PluginTest, FullDeviceDrivesItsPinAndItsPartner) {
  auto* d = make<TTest_DLL_device>(1001);
  ASSERT_EQ(circuit().connect_input(d->pins[0], 1, 0), Tcircuit::Tconnect::done);
  ASSERT_EQ(circuit().connect_input(d->pins[1], 1, 1), Tcircuit::Tconnect::done);
  ASSERT_EQ(generic->pins[1].connection, &d->pins[1]);
  generic->pins[0].state = state_high;
  generic->pins[1].state = state_released;
  tick(*d);
  EXPECT_EQ(d->pins[1].state, 1);
  EXPECT_EQ(generic->pins[1].state, 1);
  EXPECT_EQ(digital_input_level(generic->pins[1]), 1);
  EXPECT_STREQ(sample<const char* (*)(int, int)>("sample_full", "sample_full_connection")(1, 0), "Gen(1) - Out");
}

TEST_F(PluginTest, FullDeviceForwardsFocusResetAndGoFast) {
  auto* d = make<TTest_DLL_device>(1001);
  auto calls = sample<Tcalls>("sample_full", "sample_full_calls");
  d->focus();
  closing_down = true;
  d->focus();
  closing_down = false;
  d->do_reset();
  d->go_fast();
  EXPECT_EQ(calls(1, 4), 1);
  EXPECT_EQ(calls(1, 5), 1);
  EXPECT_EQ(calls(1, 6), 1);
}

TEST_F(PluginTest, FullDeviceHearsOfAnEarlierDelete) {
  add_generic("Spare", {"s"}, {pin_digital_out});
  auto* d = make<TTest_DLL_device>(1001);
  auto calls = sample<Tcalls>("sample_full", "sample_full_calls");
  const int updates_before = calls(1, 7);
  ASSERT_TRUE(circuit().delete_device(2));
  EXPECT_EQ(calls(1, 8), 1);
  EXPECT_EQ(calls(1, 7) - updates_before, 3);
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(d->index, 1);
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(calls(1, 1), 1);
}

TEST_F(PluginTest, FullLibraryWithoutOptionalExportsIsListedAndStillRuns) {
  auto* d = make<TTest_DLL_device>(1002);
  ASSERT_EQ(recorder.messages.size(), 1u);
  const std::string p = "\nsample_full_minimal.dll/";
  EXPECT_EQ(recorder.messages[0], "DLL errors found" + p + "DLL_DEV_FOCUS" + p + "DLL_DEV_PRESETS_TO_FILE" + p +
                                      "DLL_DEV_PRESETS_FROM_FILE" + p + "DLL_DEV_GO_FAST" + p + "DLL_DEV_DO_RESET" + p +
                                      "DLL_DEV_UPDATE_CONNECTION" + p + "DLL_DEV_UPDATE_DEVICE_DELETED");
  d->focus();
  std::vector<std::string> list;
  d->presets_to_file(list);
  EXPECT_EQ(list.size(), 2u);
  // Without the connection export its connections are not recorded.
  d->update_connection(0, 1, 0);
  EXPECT_EQ(d->pins[0].connection, nullptr);
  tick(*d);
}

TEST(PluginPaths, OnlyPlainNamesInTheProgramFolder) {
  const std::string saved = app_directory;
  app_directory = "/opt/bench/";
  EXPECT_EQ(plugin_library_path("dev.dll"), "/opt/bench/dev.so");
  EXPECT_EQ(plugin_library_path("Dev.DLL"), "/opt/bench/Dev.so");
  EXPECT_EQ(plugin_library_path("dev.so"), "/opt/bench/dev.so");
  EXPECT_EQ(plugin_library_path(".dll"), "/opt/bench/.dll");
  for (const char* bad : {"", "/lib/x.so", "../x.dll", "sub/x.dll", "..\\x.dll"})
    EXPECT_EQ(plugin_library_path(bad), "") << bad;
  app_directory = saved;
}

}  // namespace

TEST_F(PluginTest, NonsenseFromALibraryIsNotTakenForReal) {
  for (int32_t type : {2006, 1004}) {
    recorder.messages.clear();
    ASSERT_TRUE(create_device(circuit(), type)) << type;
    auto* d = dynamic_cast<Tplugin_device*>(circuit().device(circuit().device_count));
    ASSERT_NE(d, nullptr);
    // 5000 pins asked for, 100 made; unknown kinds read as digital inputs;
    // unreadable names read as empty.
    EXPECT_EQ(d->pin_count, 100) << type;
    EXPECT_EQ(d->name, "");
    EXPECT_EQ(d->pins[0].name, "");
    EXPECT_EQ(d->pins[1].name, "Named");
    for (int32_t i = 0; i < d->pin_count; ++i) EXPECT_EQ(d->pins[i].kind, pin_digital_in) << i;
    d->update_connection(0, 1, 0);
    tick(*d);
    tick(*d);
  }
  auto* simple = dynamic_cast<T_DLL_device_simple*>(circuit().device(circuit().device_count - 1));
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->help_page, "");
  // The library set a negative resistance: no conductance.
  EXPECT_EQ(simple->pins[0].conductance, 0);
  auto* full = dynamic_cast<TTest_DLL_device*>(circuit().device(circuit().device_count));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->param_count, 2);
  EXPECT_EQ(full->param_description, "");
  std::vector<std::string> list;
  full->presets_to_file(list);
  ASSERT_GE(list.size(), 2u);
  EXPECT_LE(list.size(), 10002u);
  for (size_t i = 2; i < list.size(); ++i) ASSERT_EQ(list[i], "") << i;
}

TEST(PluginTexts, ReadOnlyWhatIsReadable) {
  EXPECT_EQ(plugin_text(nullptr), "");
  EXPECT_EQ(plugin_text("Gen"), "Gen");
  EXPECT_EQ(plugin_text("abcdef", 3), "abc");
  EXPECT_EQ(plugin_text(reinterpret_cast<const char*>(uintptr_t(16))), "");
  // A text running up to memory that cannot be read ends there.
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  char* base = static_cast<char*>(map);
  ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
  std::fill(base, base + page, 'x');
  EXPECT_EQ(plugin_text(base + page - 5), "xxxxx");
  const std::string long_text = plugin_text(base + 1);
  EXPECT_EQ(long_text.size(), page - 1);
  base[page - 2] = 0;
  EXPECT_EQ(plugin_text(base + page - 4), "xx");
  munmap(map, 2 * page);
}
