// The Mini Terminal as Quillbay has it: from its module beside the program.
// This test program does not link the terminal and exports its symbols, as
// Quillbay does (see CMakeLists.txt).
#include "editor_fixture.h"

#include "editor_form.h"
#include "tool_commands.h"

#include "support/modal_answer.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>

namespace {

using Terminal_module = Teditor_test;

TEST_F(Terminal_module, TheTerminalCommandOpensTheTerminalFromItsModule) {
  start();
  // The window takes its place from the program's settings file and keeps it there.
  set_ini("frmTerminal", "Left", "40");
  set_ini("frmTerminal", "Top", "30");
  test_support::Tinteractive_scope interactive;
  QPoint shown;
  QString port_class, connect_text;
  auto terminal = test_support::answer_modal("frmTerminal", [&](QWidget* w) {
    shown = w->pos();
    if (QObject* port = w->findChild<QObject*>("ComPort")) port_class = port->metaObject()->className();
    if (auto* b = w->findChild<QPushButton*>("btnConnect")) connect_text = b->text();
    w->move(60, 50);
    static_cast<QDialog*>(w)->reject();
  });
  window->findChild<QAction*>("acnTerminal")->trigger();
  ASSERT_TRUE(terminal->answered);
  EXPECT_EQ(terminal->text, "Quillbay Mini Terminal");
  EXPECT_EQ(shown, QPoint(40, 30));
  EXPECT_EQ(port_class, "QSerialPort");
  EXPECT_EQ(connect_text, "&Connect");
  EXPECT_EQ(ini_value("frmTerminal", "Left"), "60");
  EXPECT_EQ(ini_value("frmTerminal", "Top"), "50");
  EXPECT_TRUE(pqt::shown_messages().isEmpty()) << pqt::shown_messages().join("\n").toStdString();
}

// Each command that finds no module says so with the loader's reason; the
// editor goes on, and the module that is there still opens.
TEST_F(Terminal_module, AModuleThatCannotBeLoadedIsNamedEachTimeAndTheEditorGoesOn) {
  start();
  test_support::Tinteractive_scope interactive;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    EXPECT_FALSE(RunTerminal("libquillbay_no_such_terminal.so", window.get()));
    ASSERT_TRUE(box->answered);
    EXPECT_TRUE(box->text.startsWith("The Mini Terminal's module could not be loaded: ")) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(QCoreApplication::applicationDirPath() + "/libquillbay_no_such_terminal.so"))
        << box->text.toStdString();
    EXPECT_TRUE(box->text.contains("No such file")) << box->text.toStdString();
  }
  EXPECT_TRUE(window->isVisible());
  auto terminal = test_support::answer_modal_with("frmTerminal", QDialogButtonBox::Cancel);
  window->findChild<QAction*>("acnTerminal")->trigger();
  EXPECT_TRUE(terminal->answered);
}

}  // namespace
