#include "dev_rs232_tolvern_form.h"
#include "host.h"
#include "sim_values.h"
#include "support/test_dir.h"
#include "tolvern_prefs.h"

#include <Qsci/qsciscintilla.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A terminal window over its device, with the program folder in a scratch folder.
class Tolvern_form : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_support::unique_test_dir("tolvern_form");
    app_directory = dir.string() + "/";
    set_host(&rec);
    form = std::make_unique<Tform_tolvern>(dev, nullptr);
  }
  void TearDown() override {
    form.reset();
    set_host(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string queued() const {
    std::string s;
    for (int32_t i = dev.read_index; i != dev.write_index; i = (i + 1) % Tdevice_RS232_tolvern::queue_size)
      s += char(dev.queue_characters[size_t(i)]);
    return s;
  }
  void receive(const std::string& text) {
    for (char c : text) dev.received(uint8_t(c));
  }
  // The file's text with LF line ends.
  std::string read(const std::string& name) {
    std::string t = base::read_file((dir / name).string()).value_or("<missing>");
    std::erase(t, '\r');
    return t;
  }

  std::filesystem::path dir;
  Trecording_host rec;
  Tdevice_RS232_tolvern dev{3, 31};
  std::unique_ptr<Tform_tolvern> form;
};

TEST_F(Tolvern_form, TerminalShowsTheEchoAndQueuesWhatIsTyped) {
  receive("ab\bc\r\nnext");
  EXPECT_EQ(form->terminal_text(), "ac\nnext");
  auto* terminal = form->findChild<QPlainTextEdit*>("terminal");
  QTest::keyClicks(terminal, "xy");
  QTest::keyClick(terminal, Qt::Key_Return);
  EXPECT_EQ(queued(), "xy\r");
  EXPECT_EQ(form->terminal_text(), "ac\nnext");   // only the echo shows
}

TEST_F(Tolvern_form, WriteSendsTheEditorAndReadBackFillsIt) {
  form->editor()->setText("10 A=1\n\n20 END");
  form->sb_toPICClick();
  EXPECT_EQ(queued(), "E\r10 A=1\r20 END\r");
  dev.read_index = dev.write_index;

  form->sb_fromPICClick();
  EXPECT_TRUE(form->editor()->text().isEmpty());
  EXPECT_TRUE(form->editor()->isModified());
  receive("A\r\n  10 PRINT\r\n  20 GOTO 10\r\n>");
  EXPECT_EQ(form->editor()->text(), "10 PRINT\n20 GOTO 10");
  int line = 0, index = 0;
  form->editor()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(index, 10);

  form->sb_varsClick();
  receive("W\r\n  A = 5 \r\n>");
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("Memo_variables")->toPlainText(), "A = 5");
}

TEST_F(Tolvern_form, SettingsFileKeepsPlacementProgramAndPort) {
  std::ofstream(dir / "prog.qzw") << "10 END\n";
  ASSERT_TRUE(form->load_program("prog.qzw"));
  EXPECT_EQ(form->windowTitle(), "Tolvern Terminal (V0.5xx)   prog.qzw");
  dev.port_number = 2;
  dev.baud_rate = 9600;
  form->write_settings();
  const std::string text = read("benchora_tolvern_3.ini");
  EXPECT_NE(text.find("version=Tolvern Terminal (V0.5xx)   \n"), std::string::npos);
  EXPECT_NE(text.find("filename=prog.qzw"), std::string::npos);

  Tdevice_RS232_tolvern other{3, 31};
  Tform_tolvern second(other, nullptr);
  second.read_settings();
  EXPECT_EQ(other.file_name, "prog.qzw");
  EXPECT_EQ(other.port_number, 2);
  EXPECT_EQ(other.baud_rate, 9600);
  EXPECT_EQ(second.editor()->text(), "10 END\n");
}

TEST_F(Tolvern_form, PreferencesStoreOnOkOnlyAndUnsetColoursBecomeBlackOnWhite) {
  Tform_editor_tolvern_prefs prefs(*form);
  prefs.activate();
  // "Command" (attribute 0) starts without colours after a first start.
  auto* elements = prefs.findChild<QListWidget*>("lbElements");
  EXPECT_EQ(elements->count(), 16);
  EXPECT_EQ(elements->item(15)->text(), "RightMargin");
  elements->setCurrentRow(0);
  prefs.close_with(false);
  EXPECT_EQ(read("benchora.ini"), "<missing>");

  prefs.activate();
  elements->setCurrentRow(1);
  elements->setCurrentRow(0);
  prefs.close_with(true);
  const std::string ini = read("benchora.ini");
  EXPECT_NE(ini.find("F0=0\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("B0=16777215\n"), std::string::npos);
  EXPECT_NE(ini.find("[syn_edit_qzw]"), std::string::npos);
  EXPECT_EQ(form->highlighter().CommandAttri.background, 16777215);
}

TEST_F(Tolvern_form, WordListPagesStoreLowerCaseAndReloadTheHighlighter) {
  Tform_editor_tolvern_prefs prefs(*form);
  std::ofstream(dir / "qzw_commands.txt") << "led\n";
  prefs.word_page_shown(1);
  auto* memo = prefs.findChild<QPlainTextEdit*>("Memo_commands");
  EXPECT_EQ(memo->toPlainText(), "LED\n");
  memo->setPlainText("Led\nBeep");
  memo->document()->setModified(true);
  prefs.word_page_left(1);
  EXPECT_EQ(read("qzw_commands.txt"), "beep\nled\n");
  EXPECT_EQ(form->highlighter().Commands(), (std::vector<std::string>{"beep", "led"}));
}

TEST(Tolvern_colour_grid, SixteenColoursInTheirOrder) {
  EXPECT_EQ(colour_grid_index(0), 0);
  EXPECT_EQ(colour_grid_index(0xFFFFFF), 15);
  EXPECT_EQ(colour_grid_index(255), 9);
  EXPECT_EQ(colour_grid_index(clNone), -1);
}

}  // namespace
