#include "dev_rs232_tolvern_form.h"
#include "host.h"
#include "sim_values.h"
#include "support/test_dir.h"
#include "keylist_highlighter.h"
#include "qt/message_box.h"
#include "tolvern_prefs.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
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
  EXPECT_EQ(form->terminal_text(), "ac\nnext");  // only the echo shows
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

TEST_F(Tolvern_form, CircuitItemsPlaceTheWindowAndTheUsersMovesReachThem) {
  EXPECT_EQ(form->pos(), QPoint(100, 100));
  EXPECT_EQ(form->size(), QSize(220, 230));
  // A move and a resize by the user go into the circuit's items: Top, Left, width, height.
  form->show();
  form->move(40, 50);
  form->resize(300, 260);
  std::vector<std::string> items;
  dev.presets_to_file(items);
  EXPECT_EQ(items, (std::vector<std::string>{"50", "40", "300", "260"}));

  // Read back: the settings file places the window, the items' size overrides its size.
  Tdevice_RS232_tolvern other{3, 31};
  Tform_tolvern second(other, nullptr);
  other.presets_from_file({"5", "6", "320", "240"});
  EXPECT_EQ(second.pos(), QPoint(40, 50));
  EXPECT_EQ(second.size(), QSize(320, 240));
  EXPECT_EQ(other.window_left, 40);
  EXPECT_EQ(other.terminal_width, 320);
  // Without a settings file the base items place it and the missing size items give 100 x 80.
  std::filesystem::remove(dir / "benchora_tolvern_3.ini");
  other.presets_from_file({"5", "6"});
  EXPECT_EQ(second.pos(), QPoint(6, 5));
  EXPECT_EQ(second.size(), QSize(100, 80));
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

TEST_F(Tolvern_form, EditorStylesTokensAndCarriesBlockCommentsAcrossLines) {
  std::ofstream(dir / "qzw_commands.txt") << "print\n";
  form->apply_editor_settings();
  QsciScintilla* e = form->editor();
  e->setText("' note\nprint /* a\nb */ x\ny");
  auto style_at = [&](int line, int column) {
    const long pos = e->positionFromLineIndex(line, column);
    e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    return int(e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
  };
  EXPECT_EQ(style_at(0, 2), tkl_comment);
  EXPECT_EQ(style_at(1, 0), tkl_command);
  EXPECT_EQ(style_at(2, 0), tkl_comment);  // inside the block comment
  EXPECT_EQ(style_at(2, 5), tkl_identifier);
  EXPECT_EQ(style_at(3, 0), tkl_identifier);
  // Closing the comment earlier recolours the lines below it.
  e->setSelection(1, 9, 1, 10);
  e->replaceSelectedText("a */");
  EXPECT_EQ(e->text(1), "print /* a */\n");
  EXPECT_EQ(style_at(2, 0), tkl_identifier);
}

TEST_F(Tolvern_form, ProgramFilesOpenSaveAndTheCloseSavesAModifiedEditor) {
  const auto other = test_support::unique_test_dir("tolvern_elsewhere");
  std::ofstream(dir / "Blink.qzw") << "10 LED 1\n";
  std::ofstream(other / "far.qzw") << "20 END\n";
  // In the program folder the bare name is kept (with its case), elsewhere a path with ".." steps.
  pqt::queue_text_answer(true, QString::fromStdString((dir / "Blink.qzw").string()));
  form->sb_openfileClick();
  EXPECT_EQ(dev.file_name, "Blink.qzw");
  EXPECT_EQ(form->windowTitle(), "Tolvern Terminal (V0.5xx)   Blink.qzw");
  EXPECT_EQ(form->editor()->text(), "10 LED 1\n");
  pqt::queue_text_answer(true, QString::fromStdString((other / "far.qzw").string()));
  form->sb_openfileClick();
  const std::string far = "../" + other.filename().string() + "/far.qzw";
  EXPECT_EQ(dev.file_name, far);
  EXPECT_EQ(form->editor()->text(), "20 END\n");
  // A cancelled dialog changes nothing.
  pqt::queue_text_answer(false, QString());
  form->sb_openfileClick();
  EXPECT_EQ(dev.file_name, far);

  // Closing with a modified editor saves it first (to the chosen name), then the settings.
  form->editor()->setText("30 STOP\n");
  form->editor()->setModified(true);
  pqt::queue_text_answer(true, QString::fromStdString((dir / "saved.qzw").string()));
  form->close();
  EXPECT_EQ(read("saved.qzw"), "30 STOP\n");
  EXPECT_FALSE(form->editor()->isModified());
  EXPECT_NE(read("benchora_tolvern_3.ini").find("filename=saved.qzw"), std::string::npos);
  std::filesystem::remove_all(other);
}

TEST_F(Tolvern_form, TheFocusedPaneHasTheHighlightedLabel) {
  auto* editor_label = form->findChild<QLabel*>("Label_editor");
  auto* terminal_label = form->findChild<QLabel*>("Label_terminal");
  const QColor info = form->palette().color(QPalette::ToolTipBase), face = form->palette().color(QPalette::Button);
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(form->findChild<QPlainTextEdit*>("terminal"), &in);
  EXPECT_EQ(terminal_label->palette().color(QPalette::Window), info);
  EXPECT_EQ(editor_label->palette().color(QPalette::Window), face);
  QApplication::sendEvent(form->editor(), &in);
  EXPECT_EQ(editor_label->palette().color(QPalette::Window), info);
  EXPECT_EQ(terminal_label->palette().color(QPalette::Window), face);
}

TEST(Tolvern_colour_grid, SixteenColoursInTheirOrder) {
  EXPECT_EQ(colour_grid_index(0), 0);
  EXPECT_EQ(colour_grid_index(0xFFFFFF), 15);
  EXPECT_EQ(colour_grid_index(255), 9);
  EXPECT_EQ(colour_grid_index(clNone), -1);
}

}  // namespace
