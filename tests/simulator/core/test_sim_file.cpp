#include "circuit_test_devices.h"
#include "pin_levels.h"
#include "sim_session.h"

#include <gtest/gtest.h>

#include "support/full_disk.h"
#include "support/test_dir.h"

#include <filesystem>
#include <memory>
#include <optional>


namespace fs = std::filesystem;

namespace {

base::Tini_document parse(const std::string& text) {
  base::Tini_document doc;
  doc.parse(text);
  return doc;
}

class Sim_file : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&rec);
    dir = test_support::unique_test_dir("sim_file");
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
    fs::remove_all(dir);
  }
  Tcircuit_read read(const std::string& text) {
    return read_circuit(parse(text), circuit(), [](int32_t t) { return create_test_device(circuit(), t); });
  }
  std::string write() {
    base::Tini_document doc;
    write_circuit(doc, circuit());
    return doc.text();
  }
  Trecording_host rec;
  fs::path dir;
};

TEST_F(Sim_file, ParameterListsSplitAndPad) {
  EXPECT_EQ(split_parameters("1,2,abc,", 3), (std::vector<std::string>{"1", "2", "abc"}));
  EXPECT_EQ(split_parameters("1,2,tail", 4), (std::vector<std::string>{"1", "2", " ", " "}));
  EXPECT_EQ(split_parameters("", 2), (std::vector<std::string>{" ", " "}));
  EXPECT_EQ(split_parameters(",,", 1), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(join_parameters({"5", "", "x"}), "5,,x,");
}

TEST_F(Sim_file, RoundTripKeepsDevicesConnectionsPairsAndLinks) {
  const std::string file =
      "[DEVICES]\na=3\nd1=51\ns1=1\np1=10,20,\nd2=50\ns2=2\np2=30,40,hello,5,\nd3=50\ns3=0\np3=1,2,\n"
      "[D2]\nIO1=1,1\nIO3=3,2\nIO4=-1,counter\n"
      "[D3]\nIO3=2,2\nIO1=0,1\n";
  Tcircuit_read r = read(file);
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(rec.messages.empty());
  Tcircuit& c = circuit();
  ASSERT_EQ(c.device_count, 3);
  EXPECT_EQ(c.pic_count, 1);
  Ttest_device& d2 = test_device(2);
  Ttest_device& d3 = test_device(3);
  EXPECT_EQ(c.devices[1]->window_top, 10);
  EXPECT_EQ(c.devices[1]->speed, speed_slow);
  EXPECT_EQ(d2.speed, speed_static);
  EXPECT_EQ(d2.window_left, 40);
  EXPECT_EQ(d2.label, "hello");
  EXPECT_EQ(d2.level, 5);
  // Missing items are blanks: the device falls back to its default.
  EXPECT_EQ(d3.label, " ");
  EXPECT_EQ(d3.level, -1);
  EXPECT_EQ(d2.pins[0].connection, &c.devices[1]->pins[1]);
  EXPECT_EQ(d2.pins[2].connection, &d3.pins[2]);
  EXPECT_EQ(d3.pins[2].connection, &d2.pins[2]);
  EXPECT_EQ(d3.pins[0].connection, &c.power_supply().pins[1]);
  EXPECT_EQ(d2.pins[3].state, -1);
  EXPECT_EQ(d2.pins[3].name, "counter");

  const std::string written = write();
  EXPECT_NE(written.find("p2=30,40,hello,5,\n"), std::string::npos);
  EXPECT_NE(written.find("p3=1,2, ,-1,\n"), std::string::npos);
  EXPECT_NE(written.find("[D2]\nIO1=1,1\nIO3=3,2\nIO4=-1,counter\n"), std::string::npos);
  EXPECT_NE(written.find("[D3]\nIO1=0,1\nIO3=2,2\n"), std::string::npos);
  // A device without connections has no section (an erased, empty one).
  EXPECT_EQ(written.find("[D1]"), std::string::npos);

  // Reading what was written gives the same file again.
  circuit().free_devices();
  EXPECT_TRUE(read(written).complete);
  EXPECT_EQ(write(), written);
}

TEST_F(Sim_file, LeftoverSectionsAndScopeSectionsStay) {
  ASSERT_TRUE(create_test_device(circuit(), test_type_device));
  base::Tini_document doc = parse("[DEVICES]\na=4\n[D1]\nIO2=9,9\n[D4]\nIO1=1,1\n[Scope Form]\nleft=3\n");
  write_circuit(doc, circuit());
  EXPECT_EQ(doc.read_string("DEVICES", "a", ""), "1");
  EXPECT_FALSE(doc.value_exists("D1", "IO2"));
  EXPECT_EQ(doc.read_string("D4", "IO1", ""), "1,1");
  EXPECT_EQ(doc.read_string("Scope Form", "left", ""), "3");
}

TEST_F(Sim_file, BadIndicesAreSkippedWithAMessage) {
  const std::string file =
      "[DEVICES]\na=2\nd1=50\np1=1,1,\nd2=50\np2=1,1,\ns2=9\n"
      "[D1]\nIO1=7,0\nIO2=2,99\nIO3=-2,counter\nIO4=x,1\nIO5=2,-1\n"
      "[D2]\nIO1=0,6\nIO2=1,abc\nIO3=-99999999999999999999,a\nIO9=1,1\n";
  Tcircuit_read r = read(file);
  EXPECT_FALSE(r.complete);
  // Device 7 and pin 99 and pin -1 do not exist, device 2 is no processor,
  // "x" and "-99999999999999999999" are no device and "abc" no pin, pin 6
  // of the power supply does not exist, speed 9 is none, device 2 has no
  // pin 9.
  EXPECT_EQ(r.problems.size(), 10u);
  Ttest_device& d1 = test_device(1);
  Ttest_device& d2 = test_device(2);
  for (const tio_pin& p : d1.pins) {
    EXPECT_EQ(p.connection, nullptr);
    EXPECT_EQ(p.state, 0);
  }
  EXPECT_EQ(d2.pins[0].connection, nullptr);
  // A source pin that is not a number reads as pin 0.
  EXPECT_EQ(d2.pins[1].connection, &d1.pins[0]);
  EXPECT_EQ(d2.speed, speed_fast);
}

// Each value of a wire or link that the reader cannot take as it stands,
// and each key the sections do not hold, is named with its section, key and
// value; what is named would change or vanish at the next save.
TEST_F(Sim_file, EveryWireOrKeyTheReaderCannotTakeIsNamed) {
  // Device 1 a processor whose pins take no wire and no link (as the base
  // device), device 2 one whose pins take both.
  const std::string devices = "[DEVICES]\na=2\nd1=51\np1=1,1,\nd2=50\n";
  struct Tcase {
    std::string sections;  // after [DEVICES], whose last key is d2
    std::string says;      // "" for none
  };
  const Tcase cases[] = {
      {"[D2]\nIO1=abc\n", "D2 IO1=abc: \"abc\" is not a device number; the pin is left unconnected"},
      {"[D2]\nIO1=99999999999999999999\n",
       "D2 IO1=99999999999999999999: \"99999999999999999999\" is not a device number; the pin is left unconnected"},
      {"[D2]\nIO1=1,abc\n", "D2 IO1=1,abc: the source pin \"abc\" is not a number; pin 0 is wired"},
      {"[D2]\nIO1=1,1,junk\n", "D2 IO1=1,1,junk: the source pin \"1,junk\" is not a number; pin 0 is wired"},
      {"[D2]\nIO1=1\n", "D2 IO1=1: the source pin \"\" is not a number; pin 0 is wired"},
      {"[D2]\nIO1=1,4294967296\n", "D2 IO1=1,4294967296: device 1 has no pin 4294967296"},
      {"[D2]\nIO1=-1\n", "D2 IO1=-1: it names no variable after the device"},
      {"[D2]\nIO1=-2147483648,x\n", "D2 IO1=-2147483648,x: device 2147483648 is not a processor"},
      {"[D1]\nIO1=2,0\n", "D1 IO1=2,0: this pin cannot take that wire"},
      {"[D1]\nIO1=-1,counter\n", "D1 IO1=-1,counter: this pin cannot be linked to a program variable"},
      {"[D2]\nIO=1,1\n", "D2 IO=1,1: a circuit file holds no such key; it is not read"},
      {"[D2]\nIO01=1,1\n", "D2 IO01=1,1: a circuit file holds no such key; it is not read"},
      {"[D2]\nnote=wired by hand\n", "D2 note=wired by hand: a circuit file holds no such key; it is not read"},
      {"d3=50\n", "DEVICES d3=50: the file lists 2 devices, no entry 3; it is not read"},
      {"version=2\n", "DEVICES version=2: a circuit file holds no such key; it is not read"},
      {"s1=fast\n", "device entry 1: its speed class s1=\"fast\" is not a number; FAST is used"},
      {"p2=1,1,label,5,6\n",
       "device entry 2: its parameter list p2 ends in \"6\" after its last \",\", which is not read"},
      // What the writer writes, and what reads as it: nothing to name.
      {"[D2]\nIO1=\nIO2=1,1\nio3=0,1\nIO4=-1,counter\nIO5= 1 , 0 \n", ""},
      {"p2=1,1,label,5, \n[D1]\n[D3]\nIO9=1,1\n", ""},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.sections);
    circuit().free_devices();
    const Tcircuit_read r = read(devices + c.sections);
    EXPECT_EQ(r.complete, c.says.empty());
    EXPECT_EQ(r.problems, c.says.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.says});
  }
}

TEST_F(Sim_file, EntriesThatCreateNothingKeepTheOthersConnections) {
  // Entry 2 is refused; entry 3 becomes device 2 and still gets its section
  // D3, and "3,1" in D1 means that device.
  const std::string file =
      "[DEVICES]\na=4\nd1=50\nd2=32\nd3=50\nd4=0\n[D1]\nIO1=3,1\n[D2]\nIO1=1,1\n[D3]\nIO3=1,2\n[D4]\nIO1=1,1\n";
  Tcircuit_read r = read(file);
  EXPECT_FALSE(r.complete);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "Device number 32 doesn't exists");
  ASSERT_EQ(circuit().device_count, 2);
  Ttest_device& d1 = test_device(1);
  Ttest_device& d2 = test_device(2);
  EXPECT_EQ(d1.pins[0].connection, &d2.pins[1]);
  EXPECT_EQ(d2.pins[2].connection, &d1.pins[2]);
  EXPECT_EQ(d2.pins[0].connection, nullptr);
  // A source that is an entry which created nothing is skipped.
  circuit().free_devices();
  r = read("[DEVICES]\na=2\nd1=50\nd2=33\n[D1]\nIO1=2,0\n");
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(test_device(1).pins[0].connection, nullptr);
}

TEST_F(Sim_file, DeviceCountOutsideTheTableIsClipped) {
  std::string file = "[DEVICES]\na=25\n";
  for (int i = 1; i <= 25; ++i) file += "d" + std::to_string(i) + "=50\n";
  EXPECT_FALSE(read(file).complete);
  EXPECT_EQ(circuit().device_count, 20);
  circuit().free_devices();
  EXPECT_FALSE(read("[DEVICES]\na=-3\n").complete);
  EXPECT_EQ(circuit().device_count, 0);
}

class Session_file : public Sim_file {
protected:
  void SetUp() override {
    Sim_file::SetUp();
    session.create_device = [](int32_t t) { return create_test_device(circuit(), t); };
  }
  std::string file(const char* name) const { return (dir / name).string(); }
  static std::string contents(const std::string& path) { return base::read_file(path).value_or("<missing>"); }
  Trun_control run{circuit()};
  Tsim_session session{circuit(), run};
};

TEST_F(Session_file, ChangesSaveTheFile) {
  const std::string path = file("c.jss");
  session.do_open(path);  // a new file: empty circuit under that name
  EXPECT_EQ(session.current_file, path);
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(session.create_device(test_type_device));
  ASSERT_TRUE(session.create_device(test_type_device));
  ASSERT_TRUE(session.create_device(test_type_pic));
  ASSERT_TRUE(session.create_device(test_type_device));
  EXPECT_FALSE(fs::exists(path));  // adding a device does not save
  session.connect_input(test_device(4).pins[0], 0, 1);
  session.connect_input(test_device(2).pins[0], 1, 1);
  EXPECT_NE(contents(path).find("[D2]\nIO1=1,1\n"), std::string::npos);
  session.link_input_by_name(test_device(1), 0, 3, "counter");
  EXPECT_NE(contents(path).find("[D1]\nIO1=-3,counter\n"), std::string::npos);
  session.delete_device(1, false);
  const std::string after = contents(path);
  EXPECT_NE(after.find("a=3\n"), std::string::npos);
  EXPECT_NE(after.find("d2=51\n"), std::string::npos);
  EXPECT_EQ(after.find("IO1=1,1"), std::string::npos);
  EXPECT_NE(after.find("[D3]\nIO1=0,1\n"), std::string::npos);
  // Leftover D4 from the larger circuit stays in the file.
  EXPECT_NE(after.find("[D4]\nIO1=0,1\n"), std::string::npos);

  // Opening another file writes this one first.
  session.connect_input(test_device(1).pins[0], 0, 0);
  fs::remove(path);
  session.do_open(file("other.jss"));
  EXPECT_NE(contents(path).find("[D1]\nIO1=0,0\n"), std::string::npos);
  EXPECT_EQ(circuit().device_count, 0);
  session.do_open(path);
  EXPECT_EQ(circuit().device_count, 3);
  EXPECT_EQ(test_device(1).pins[0].connection, &circuit().power_supply().pins[0]);
  session.close();
  EXPECT_EQ(circuit().device_count, 0);
}

TEST_F(Session_file, HalfReadFileIsNotRewrittenAutomatically) {
  const std::string path = file("half.jss");
  const std::string original = "[DEVICES]\na=2\nd1=50\nd2=5\n[D1]\nIO1=2,0\n";
  base::write_file_atomic(path, original);
  session.do_open(path);
  EXPECT_TRUE(session.read_incomplete);
  ASSERT_FALSE(rec.messages.empty());
  EXPECT_NE(rec.messages.back().find("read only in part"), std::string::npos);
  EXPECT_FALSE(session.unsaved_changes());
  session.connect_input(test_device(1).pins[1], 0, 0);
  EXPECT_TRUE(session.unsaved_changes());  // the close asks before this is lost
  session.clear_circuit();
  EXPECT_EQ(contents(path), original);
  // Save on the user's command writes what there is.
  session.do_open(path);
  EXPECT_TRUE(session.save_simulation(true));
  EXPECT_FALSE(session.read_incomplete);
  EXPECT_NE(contents(path).find("a=1\n"), std::string::npos);
}

TEST_F(Session_file, FailedWriteSaysSoAndKeepsTheOldFile) {
  // A folder in the place of the file: the write cannot replace it, even
  // with rights that ignore permissions.
  const std::string path = file("c.jss");
  fs::create_directories(dir / "c.jss" / "keep");
  session.current_file = path;
  ASSERT_TRUE(session.create_device(test_type_device));
  EXPECT_FALSE(session.save_simulation(true));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].find("could not be written"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir / "c.jss" / "keep"));
  // No temporary file is left beside it.
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(Session_file, SaveAsWritesUnderTheNewName) {
  ASSERT_TRUE(session.create_device(test_type_device));
  std::string named;
  session.on_file_named = [&](const std::string& f) { named = f; };
  EXPECT_FALSE(session.save_simulation());  // no file yet: nothing written
  const std::string path = file("Mixed Case.jss");
  EXPECT_TRUE(session.save_as(path));
  EXPECT_EQ(session.current_file, path);
  EXPECT_EQ(named, path);
  EXPECT_NE(contents(path).find("d1=50"), std::string::npos);
}

TEST_F(Session_file, ACircuitThatIsNoPlainFileIsRefusedAndNeverWritten) {
  const std::string path = file("z.jss");
  fs::create_symlink("/dev/zero", path);
  session.do_open(path);
  EXPECT_TRUE(session.read_incomplete);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].find("the file cannot be opened: not a regular file"), std::string::npos)
      << rec.messages[0];
  ASSERT_TRUE(session.create_device(test_type_device));
  EXPECT_FALSE(session.save_simulation(true));
  EXPECT_EQ(rec.messages.size(), 2u);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(Session_file, ARefusedOrFailedSaveAsKeepsTheOldName) {
  ASSERT_TRUE(session.create_device(test_type_device));
  const std::string path = file("c.jss");
  ASSERT_TRUE(session.save_as(path));
  int named = 0;
  session.on_file_named = [&](const std::string&) { ++named; };
  fs::create_directories(dir / "folder.jss");
  struct Tcase {
    std::string name, message;
  };
  const Tcase cases[] = {
      {file("a\n[DEVICES]\na=0\nb.jss"),
       "The file name contains a line end, which a circuit or settings file cannot keep:"},
      {file("a\rb.jss"), "The file name contains a line end, which a circuit or settings file cannot keep:"},
      {file("folder.jss"), "The simulation file \"" + file("folder.jss") + "\" could not be written:"},
  };
  for (const Tcase& c : cases) {
    rec.messages.clear();
    EXPECT_FALSE(session.save_as(c.name));
    EXPECT_EQ(session.current_file, path);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind(c.message, 0), 0u) << rec.messages[0];
    // Opening such a name is refused the same way; the circuit stays.
    if (c.name.find('\n') != std::string::npos) {
      session.open_file(c.name);
      EXPECT_EQ(session.current_file, path);
      EXPECT_EQ(circuit().device_count, 1);
    }
  }
  EXPECT_EQ(named, 0);
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++entries;
  EXPECT_EQ(entries, 2);  // c.jss and the folder
}

}  // namespace

namespace {

// Another program (a second Benchora) writes the circuit's file while this
// session has it open: no save of this one replaces that file unasked.
TEST_F(Session_file, AFileAnotherProgramChangedIsNotOverwrittenUnasked) {
  const std::string path = file("c.jss");
  const std::string theirs = "[DEVICES]\na=3\nd1=50\nd2=50\nd3=50\n[D3]\nIO1=1,1\n";
  int asked = 0;
  Tdisk_change_choice answer;
  // A session as a window has it; this one's circuit: two devices, wired
  // (which writes the file), then the other program's file in its place,
  // then one more wire here.
  std::unique_ptr<Tsim_session> mine;
  auto open_then_theirs = [&] {
    circuit().free_devices();
    fs::remove(path);
    mine = std::make_unique<Tsim_session>(circuit(), run);
    mine->create_device = [](int32_t t) { return create_test_device(circuit(), t); };
    mine->ask_changed_on_disk = [&](bool) -> std::optional<Tdisk_change_choice> {
      ++asked;
      return answer;
    };
    mine->do_open(path);
    ASSERT_TRUE(mine->create_device(test_type_device));
    ASSERT_TRUE(mine->create_device(test_type_device));
    mine->connect_input(test_device(2).pins[0], 1, 1);
    ASSERT_NE(contents(path).find("[D2]\nIO1=1,1\n"), std::string::npos);
    base::write_file_atomic(path, theirs);
    asked = 0;
    rec.messages.clear();
    mine->connect_input(test_device(2).pins[3], 1, 1);
  };

  answer.answer = Tdisk_change_choice::leave;
  open_then_theirs();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(contents(path), theirs);
  mine->close();  // asked again: the circuit still holds its own wiring
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(contents(path), theirs);

  answer.answer = Tdisk_change_choice::overwrite;
  open_then_theirs();
  EXPECT_EQ(asked, 1);
  EXPECT_NE(contents(path).find("a=2\n"), std::string::npos);
  EXPECT_NE(contents(path).find("[D2]\nIO1=1,1\nIO4=1,1\n"), std::string::npos);
  mine->connect_input(test_device(1).pins[0], 2, 1);  // the file is this circuit's again
  EXPECT_EQ(asked, 1);
  EXPECT_NE(contents(path).find("[D1]\nIO1=2,1\n"), std::string::npos);

  // Reloaded once the run control gets to it; this circuit is dropped
  // unwritten.
  answer.answer = Tdisk_change_choice::reload;
  open_then_theirs();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(circuit().device_count, 2);
  EXPECT_TRUE(run.timer_stop_step());
  EXPECT_EQ(circuit().device_count, 3);
  EXPECT_EQ(test_device(3).pins[0].connection, &circuit().devices[1]->pins[1]);
  EXPECT_EQ(contents(path), theirs);
  EXPECT_TRUE(rec.messages.empty());

  answer = {Tdisk_change_choice::save_as, file("mine.jss")};
  open_then_theirs();
  EXPECT_EQ(mine->current_file, file("mine.jss"));
  EXPECT_NE(contents(file("mine.jss")).find("[D2]\nIO1=1,1\nIO4=1,1\n"), std::string::npos);
  EXPECT_EQ(contents(path), theirs);

  // Nobody to ask (benchora-run): left, and said.
  answer.answer = Tdisk_change_choice::leave;
  open_then_theirs();
  mine->ask_changed_on_disk = nullptr;
  mine->close();
  EXPECT_EQ(contents(path), theirs);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "The simulation file \"" + path +
                                 "\" was changed by another program since it was read here; it is not written.");
}

// A circuit that holds nothing beyond what was read leaves the other
// program's file unasked; one whose file has gone writes it again; Save on
// the user's command always asks.
TEST_F(Session_file, NothingOfItsOwnLeavesTheFileAndAGoneFileIsWrittenAgain) {
  const std::string path = file("c.jss");
  base::write_file_atomic(path, "[DEVICES]\na=1\nd1=50\np1=1,1,x,7,\ns1=0\n");
  int asked = 0;
  session.ask_changed_on_disk = [&](bool) -> std::optional<Tdisk_change_choice> {
    ++asked;
    return Tdisk_change_choice{};
  };
  session.do_open(path);
  ASSERT_TRUE(session.save_simulation());  // now as this program writes it
  const std::string theirs = "[DEVICES]\na=0\n";
  base::write_file_atomic(path, theirs);
  session.link_input_by_name(test_device(1), 0, -1, "");  // changes nothing
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(contents(path), theirs);
  EXPECT_FALSE(session.save_simulation(true));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(contents(path), theirs);
  fs::remove(path);
  session.close();
  EXPECT_NE(contents(path).find("[DEVICES]\na=1\nd1=50\n"), std::string::npos);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(rec.messages.empty());
}

// A circuit write on a full disk keeps the old file, says why in words and
// leaves no temporary file; once there is room the same save writes it.
TEST_F(Session_file, AWriteOnAFullDiskKeepsTheOldFileAndSaysWhy) {
  test_support::Tfull_disk disk(64 * 1024);
  SKIP_UNLESS_MOUNTED(disk);
  const std::string path = (disk.dir() / "c.jss").string();
  const std::string original = "[DEVICES]\na=1\nd1=50\np1=1,1,x,7,\ns1=0\n";
  base::write_file_atomic(path, original);
  session.do_open(path);
  // Enough parameter text that the file no longer fits.
  test_device(1).label = std::string(8000, 'L');
  disk.fill();
  rec.messages.clear();
  session.connect_input(test_device(1).pins[0], 0, 1);
  EXPECT_EQ(contents(path), original);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].rfind("The simulation file \"" + path + "\" could not be written:\nCannot write " + path +
                                      ": No space left on device",
                                  0),
            0u)
      << rec.messages[0];
  for (const auto& e : fs::directory_iterator(disk.dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  disk.free();
  EXPECT_TRUE(session.save_simulation());
  EXPECT_NE(contents(path).find("[D1]\nIO1=0,1\n"), std::string::npos);
}

}  // namespace
