// A JAL program of ours drives the character LCD through the library's own
// HD44780 routines, opened and run in the real main window as a user does:
// the LCD's window shows the text.
#include "circuit.h"
#include "dev_lcd_form.h"
#include "liquid_indicator.h"
#include "main_window.h"
#include "startup_windows.h"
#include "support/modal_answer.h"
#include "support/test_dir.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The main window with a copy of the circuit `stem`.jss, its hex file and
// its listing, as a user opens them; closed again at the end.
class Jal_lcd_window : public ::testing::Test {
protected:
  void open(const std::string& stem) {
    closing_down = false;
    const fs::path home = test_support::unique_test_dir("jal_lcd_window");
    for (const char* ext : {".jss", ".hex", ".asm"})
      fs::copy_file(fs::path(DEVICE_FIXTURES) / (stem + ext), home / (stem + ext));
    qputenv("BENCHORA_HOME", QByteArray::fromStdString(home.string()));
    qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString((home / "link").string()));
    window = std::make_unique<TForm_Benchora>(QStringList{QString::fromStdString((home / (stem + ".jss")).string())});
    others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
    window->show();
    ASSERT_TRUE(test_support::wait_until([] { return circuit().device_count == 2; }, 5000));
    form = dynamic_cast<TForm_dev_LCD*>(circuit().devices[2]->window);
    ASSERT_TRUE(form);
  }
  // Run until the tick, then the run ends as Stop ends it.
  void run_ticks(uint64_t ticks) {
    window->run_control().stop_at_tick = tick_count + ticks;
    window->findChild<QToolButton*>("sb_start")->click();  // returns when the run has ended
    window->run_control().stop_at_tick = UINT64_MAX;
  }
  void TearDown() override {
    if (window) EXPECT_TRUE(window->close());
    others.reset();
    window.reset();
    closing_down = false;
  }
  std::unique_ptr<TForm_Benchora> window;
  std::unique_ptr<Tstartup_windows> others;
  TForm_dev_LCD* form = nullptr;
};

TEST_F(Jal_lcd_window, TheLibrarysLcdRoutinesShowTheirTextInTheWindow) {
  ASSERT_NO_FATAL_FAILURE(open("lcd_library"));
  // Half a simulated second or more: lcd_init's waits, the greeting, the count.
  run_ticks(5000000);
  ASSERT_TRUE(test_support::wait_until([&] { return form->line(1)->Text() == "Hello, Benchora!"; }, 5000))
      << form->line(1)->Text().toStdString();
  // The count of the second line goes on while the run does.
  bool number = false;
  EXPECT_GT(form->line(2)->Text().trimmed().toInt(&number), 0) << form->line(2)->Text().toStdString();
  EXPECT_TRUE(number);
}

// Run, Stop, the PIC window's RST, Run: the display shows what the first
// run showed, as benchora-run shows it for the same circuit.
TEST_F(Jal_lcd_window, TheDisplayComesBackAfterTheChipsReset) {
  ASSERT_NO_FATAL_FAILURE(open("lcd_reset"));
  auto* pic_window = dynamic_cast<QWidget*>(circuit().devices[1]->window);
  ASSERT_TRUE(pic_window);
  auto* reset = pic_window->findChild<QPushButton*>("knop_reset");
  ASSERT_TRUE(reset);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    run_ticks(3000000);  // 0.6 s of the program
    ASSERT_TRUE(test_support::wait_until([&] { return form->line(1)->Text() == "hello, JAL      "; }, 5000))
        << form->line(1)->Text().toStdString();
    EXPECT_TRUE(form->line(2)->Text().startsWith("n=")) << form->line(2)->Text().toStdString();
    reset->click();
  }
}

}  // namespace
