// The program's own windows and commands around the circuit: the link with
// partner programs, the project manager, preferences, overview and printing,
// calculator, datasheets, help and the problem report.
#include "calculator_form.h"
#include "circuit.h"
#include "base/paths.h"
#include "circuit_memo.h"
#include "datasheets.h"
#include "doc_overview.h"
#include "main_window.h"
#include "msg_glob.h"
#include "pic14_core.h"
#include "preferences_form.h"
#include "project_manager.h"
#include "qt/link.h"
#include "qt/message_box.h"
#include "startup_windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that cannot be opened gives the text "<missing>", which differs from an empty file. It
// holds no newline, so a poll that counts lines stays false until the file is there.
QString read_text(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}
// ASSERT_TRUE needs a void function and on failure leaves only this helper; the test that called
// it runs on.
void write_text(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}
// A shell script that writes its arguments, one per line, to `out`.
void write_script(const QString& path, const QString& out) {
  // Quoting "$@" keeps an argument with blanks in one piece. The redirection belongs to the whole
  // loop, so the output file is created even when no argument is passed.
  write_text(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + out + "\"\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
// Runs the event loop in this thread until `done` holds or `ms` have passed. It does not report
// which of the two happened, so callers check the condition again afterwards. The condition is
// tested first, so one that already holds handles no events. A condition that stays false makes
// this a plain delay during which windows and links keep working.
void wait_for(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every test gets a fresh temporary directory as the program's home, with a device catalogue, a
// circuit and a hex file. A test writes whatever the program must read at startup, then calls
// start(), and works on the live windows from there.
class Program_windows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // Both variables must be set before a window or link endpoint is made. The private link
    // directory keeps the messages of one test apart from others, and a simulator started as a
    // child process inherits it.
    qputenv("BENCHORA_HOME", home.path().toLocal8Bit());
    qputenv("BENCHORA_LINK_DIR", home.filePath("link").toLocal8Bit());
    QDir(home.path()).mkpath("examples");
    // The three entries cover the cases of the catalogue: PIC16F628 has a numeric type, Nothing
    // has no type line, and Bad has a type that is not a number. Tests address them by position as
    // children 0, 1 and 2.
    write_text(home.filePath("devices.ini"),
               "[main]\nn=0\na=3\nt1=PIC16F628\nt2=Nothing\nt3=Bad\n[TypeDefinitions]\nPIC16F628=2\nBad=x\n");
    QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("examples/blink628.hex"));
    QFile::copy(EXAMPLES_DIR "/blink628.jss", home.filePath("blink.jss"));
    // These are process-wide and survive a test, so leftovers from the one before would upset
    // checks on opened pages or on closing.
    closing_down = false;
    Tqt_host::opened_urls().clear();
    pqt::shown_messages().clear();
  }
  void TearDown() override {
    // The startup windows were created from the main window, so they go first. A test may already
    // have reset them; a second reset does nothing.
    others.reset();
    window.reset();
    closing_down = false;
  }
  // Takes the program's command line arguments. The last wait lets the first events run, because
  // the circuit is loaded when the window is first activated and not in the constructor.
  void start(const QStringList& args) {
    window = std::make_unique<TForm_Benchora>(args);
    others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
    window->show();
    wait_for([] { return false; }, 100);
  }
  // Looks at each top-level window itself and then at its descendants, so it also reaches windows
  // outside the main window. A top-level window with the right name but another type yields null
  // from the cast, and the search goes on with the next one.
  template <class T = QWidget>
  T* find(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (T* w = top->objectName() == name ? qobject_cast<T*>(top) : top->findChild<T*>(name)) return w;
    return nullptr;
  }
  QToolButton* button(const char* name) { return window->findChild<QToolButton*>(name); }
  QAction* action(const char* name) { return window->findChild<QAction*>(name); }
  QString link_log() { return window->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
  Tform_include_tree* manager() { return window->project_manager(); }
  // Reads the file on disk, so it shows only what the program has really written so far.
  QString ini() { return read_text(window->settings_path()); }

  // Declared first and therefore destroyed last: the directory is still there while the windows
  // are torn down.
  QTemporaryDir home;
  std::unique_ptr<TForm_Benchora> window;
  std::unique_ptr<Tstartup_windows> others;
};

// --- the link ---

// A partner program's window in this process.
struct Tpartner {
  pqt::Tlink_endpoint endpoint;
  std::vector<pqt::Tlink_message> got;
  // The message id has to be registered before post() uses it. The callback captures `this`, so a
  // partner must stay where it was constructed.
  Tpartner() {
    register_inter_program_message();
    endpoint.on_message = [this](const pqt::Tlink_message& m) { got.push_back(m); };
  }
  // The message code travels in lparam; wparam carries its value, such as a window handle.
  int count(int32_t code) const {
    return int(std::count_if(got.begin(), got.end(), [code](const pqt::Tlink_message& m) { return m.lparam == code; }));
  }
  // The endpoint takes the value before the code, the reverse of this helper's own order.
  void post(uint32_t to, int32_t code, uint32_t w) { endpoint.post(to, InterProgramMessageId, w, code); }
};

// Follows one session through its codes: 1200 links and is answered by 1001, 1210 hands a file
// over, 1006 tells the partner that a file is waiting, and 1002 with 1202 ends the link.
TEST_F(Program_windows, JalEnvironmentLinksHandsAHexFileOverAndUnlinks) {
  Tpartner corvix;
  start({home.filePath("blink.jss")});
  // Must stop the test on failure, since pic_list[0] is used further down.
  ASSERT_EQ(circuit().pic_count, 1);
  const uint32_t own = window->link_endpoint()->handle();
  corvix.post(own, 1200, corvix.endpoint.handle());
  wait_for([&] { return corvix.count(1001) > 0; }, 2000);
  EXPECT_TRUE(button("sb_Corvix_connected")->isChecked());
  ASSERT_EQ(corvix.count(1001), 1);
  EXPECT_EQ(corvix.got.back().wparam, own);
  // The log shows codes in hexadecimal: 1200 is 4*256 + 11*16, or $04B0.
  EXPECT_TRUE(link_log().contains("$04B0  $" + QString::fromStdString(link_hex(corvix.endpoint.handle()))));

  // 1210: the hand-off file names the selected PIC's next program.
  QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("other.hex"));
  // The file ends in CR LF, while the name compared below has neither, so the reader has to strip
  // both.
  write_text(home.filePath("Benchora.hfn"), home.filePath("other.hex") + "\r\n");
  corvix.post(own, 1210, 0);
  auto* pic = circuit().pic_list[0];
  wait_for([&] { return pic->hex_file == home.filePath("other.hex").toStdString(); }, 3000);
  EXPECT_EQ(pic->hex_file, home.filePath("other.hex").toStdString());

  // "JAL" while linked: the hex file goes beside the configured program.
  corvix.got.clear();
  window->sb_CorvixClick();
  wait_for([&] { return corvix.count(1006) > 0; }, 2000);
  EXPECT_EQ(read_text(home.filePath("Corvix.hfn")), home.filePath("other.hex") + "\n");
  EXPECT_EQ(corvix.count(1006), 1);

  // Releasing "PIC" says goodbye; the button follows the partner's 1202.
  button("sb_Corvix_connected")->click();
  // The click alone only sends 1002. The link counts as open until the partner's 1202 arrives,
  // which is why ide_linked is waited for after that post.
  wait_for([&] { return corvix.count(1002) > 0; }, 2000);
  EXPECT_EQ(corvix.count(1002), 1);
  EXPECT_EQ(corvix.got.back().wparam, 0u);
  corvix.post(own, 1202, 0);
  wait_for([&] { return !window->link().ide_linked; }, 2000);
  EXPECT_FALSE(button("sb_Corvix_connected")->isChecked());
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, PressingPicWithoutARunningPartnerStartsItAndSaysHelloTwice) {
  // The script takes the place of the partner program in the home directory and records how it was
  // started.
  write_script(home.filePath("Corvix"), home.filePath("corvix_args"));
  Tpartner listener;
  start({home.filePath("blink.jss")});
  const uint32_t own = window->link_endpoint()->handle();
  wait_for([&] { return listener.count(1000) > 0; }, 1000);
  const int at_start = listener.count(1000);
  EXPECT_EQ(at_start, 1);
  button("sb_Corvix_connected")->click();
  wait_for([&] { return listener.count(1000) >= at_start + 2; }, 4000);
  // One 1000 is sent at startup and two more follow the click, so the listener ends with three.
  EXPECT_EQ(listener.count(1000), at_start + 2);
  EXPECT_EQ(listener.got.back().wparam, own);
  wait_for([&] { return QFile::exists(home.filePath("corvix_args")); }, 3000);
  // One line in the file means exactly one argument: the full path of the hex file.
  EXPECT_EQ(read_text(home.filePath("corvix_args")), home.filePath("examples/blink628.hex") + "\n");
  EXPECT_TRUE(window->close());
  wait_for([&] { return listener.count(1002) > 0; }, 1000);
  // The listener never answered with 1200, yet closing still sends it one goodbye.
  EXPECT_EQ(listener.count(1002), 1);
}

TEST_F(Program_windows, RequestsSelectATabOrAreIgnoredAndCodeOneCloses) {
  Tpartner other;
  start({home.filePath("blink.jss")});
  const uint32_t own = window->link_endpoint()->handle();
  // The value packs two numbers: 7*256 + 1 = 1793 has device 7 in the high byte and 1 in the low
  // byte. The next post names device 1 in the same way.
  other.post(own, 7 * 256 + 1, 1021);   // no device 7: ignored
  other.post(own, 1 * 256, 1020);
  other.post(own, 2000, other.endpoint.handle());
  other.post(own, 2002, 0x0300);
  // 2000 is answered by 2001, and 2002 by another 2002. Waiting for the last reply means that the
  // earlier posts have been handled too.
  wait_for([&] { return other.count(2002) > 0; }, 2000);
  EXPECT_EQ(other.count(2001), 1);
  EXPECT_EQ(window->link().peer_kind_name(), "BRICXcc");
  // 2002 is $07D2, and the 3 from the high byte of 0x0300 is logged as $0003.
  EXPECT_TRUE(link_log().contains("   $07D2  $0003"));
  other.post(own, 1, 0);
  wait_for([&] { return !window->isVisible(); }, 3000);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(closing_down);
}

#ifdef BENCHORA_BINARY
// Runs the real program in a process of its own, so its state can be observed only through
// messages, its exit code and the files it writes.
TEST_F(Program_windows, ARunningSimulatorTakesOverAHexFileAndClosesOnRequest) {
  QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("other.hex"));
  write_text(home.filePath("Benchora.hfn"), home.filePath("other.hex") + "\n");
  // Must exist before the program starts, or the hello that carries the simulator's handle would
  // be missed.
  Tpartner corvix;
  QProcess benchora;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Lets the program run without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  benchora.setProcessEnvironment(env);
  benchora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  benchora.start(BENCHORA_BINARY, {home.filePath("blink.jss")});
  ASSERT_TRUE(benchora.waitForStarted(5000));
  wait_for([&] { return corvix.count(1000) > 0; }, 10000);
  ASSERT_EQ(corvix.count(1000), 1);
  // The hello's wparam is the only source of the other process's handle, needed for every post
  // below.
  const uint32_t simulator = corvix.got.front().wparam;
  // The circuit is loaded at the first activation, after the hello.
  wait_for([] { return false; }, 500);
  corvix.post(simulator, 1200, corvix.endpoint.handle());
  wait_for([&] { return corvix.count(1001) > 0; }, 5000);
  EXPECT_EQ(corvix.count(1001), 1);
  corvix.post(simulator, 1210, 0);
  // No reply is awaited for 1210, so a fixed delay stands between the hand-off and the request to
  // close.
  wait_for([] { return false; }, 1500);   // the chip's reset takes half a second
  corvix.post(simulator, 1, 0);
  wait_for([&] { return benchora.state() == QProcess::NotRunning; }, 10000);
  // The exit code has a meaning only once the process has ended.
  ASSERT_EQ(benchora.state(), QProcess::NotRunning);
  EXPECT_EQ(benchora.exitCode(), 0);
  // Closing writes the circuit: its PIC now runs the handed-over file.
  EXPECT_TRUE(read_text(home.filePath("blink.jss")).contains("other.hex")) << read_text(home.filePath("blink.jss")).toStdString();
  EXPECT_GE(corvix.count(1002), 1);   // goodbye
}
#endif

// --- project manager ---

TEST_F(Program_windows, ProjectManagerHidesOnCloseInsertsAndDeletesDevices) {
  // No such circuit file exists, so the program starts without devices and the counts below begin
  // at 0.
  start({home.filePath("none.jss")});
  Tform_include_tree* pm = manager();
  ASSERT_TRUE(pm && pm->isVisible());
  EXPECT_EQ(pm->windowTitle(), "Benchora ProjectManager");
  // Closing only hides the window; the same object comes back through the menu action, whose check
  // mark follows its visibility.
  pm->close();
  EXPECT_FALSE(pm->isVisible());
  EXPECT_FALSE(action("ProjectOverview1")->isChecked());
  action("ProjectOverview1")->trigger();
  EXPECT_TRUE(pm->isVisible());

  auto* catalogue = pm->findChild<QTreeWidget*>("TreeView_available");
  QTreeWidgetItem* root = catalogue->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 3);
  for (int i : {1, 0}) {   // "Nothing" has no type: nothing is made
    catalogue->setCurrentItem(root->child(i));
    pm->insert_selected();
  }
  EXPECT_EQ(circuit().device_count, 1);
  catalogue->setCurrentItem(root->child(2));   // "Bad=x": type 0, refused
  pm->insert_selected();
  EXPECT_EQ(circuit().device_count, 1);
  auto* devices = pm->findChild<QTreeWidget*>("TreeView_execute");
  QTreeWidgetItem* fast = devices->topLevelItem(1);
  ASSERT_EQ(fast->childCount(), 1);
  devices->setCurrentItem(fast);   // a group node: nothing
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(devices, &del);
  // Deletion takes place after the key event has returned, so time must pass before an unchanged
  // count proves anything.
  wait_for([] { return false; }, 200);
  EXPECT_EQ(circuit().device_count, 1);
  devices->setCurrentItem(fast->child(0));
  QApplication::sendEvent(devices, &del);
  // The deletion is deferred, so the count is polled instead of being read right after the key.
  wait_for([] { return circuit().device_count == 0; }, 2000);
  EXPECT_EQ(circuit().device_count, 0);
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, CatalogueNotesAreKeptPerEntry) {
  // A note lives in a text file named after its entry. Its final newline is dropped for display
  // and added again on writing.
  write_text(home.filePath("Bad.txt"), "old note\n");
  start({home.filePath("none.jss")});
  Tform_include_tree* pm = manager();
  auto* catalogue = pm->findChild<QTreeWidget*>("TreeView_available");
  auto* memo = pm->findChild<QPlainTextEdit*>("Memo1");
  QTreeWidgetItem* root = catalogue->topLevelItem(0);
  catalogue->setCurrentItem(root->child(2));
  EXPECT_EQ(memo->toPlainText(), "old note");
  catalogue->setCurrentItem(root->child(0));
  EXPECT_EQ(memo->toPlainText(), "");
  EXPECT_FALSE(QFile::exists(home.filePath("PIC16F628.txt")));   // not edited: not written
  memo->setPlainText("needs a crystal");
  // setPlainText leaves the document marked as unmodified, and only a modified note is written, so
  // the flag is set by hand as typing would do.
  memo->document()->setModified(true);
  // Moving to another entry is what stores the note of the one being left.
  catalogue->setCurrentItem(root->child(2));
  EXPECT_EQ(read_text(home.filePath("PIC16F628.txt")), "needs a crystal\n");
  EXPECT_EQ(memo->toPlainText(), "old note");
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ProjectGroupAddsOnceDeletesAndIsStored) {
  start({home.filePath("blink.jss")});
  Tform_include_tree* pm = manager();
  EXPECT_EQ(pm->files(), std::vector<std::string>{"blink.jss"});
  // Answers are queued before the call that asks for them; the flag says whether the dialog was
  // accepted. Paths come in absolute and are kept relative to the home directory, here as
  // "sub/two.jss".
  pqt::queue_text_answer(true, home.filePath("sub/two.jss"));
  pm->add_existing();
  pqt::queue_text_answer(true, home.filePath("blink.jss"));
  pm->add_existing();
  pqt::queue_text_answer(false, "");
  pm->add_existing();
  EXPECT_EQ(pm->files(), (std::vector<std::string>{"blink.jss", "sub/two.jss"}));
  auto* list = pm->findChild<QListWidget*>("lb_mainfiles");
  EXPECT_EQ(list->currentRow(), 0);   // the existing entry was selected
  list->setCurrentRow(1);
  // Removes "sub/two.jss", so the file added next becomes the second entry and is stored as sf2,
  // counting from 1.
  pm->delete_selected_entry();
  pqt::queue_text_answer(true, "/elsewhere/three.jss");
  pm->add_existing();
  EXPECT_TRUE(window->close());
  const QString settings = ini();
  EXPECT_TRUE(settings.contains("aantal=2")) << settings.toStdString();
  // A file outside the home directory is stored as a relative path too. The home has a random
  // name, so the expected text is computed.
  EXPECT_TRUE(settings.contains("sf2=" + QString::fromStdString(base::relative_path("/elsewhere/three.jss", home.path().toStdString()))));
}

// --- preferences ---

TEST_F(Program_windows, PreferencesAreWrittenOnEveryCloseAndBrowseGivesRelativeNames) {
  start({home.filePath("none.jss")});
  auto* prefs = find<Tform_preferences>("form_preferences");
  ASSERT_TRUE(prefs);
  EXPECT_EQ(QString::fromStdString(doc_directory), home.path() + "/Benchora_help/");
  prefs->findChild<QLineEdit*>("Edit_parsrun")->setText("-x");
  // cleanPath resolves the "..", so the dialog returns a plain absolute path beside the home
  // directory, and the box must turn it back into "../manual/start.htm".
  pqt::queue_text_answer(true, QDir::cleanPath(home.path() + "/../manual/start.htm"));
  prefs->browse(Tform_preferences::browse_doc);
  // For datasheets only the directory counts: the file name is cut off and "sheets/" remains.
  pqt::queue_text_answer(true, home.filePath("sheets/dummy filename"));
  prefs->browse(Tform_preferences::browse_datasheets);
  EXPECT_EQ(prefs->findChild<QLineEdit*>("Edit_prog_doc")->text(), "../manual/start.htm");
  EXPECT_EQ(prefs->findChild<QLineEdit*>("Edit_datasheets")->text(), "sheets/");
  window->SettingsGeneral1Click();   // not interactive: closes as Cancel
  // The dialog was closed as Cancel, yet the edits are expected in the file.
  const QString settings = ini();
  EXPECT_TRUE(settings.contains("Edit_parsrun=-x")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("Edit_prog_doc=../manual/start.htm"));
  EXPECT_TRUE(settings.contains("Edit_datasheets=sheets/"));
  // The short names follow the box at once.
  prefs->findChild<QCheckBox*>("cb_projectmanager_shortnames")->setChecked(true);
  EXPECT_EQ(manager()->findChild<QTabWidget*>("pagecontrol")->tabText(0), "PJG");
  prefs->findChild<QCheckBox*>("cb_projectmanager_shortnames")->setChecked(false);
  EXPECT_EQ(manager()->findChild<QTabWidget*>("pagecontrol")->tabText(2), "Available");
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(ini().contains("cb_projectmanager_shortnames=0"));
}

// --- overview, printing ---

TEST_F(Program_windows, OverviewShowsTheCircuitAndPrintsItToTheChosenPrinter) {
  start({home.filePath("blink.jss")});
  window->PreviewBtnClick();
  auto* memo = find<TForm_memo>("Form_memo");
  ASSERT_TRUE(memo);
  const QStringList lines = memo->lines();
  EXPECT_EQ(lines.value(0), "Simulator Settings");
  EXPECT_TRUE(lines.contains("Settings"));
  EXPECT_TRUE(memo->isVisible());
  const QString pdf = home.filePath("overview.pdf");
  // Sends the print to a file, so no real printer is needed.
  window->printer().setOutputFormat(QPrinter::PdfFormat);
  window->printer().setOutputFileName(pdf);
  window->PrintBtnClick();
  const QString printed = read_text(pdf);
  EXPECT_TRUE(printed.startsWith("%PDF"));
  // Each page object holds "/Type /Page" followed by a separator. Including the separator keeps
  // the page tree's "/Type /Pages" out of the count.
  EXPECT_EQ(printed.count("/Type /Page\n") + printed.count("/Type /Page\r") + printed.count("/Type /Page "), 1);
  // Many lines go on to further pages.
  QPrinter long_printer(QPrinter::HighResolution);
  long_printer.setOutputFormat(QPrinter::PdfFormat);
  long_printer.setOutputFileName(home.filePath("long.pdf"));
  QStringList many;
  for (int i = 0; i < 200; ++i) many << QString("line %1").arg(i);
  // Called directly with 200 lines, which must spread over at least three pages.
  ASSERT_TRUE(print_plain_text(long_printer, many));
  const QString long_pdf = read_text(home.filePath("long.pdf"));
  EXPECT_GE(long_pdf.count("/Type /Page\n") + long_pdf.count("/Type /Page\r") + long_pdf.count("/Type /Page "), 3);
  EXPECT_TRUE(window->close());
}

// --- calculator ---

TEST_F(Program_windows, CalculatorEvaluatesOnEqualsKeepsItsFileAndReleasesItsButton) {
  // Ten lines with the values of the boxes come first, and the rest is the text of the memo. A=1
  // and B=2, so "A+B=" is completed to 3 at startup; edit_x4 shows 20000000 / 4 = 5000000.
  write_text(home.filePath("calculator.txt"), "1\n2\n0\n0\n0\n0\n20000000\n0\n5\n1\nA+B=\n");
  start({home.filePath("none.jss")});
  auto* calc = find<Tform_calculator>("form_calculator");
  ASSERT_TRUE(calc);
  auto* memo = calc->findChild<QPlainTextEdit*>("Memo1");
  EXPECT_EQ(memo->toPlainText(), "A+B=3");
  EXPECT_EQ(calc->findChild<QLineEdit*>("edit_x4")->text(), "5000000");
  memo->setPlainText("A+B=3\nx/y =");
  // The line holding the cursor is the one evaluated, so the cursor goes to the new last line.
  memo->moveCursor(QTextCursor::End);
  // The text already contains the "="; only the key release is sent, and that triggers the
  // evaluation. The line is rewritten in capitals without its blank.
  QKeyEvent equals(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, "=");
  QApplication::sendEvent(memo, &equals);
  EXPECT_EQ(memo->toPlainText(), "A+B=3\nX/Y=4");
  memo->setPlainText("loop(i)=\n");
  calc->Recalc();
  // A loop gets one numbered row per step, here five, with i running from 0 to 4.
  EXPECT_EQ(memo->toPlainText(), "loop(i)=\n_1   0\n_2   1\n_3   2\n_4   3\n_5   4\n");
  // A rejected expression is shown; the line keeps its text.
  memo->setPlainText("1+=");
  calc->findChild<QPushButton*>("knop_recalc")->click();
  EXPECT_EQ(memo->toPlainText(), "1+=");

  button("knop_rekenm")->click();
  EXPECT_TRUE(calc->isVisible());
  calc->close();
  EXPECT_FALSE(calc->isVisible());
  EXPECT_FALSE(button("knop_rekenm")->isChecked());
  memo->setPlainText("2*A=\nloop(i)=\n_1   0");
  EXPECT_TRUE(window->close());
  // Destroys the calculator now, so that its file can be read before the home directory
  // disappears.
  others.reset();
  // The ten values come back unchanged. Results are not stored: the row "_1   0" is dropped and
  // would be calculated again from "loop(i)=".
  EXPECT_EQ(read_text(home.filePath("calculator.txt")), "1\n2\n0\n0\n0\n0\n20000000\n0\n5\n1\n2*A=\nloop(i)=\n");
}

// --- datasheets ---

TEST_F(Program_windows, DatasheetsListEditResizeViewAndStoreDescriptions) {
  start({home.filePath("none.jss")});
  QDir(home.path()).mkpath("datasheets");
  // Only three of the four are listed: c.txt has the wrong extension, while the capitals in a.PDF
  // do not matter.
  for (const char* n : {"a.PDF", "b.htm", "c.txt", "d.html"}) write_text(home.filePath(QString("datasheets/") + n), "x");
  // Descriptions must be in the settings before the dialog is constructed, since it reads them
  // there.
  base::Tini_file(window->settings_path().toStdString()).update([](base::Tini_document& d) {
    d.write_string(datasheet_section, "b.htm", "Beta");
    d.write_string(datasheet_section, "a.PDF", "Alpha");
  });
  TForm_doc_overview dialog(window->settings_path(), "datasheets/");
  dialog.resize(449, 282);
  dialog.show();
  auto* list = dialog.list();
  ASSERT_EQ(list->count(), 3);
  // Rows are sorted by description, so the file without one comes before Alpha and Beta.
  EXPECT_EQ(list->item(0)->text(), "\td.html");
  EXPECT_EQ(list->item(1)->text(), "Alpha\ta.PDF");
  // Messages go to standard error in these tests; capturing them shows that both commands refuse
  // to work without a selection.
  testing::internal::CaptureStderr();
  dialog.knop_viewClick();   // nothing selected
  dialog.knop_editClick();
  const std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_NE(warnings.find("MESSAGE: You've to select a document first\nMESSAGE: You've to select a document first"),
            std::string::npos);
  list->setCurrentRow(1);
  // An empty answer clears the description. Row 1 then sorts among those without one, where a.PDF
  // precedes d.html.
  pqt::queue_text_answer(true, "");
  dialog.knop_editClick();
  EXPECT_EQ(list->item(0)->text(), "\ta.PDF");   // re-sorted
  dialog.header()->resizeSection(0, 120);
  // Tab stops start at a margin of 2, so a first column of 120 puts the second at 122.
  EXPECT_EQ(list->TabStops(), "2;122;" + QString::number(2 + dialog.header()->width()));   // two columns
  list->setCurrentRow(2);
  dialog.knop_viewClick();
  ASSERT_FALSE(Tqt_host::opened_urls().empty());
  EXPECT_EQ(QString::fromStdString(Tqt_host::opened_urls().back()), "file://" + home.filePath("datasheets/b.htm"));
  // Ending the dialog writes the column width and the descriptions; an entry whose description was
  // cleared is removed from the file.
  dialog.done(QDialog::Accepted);
  const QString settings = ini();
  EXPECT_TRUE(settings.contains("display width=120")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("b.htm=Beta"));
  EXPECT_FALSE(settings.contains("a.PDF"));
  EXPECT_THROW(list->setTabStops("2;x"), std::runtime_error);
  // The stops are taken over one at a time, so the 2 read before the faulty part stays in force.
  EXPECT_EQ(list->TabStops(), "2");
  EXPECT_TRUE(window->close());
}

// --- help, launcher and problem report ---

TEST_F(Program_windows, HelpCommandsOpenTheConfiguredPages) {
  start({home.filePath("none.jss")});
  window->Help_Program1Click();
  window->help_CorvixHomepage1Click();
  window->help_DataSheets1Click();
  // Three commands give only two addresses. The datasheets command shows its list instead and
  // leaves its section in the settings file.
  ASSERT_EQ(Tqt_host::opened_urls().size(), 2u);
  EXPECT_EQ(QString::fromStdString(Tqt_host::opened_urls()[0]), "file://" + home.filePath("Benchora_help/Benchora.htm"));
  EXPECT_EQ(Tqt_host::opened_urls()[1], Tpreferences{}.Edit_Benchora);
  EXPECT_TRUE(ini().contains("[Datasheet Descriptions]"));
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ResetRunsThePcProgramWithItsParametersAndWaits) {
  write_script(home.filePath("pcprog"), home.filePath("pc_args"));
  // The parameters have blanks around them and one between, so they must be trimmed and split into
  // two arguments.
  write_text(home.filePath("benchora.ini"),
             "[Programmer]\nEdit_progrun=pcprog\nEdit_parsrun=  -Port /dev/ttyS0  \ncb_wait_until_runned=1\n");
  start({home.filePath("none.jss")});
  window->Reset1Click();
  // Read without waiting: the last setting makes the command return only after the program has
  // finished.
  EXPECT_EQ(read_text(home.filePath("pc_args")), "-Port\n/dev/ttyS0\n");
  EXPECT_FALSE(window->isMinimized());
  // A program that cannot start is reported.
  find<Tform_preferences>("form_preferences")->findChild<QLineEdit*>("Edit_progrun")->setText("missing/prog");
  testing::internal::CaptureStderr();
  window->Reset1Click();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("MESSAGE: Could not start"), std::string::npos);
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ProblemReportGathersTheFilesAndHandsThemToTheMailer) {
  QDir(home.path()).mkpath("bin");
  write_script(home.filePath("bin/xdg-email"), home.filePath("mail_args"));
  const QByteArray path = qgetenv("PATH");
  // Puts the script ahead of any installed mailer. PATH belongs to the whole process, so it is
  // restored right after the click.
  qputenv("PATH", home.filePath("bin").toLocal8Bit() + ":" + path);
  start({home.filePath("blink.jss")});
  window->sb_emailClick();
  qputenv("PATH", path);
  // The mailer runs on its own, so its output is polled until enough lines have arrived.
  wait_for([&] { return read_text(home.filePath("mail_args")).count('\n') > 8; }, 5000);
  const QStringList args = read_text(home.filePath("mail_args")).split('\n');
  ASSERT_GE(args.size(), 5);
  EXPECT_EQ(args[0], "--subject");
  EXPECT_EQ(args[1], "Benchora problems/questions/suggestions");
  EXPECT_EQ(args[2], "--body");
  QStringList attached;
  // The body may cover several lines, so attachments are found by their flag and not by position.
  // The bound keeps a flag on the last line from reading past the end.
  for (int i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--attach") attached << args[i + 1];
  ASSERT_EQ(attached.size(), 3);
  EXPECT_TRUE(attached[0].endsWith("/benchora.ini"));
  EXPECT_TRUE(attached[1].endsWith("/blink.jss"));
  EXPECT_TRUE(attached[2].endsWith("/blink628.hex"));
  for (const QString& a : attached) EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
  EXPECT_TRUE(args.contains("benchora-support@example.org"));
  // The folder with the attachments is still there after the mailer has run, so the test removes
  // it itself.
  QDir(QFileInfo(attached[0]).absolutePath()).removeRecursively();
  // Not asked again: the default answer (No) chose "all others".
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(ini().contains("rg_outlook=1"));
}

}  // namespace
