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

TEST(Jal_lcd_window, TheLibrarysLcdRoutinesShowTheirTextInTheWindow) {
  closing_down = false;
  const fs::path home = test_support::unique_test_dir("jal_lcd_window");
  for (const char* file : {"lcd_library.jss", "lcd_library.hex", "lcd_library.asm"})
    fs::copy_file(fs::path(DEVICE_FIXTURES) / file, home / file);
  qputenv("BENCHORA_HOME", QByteArray::fromStdString(home.string()));
  qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString((home / "link").string()));
  auto window = std::make_unique<TForm_Benchora>(
      QStringList{QString::fromStdString((home / "lcd_library.jss").string())});
  auto others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
  window->show();
  ASSERT_TRUE(test_support::wait_until([] { return circuit().device_count == 2; }, 5000));
  auto* form = dynamic_cast<TForm_dev_LCD*>(circuit().devices[2]->window);
  ASSERT_TRUE(form);
  // Half a simulated second or more: lcd_init's waits, the greeting, the count.
  window->run_control().stop_at_tick = tick_count + 5000000;
  window->findChild<QToolButton*>("sb_start")->click();  // returns when the run has ended
  window->run_control().stop_at_tick = UINT64_MAX;
  ASSERT_TRUE(test_support::wait_until([&] { return form->line(1)->Text() == "Hello, Benchora!"; }, 5000))
      << form->line(1)->Text().toStdString();
  // The count of the second line goes on while the run does.
  bool number = false;
  EXPECT_GT(form->line(2)->Text().trimmed().toInt(&number), 0) << form->line(2)->Text().toStdString();
  EXPECT_TRUE(number);
  EXPECT_TRUE(window->close());
  others.reset();
  window.reset();
  closing_down = false;
}

// Run, Stop, the PIC window's RST, Run: the display shows what the first
// run showed, as benchora-run shows it for the same circuit.
TEST(Jal_lcd_window, TheDisplayComesBackAfterTheChipsReset) {
  closing_down = false;
  const fs::path home = test_support::unique_test_dir("jal_lcd_reset_window");
  for (const char* file : {"lcd_reset.jss", "lcd_reset.hex", "lcd_reset.asm"})
    fs::copy_file(fs::path(DEVICE_FIXTURES) / file, home / file);
  qputenv("BENCHORA_HOME", QByteArray::fromStdString(home.string()));
  qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString((home / "link").string()));
  auto window = std::make_unique<TForm_Benchora>(
      QStringList{QString::fromStdString((home / "lcd_reset.jss").string())});
  auto others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
  window->show();
  ASSERT_TRUE(test_support::wait_until([] { return circuit().device_count == 2; }, 5000));
  auto* form = dynamic_cast<TForm_dev_LCD*>(circuit().devices[2]->window);
  ASSERT_TRUE(form);
  auto* reset = circuit().devices[1]->window->findChild<QPushButton*>("knop_reset");
  ASSERT_TRUE(reset);
  auto* start = window->findChild<QToolButton*>("sb_start");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The run ends at the tick (Stop); 0.6 s of the program or more.
    window->run_control().stop_at_tick = tick_count + 3000000;
    start->click();
    window->run_control().stop_at_tick = UINT64_MAX;
    ASSERT_TRUE(test_support::wait_until([&] { return form->line(1)->Text() == "hello, JAL      "; }, 5000))
        << form->line(1)->Text().toStdString();
    EXPECT_TRUE(form->line(2)->Text().startsWith("n=")) << form->line(2)->Text().toStdString();
    reset->click();
  }
  EXPECT_TRUE(window->close());
  others.reset();
  window.reset();
  closing_down = false;
}

}  // namespace
