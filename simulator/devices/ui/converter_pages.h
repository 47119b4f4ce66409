#pragma once
// The three pages of the serial converters' windows: "Display", "Settings"
// and "Commands" (the log `Memo_commands` with "clear" and "+200" under it),
// with a help button "?" on each. The buttons' work runs guarded. The widgets are children of the form; the
// active page and the log live in the device.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

class QPlainTextEdit;
class QTabWidget;
class QWidget;
struct Tcommand_log;

class Tconverter_pages {
public:
  struct Thandlers {
    std::function<void(int)> page_changed;
    std::function<void()> clear, more, help;
  };
  Tconverter_pages(QWidget* form, int width, int height, const Thandlers& handlers);

  // Shows the device's page and the lines of its log that are new.
  void show(int32_t active_page, const Tcommand_log& log);

  QTabWidget* PageControl1;
  QWidget* display;
  QWidget* settings;
  QWidget* commands;
  QPlainTextEdit* Memo_commands;

private:
  size_t shown_ = 0;
  int32_t generation_ = 0;
};

// The page, "clear" and "+200" handlers over a converter that the window may
// outlive (`device()` gives null then); "?" runs `help`.
template <class Tconverter>
Tconverter_pages::Thandlers converter_handlers(std::function<Tconverter*()> device, std::function<void()> help) {
  return {.page_changed =
              [device](int page) {
                if (Tconverter* d = device()) d->active_page = page;
              },
          .clear =
              [device] {
                if (Tconverter* d = device()) d->clearClick();
              },
          .more =
              [device] {
                if (Tconverter* d = device()) d->plus200Click();
              },
          .help = std::move(help)};
}
