#include "converter_pages.h"

#include "command_log.h"
#include "guarded.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {
QWidget* add_page(QTabWidget* tabs, const char* name, const QString& caption) {
  auto* page = new QWidget;
  page->setObjectName(name);
  tabs->addTab(page, caption);
  return page;
}
QPushButton* add_button(QWidget* parent, const QString& caption, const QString& name, int x, int y, int w,
                        const std::function<void()>& click) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, 20);
  QObject::connect(b, &QPushButton::clicked, parent, [click] {
    if (click) run_guarded(click);
  });
  return b;
}
}  // namespace

Tconverter_pages::Tconverter_pages(QWidget* form, int width, int height, const Thandlers& h) {
  PageControl1 = new QTabWidget(form);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(0, 0, width, height);
  display = add_page(PageControl1, "TabSheet_display", "Display");
  settings = add_page(PageControl1, "TabSheet_settings", "Settings");
  commands = add_page(PageControl1, "TabSheet_commands", "Commands");
  QObject::connect(PageControl1, &QTabWidget::currentChanged, form, [page_changed = h.page_changed](int page) {
    if (page_changed) page_changed(page);
  });

  const int buttons_y = height - 60;
  Memo_commands = new QPlainTextEdit(commands);
  Memo_commands->setObjectName("Memo_commands");
  Memo_commands->setReadOnly(true);
  Memo_commands->setGeometry(4, 4, width - 14, buttons_y - 10);
  add_button(commands, "clear", "knop_clear", 4, buttons_y, 50, h.clear);
  add_button(commands, "+200", "knop_plus200", 60, buttons_y, 50, h.more);

  int page = 0;
  for (QWidget* w : {display, settings, commands}) {
    add_button(w, "?", page == 0 ? QString("knop_help") : QString("knop_help%1").arg(page + 1), width - 30, buttons_y,
               20, h.help);
    ++page;
  }
}

void Tconverter_pages::show(int32_t active_page, const Tcommand_log& log) {
  if (PageControl1->currentIndex() != active_page) {
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentIndex(active_page);
  }
  if (log.clears != generation_ || log.lines.size() < shown_) {
    generation_ = log.clears;
    Memo_commands->clear();
    shown_ = 0;
  }
  for (; shown_ < log.lines.size(); ++shown_) Memo_commands->appendPlainText(QString::fromStdString(log.lines[shown_]));
}
