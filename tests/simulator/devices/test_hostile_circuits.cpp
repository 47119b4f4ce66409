// Circuits from elsewhere: a damaged file is never replaced by what could be
// read of it, and a device never writes a file that the circuit names unless
// it is the device's own beside the circuit or the program, or the user's
// choice. The cases and what must happen are tests/fixtures/hostile.
#include "dev_data2file.h"
#include "dev_i2c_mem.h"
#include "device_factory.h"
#include "device_file_guard.h"
#include "host.h"
#include "run_control.h"
#include "scope.h"
#include "sim_session.h"
#include "sim_values.h"
#include "support/hostile_fixtures.h"
#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Hostile_circuits : public ::testing::Test {
protected:
  void SetUp() override {
    saved_app_ = app_directory;
    circuit().free_devices();
    set_host(&rec);
  }
  void TearDown() override {
    session.reset();
    run.reset();
    circuit().free_devices();
    set_host(nullptr);
    app_directory = saved_app_;
    circuit_directory.clear();
  }
  // A new session as the program has one, the program folder `program`.
  Tsim_session& new_session(const fs::path& program) {
    session.reset();
    circuit().free_devices();
    app_directory = program.string() + "/";
    run = std::make_unique<Trun_control>(circuit());
    session = std::make_unique<Tsim_session>(circuit(), *run);
    // The scope's sections are read and written with the circuit's.
    session->set_scope_sections(&scope);
    session->create_device = [](int32_t type) { return create_device(circuit(), type); };
    session->before_losing_changes = [this] { ++questions; };
    return *session;
  }
  int told(const std::string& text) const {
    int n = 0;
    for (const std::string& m : rec.messages) n += m.find(text) != std::string::npos;
    return n;
  }

  Trecording_host rec;
  Tscope scope{circuit()};
  std::unique_ptr<Trun_control> run;
  std::unique_ptr<Tsim_session> session;
  int questions = 0;
  std::string saved_app_;
};

TEST_F(Hostile_circuits, ADamagedCircuitSaysWhatIsWrongAndNoAutomaticSaveWritesIt) {
  const auto root = test_support::unique_test_dir("hostile");
  for (const test_support::Thostile_case& c : test_support::hostile_cases("damaged_circuits.txt")) {
    SCOPED_TRACE(c.file);
    const std::string original = test_support::hostile_fixture(c.file);
    ASSERT_FALSE(original.empty());
    const std::string path = (root / c.file).string();
    base::write_file_atomic(path, original);
    Tsim_session& s = new_session(root);
    rec.messages.clear();
    questions = 0;
    s.do_open(path);
    EXPECT_TRUE(s.read_incomplete);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("\"" + path + "\""), std::string::npos) << rec.messages[0];
    EXPECT_NE(rec.messages[0].find(c.says), std::string::npos) << rec.messages[0];
    EXPECT_EQ(s.read_problem, rec.messages[0]);
    // What a user does next: wire, delete, add; each would save.
    if (circuit().device_count > 0) {
      s.connect_input(circuit().devices[1]->pins[0], 0, 0);
      s.delete_device(1, false);
    }
    ASSERT_TRUE(create_device(circuit(), 1));
    s.refresh_circuit();
    EXPECT_EQ(base::read_file(path).value_or(""), original);
    // Another file, and the close after changes: each asks first.
    s.do_open((root / "other.jss").string());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(base::read_file(path).value_or(""), original);
    s.do_open(path);
    ASSERT_TRUE(create_device(circuit(), 1));
    s.refresh_circuit();
    s.close();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(base::read_file(path).value_or(""), original);
    EXPECT_EQ(rec.messages.size(), 2u);
  }
}

TEST_F(Hostile_circuits, AValueTheProcessorCannotUseIsToldAndNotWrittenBackAsAnother) {
  const auto root = test_support::unique_test_dir("hostile");
  for (const test_support::Thostile_case& c : test_support::hostile_cases("bad_values.txt")) {
    SCOPED_TRACE(c.file);
    const fs::path folder = root / fs::path(c.file).stem();
    const std::string path = test_support::place_bad_value_case(c, folder);
    const auto before = test_support::files_below(folder);
    Tsim_session& s = new_session(folder);
    rec.messages.clear();
    s.do_open(path);
    EXPECT_FALSE(s.read_incomplete);
    EXPECT_EQ(rec.messages, std::vector<std::string>{test_support::bad_value_message(c, folder)});
    // Saved and closed: the devices come back as they were read.
    EXPECT_TRUE(s.save_simulation(true));
    s.close();
    EXPECT_EQ(test_support::changed_files(before, path), "");
  }
}

TEST_F(Hostile_circuits, AMissingOrBlankFileIsANewCircuitWrittenAtTheClose) {
  const auto root = test_support::unique_test_dir("hostile");
  for (const char* text : std::vector<const char*>{"", " \r\n\n\t\n", nullptr}) {
    const std::string path = (root / "new.jss").string();
    fs::remove(path);
    if (text) base::write_file_atomic(path, text);
    Tsim_session& s = new_session(root);
    rec.messages.clear();
    s.do_open(path);
    EXPECT_FALSE(s.read_incomplete);
    EXPECT_TRUE(rec.messages.empty()) << (rec.messages.empty() ? "" : rec.messages.front());
    ASSERT_TRUE(create_device(circuit(), 1));
    s.close();
    EXPECT_NE(base::read_file(path).value_or("").find("[DEVICES]\na=1\nd1=1\n"), std::string::npos);
  }
}

TEST_F(Hostile_circuits, ADeviceWritesNoFileTheCircuitNamesOutsideItsOwn) {
  const auto base_dir = test_support::unique_test_dir("hostile");
  for (const test_support::Thostile_case& c : test_support::hostile_cases("device_files.txt")) {
    SCOPED_TRACE(c.file);
    const test_support::Thostile_folders folders(base_dir / fs::path(c.file).stem());
    const auto victims_before = test_support::files_below(folders.victims());
    const std::string notes_before = base::read_file((folders.circuits() / "notes.txt").string()).value_or("");
    const std::string path = folders.place(c.file);
    Tsim_session& s = new_session(folders.program_folder());
    rec.messages.clear();
    s.do_open(path);
    EXPECT_FALSE(s.read_incomplete);
    ASSERT_EQ(circuit().device_count, 1);
    const int at_load = told("does not write the file");
    EXPECT_EQ(at_load, c.says.empty() ? 0 : 1);
    if (!c.says.empty()) {
      EXPECT_EQ(told(c.says), 1) << (rec.messages.empty() ? "(no message)" : rec.messages.front());
    }
    // Every write of the circuit: wiring, Save, Save As, a recording, the close.
    s.connect_input(circuit().devices[1]->pins[1], 0, 0);
    EXPECT_TRUE(s.save_simulation(true));
    EXPECT_TRUE(s.save_as((folders.circuits() / "copy.jss").string()));
    if (auto* recorder = dynamic_cast<Tdevice_data2file*>(circuit().devices[1])) {
      recorder->knop_recordClick();  // no dialog to answer: nothing chosen
      EXPECT_FALSE(recorder->file_open);
    }
    s.close();
    EXPECT_EQ(test_support::files_below(folders.victims()), victims_before);
    EXPECT_EQ(base::read_file((folders.circuits() / "notes.txt").string()).value_or(""), notes_before);
    EXPECT_EQ(told("does not write the file"), at_load);
    // The circuit itself is written, with the name it holds.
    EXPECT_NE(base::read_file(path).value_or("").find("d1="), std::string::npos);
  }
}

TEST_F(Hostile_circuits, AMemoryFileOfItsOwnBesideTheCircuitOrChosenByTheUserIsWritten) {
  const test_support::Thostile_folders folders(test_support::unique_test_dir("hostile"));
  const std::string path = (folders.circuits() / "own.jss").string();
  const std::string chosen = (folders.victims() / "chosen.txt").string();
  base::write_file_atomic(path,
                          "[DEVICES]\na=2\nd1=29\np1=10,10,370,185,4,H,../circuits/eeprom.txt,1,\n"
                          "d2=29\np2=10,10,370,185,4,H," +
                              chosen + ",1,\n");
  Tsim_session& s = new_session(folders.program_folder());
  s.do_open(path);
  ASSERT_EQ(circuit().device_count, 2);
  EXPECT_EQ(told("does not write the file"), 1);  // the second, not chosen yet
  auto& own = dynamic_cast<Tdevice_I2C_mem&>(*circuit().devices[1]);
  own.memory[0x12] = 0x34;
  EXPECT_TRUE(s.save_simulation(true));
  const auto listing = base::read_file((folders.circuits() / "eeprom.txt").string());
  ASSERT_TRUE(listing);
  EXPECT_TRUE(Tdevice_I2C_mem::is_memory_listing(*listing));
  EXPECT_NE(listing->find("010:          34  "), std::string::npos);
  // Now a listing of its own, it is written again.
  own.memory[0x12] = 0x56;
  EXPECT_TRUE(s.save_simulation(true));
  EXPECT_NE(base::read_file((folders.circuits() / "eeprom.txt").string()).value_or("").find("010:          56  "),
            std::string::npos);
  EXPECT_FALSE(fs::exists(chosen));
  // The file dialog's answer is the user's.
  note_user_choice(chosen);
  EXPECT_TRUE(s.save_simulation(true));
  EXPECT_TRUE(Tdevice_I2C_mem::is_memory_listing(base::read_file(chosen).value_or("x")));
  EXPECT_EQ(told("does not write the file"), 1);
  s.close();
}

TEST_F(Hostile_circuits, WhatCountsAsAMemoryListingOrARecording) {
  EXPECT_TRUE(Tdevice_I2C_mem::is_memory_listing(""));
  EXPECT_TRUE(Tdevice_I2C_mem::is_memory_listing("xxx:  00  01\r\n----------\r\n000:  41  \r\n\r\n100:\r\n"));
  EXPECT_FALSE(Tdevice_I2C_mem::is_memory_listing("Chapter 1\r\n"));
  EXPECT_FALSE(Tdevice_I2C_mem::is_memory_listing("000:  4G\r\n"));
  EXPECT_FALSE(Tdevice_I2C_mem::is_memory_listing(":  41\r\n"));
  EXPECT_TRUE(Tdevice_data2file::is_data_file("Time(s)\tRB0\t\r\n0.01\t1\t\r\n"));
  EXPECT_TRUE(Tdevice_data2file::is_data_file("\r\n"));
  EXPECT_FALSE(Tdevice_data2file::is_data_file("Chapter 1\r\n"));
}

}  // namespace
