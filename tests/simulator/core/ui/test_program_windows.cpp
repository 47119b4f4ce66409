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
#include "printer.h"
#include "project_manager.h"
#include "qt/link_endpoint.h"
#include "qt/message_box.h"
#include "startup_windows.h"
#include "support/find_window.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QDockWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "support/fake_opener.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

using test_support::find_window;

namespace {

// An unreadable file yields "<missing>" instead of an empty string, so a failed comparison shows
// what went wrong. It also lets callers poll a file that does not exist yet: the text holds no
// line end, so a count of '\n' stays 0 until the real content is there.
QString read_text(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}
// Replaces what the file held before, which lets a test put its own devices.ini over the one from
// SetUp. The ASSERT_TRUE ends this function alone: after a failed open the calling test runs on
// and meets the missing file later.
void write_text(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}
// A shell script that writes its arguments, one per line, to `out`.
void write_script(const QString& path, const QString& out) {
  // The list appears at once: a reader never sees half of it.
  write_text(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + out + ".part\" && mv \"" + out +
                       ".part\" \"" + out + "\"\n");
  // A new file carries no execute permission, and without it the script could not be started as a
  // program.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
// Polls `done` while this thread keeps handling its events, so windows and link endpoints in the
// same process go on working. It gives up silently after `ms`, so a caller has to test its
// condition again afterwards. With a condition that stays false, as in start(), it is a pause of
// about `ms` milliseconds during which events are still delivered.
void wait_for(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Gives a test its own program folder and, after start(), a main window with its companion
// windows. Files and settings a test prepares must be written before start(); `window` and
// `others` are null until then, so the helpers that go through `window` may be called from that
// point on.
class Program_windows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // Both variables must stand before a window or an endpoint is made. They belong to the process
    // environment, so programs started by the tests inherit them and meet this process in the same
    // folder and on the same link.
    qputenv("BENCHORA_HOME", home.path().toLocal8Bit());
    qputenv("BENCHORA_LINK_DIR", home.filePath("link").toLocal8Bit());
    QDir(home.path()).mkpath("examples");
    // Three catalogue entries with three different outcomes: PIC16F628 has type 2, Nothing has no
    // type line, and Bad has a type that is not a number. The project manager tests pick them by
    // position, 0 to 2, so the order matters.
    write_text(home.filePath("devices.ini"),
               "[main]\nn=0\na=3\nt1=PIC16F628\nt2=Nothing\nt3=Bad\n[TypeDefinitions]\nPIC16F628=2\nBad=x\n");
    QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("examples/blink628.hex"));
    QFile::copy(EXAMPLES_DIR "/blink628.jss", home.filePath("blink.jss"));
    // closing_down, the opened addresses and the shown messages are process-wide and outlive a
    // window. Without this reset a test would begin with what the one before it left behind.
    closing_down = false;
    Tqt_host::opened_urls().clear();
    pqt::shown_messages().clear();
  }
  void TearDown() override {
    // The companion windows were created from the main window, so they go first, in the reverse
    // order of start().
    others.reset();
    window.reset();
    closing_down = false;
  }
  // Shows the window as a user would meet it and then handles events for 100 ms, so that work
  // which waits for the first activation, such as reading the circuit named in `args`, is done
  // before the test looks at it.
  void start(const QStringList& args) {
    window = std::make_unique<TForm_Benchora>(args);
    others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
    window->show();
    wait_for([] { return false; }, 100);
  }
  // Finds a button by its object name, at whatever depth it lies in the window. The result is null
  // for an unknown name, and most callers use it unchecked, so renaming a button in the window
  // makes these tests crash rather than fail.
  QToolButton* button(const char* name) { return window->findChild<QToolButton*>(name); }
  QAction* action(const char* name) { return window->findChild<QAction*>(name); }
  QString link_log() { return window->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
  Tform_include_tree* manager() { return window->project_manager(); }
  QString ini() { return read_text(window->settings_path()); }

  // Declared first and therefore destroyed last: the folder is still there while the windows below
  // are being destroyed and may write their files.
  QTemporaryDir home;
  std::unique_ptr<TForm_Benchora> window;
  std::unique_ptr<Tstartup_windows> others;
};

// --- the link ---

// A partner program's window in this process.
struct Tpartner {
  pqt::Tlink_endpoint endpoint;
  std::vector<pqt::Tlink_message> got;
  // The message id must be registered before a frame is posted, because post() sends under
  // InterProgramMessageId. The handler keeps a pointer to this object, so a partner has to stay
  // where it was constructed and must not be copied or moved.
  Tpartner() {
    register_inter_program_message();
    endpoint.on_message = [this](const pqt::Tlink_message& m) { got.push_back(m); };
  }
  // The code of a message travels in lparam and its value in wparam, so messages are counted by
  // lparam whatever value they carry.
  int count(int32_t code) const {
    return int(std::count_if(got.begin(), got.end(), [code](const pqt::Tlink_message& m) { return m.lparam == code; }));
  }
  // The arguments change places here: callers give the code first and the value second, while the
  // endpoint takes the value (wparam) before the code (lparam).
  void post(uint32_t to, int32_t code, uint32_t w) { endpoint.post(to, InterProgramMessageId, w, code); }
};

// Walks through a whole session with a partner: 1200 is answered by 1001, 1210 brings a new
// program for the PIC, the JAL button sends 1006, and 1002 followed by the partner's 1202 ends the
// link. The order matters, since the later steps need the link that the first one set up.
TEST_F(Program_windows, JalEnvironmentLinksHandsAHexFileOverAndUnlinks) {
  Tpartner corvix;
  start({home.filePath("blink.jss")});
  ASSERT_EQ(circuit().pic_count, 1);
  const uint32_t own = window->link_endpoint()->handle();
  // The partner sends its own handle as the value, which tells the window where to send its
  // answer. The 1001 that comes back carries the window's handle in the same way.
  corvix.post(own, 1200, corvix.endpoint.handle());
  wait_for([&] { return corvix.count(1001) > 0; }, 2000);
  EXPECT_TRUE(button("sb_Corvix_connected")->isChecked());
  ASSERT_EQ(corvix.count(1001), 1);
  EXPECT_EQ(corvix.got.back().wparam, own);
  // The log shows code and value in hexadecimal: 1200 is $04B0.
  EXPECT_TRUE(link_log().contains("$04B0  $" + QString::fromStdString(link_hex(corvix.endpoint.handle()))));

  // 1210: the hand-off file names the selected PIC's next program.
  QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("other.hex"));
  // The message 1210 carries no name, so the file has to be complete before it is posted. The line
  // ends in CR LF on purpose: the PIC's file name is compared without either character.
  write_text(home.filePath("Benchora.hfn"), home.filePath("other.hex") + "\r\n");
  corvix.post(own, 1210, 0);
  auto* pic = circuit().pic_list[0];
  wait_for([&] { return pic->hex_file == home.filePath("other.hex").toStdString(); }, 3000);
  // Checks again what the wait above waited for, because wait_for() does not tell a timeout from
  // success.
  EXPECT_EQ(pic->hex_file, home.filePath("other.hex").toStdString());

  // "JAL" while linked: the hex file goes beside the configured program,
  // Quillbay beside this program by default.
  corvix.got.clear();
  window->sb_CorvixClick();
  wait_for([&] { return corvix.count(1006) > 0; }, 2000);
  // Read as soon as 1006 has arrived, without a further wait: the window must have finished the
  // hand-off file before it sends the message, or the partner could read an old or partial name.
  EXPECT_EQ(read_text(home.filePath("quillbay.hfn")), home.filePath("other.hex") + "\n");
  EXPECT_EQ(corvix.count(1006), 1);

  // Releasing "PIC" says goodbye; the button follows the partner's 1202.
  button("sb_Corvix_connected")->click();
  wait_for([&] { return corvix.count(1002) > 0; }, 2000);
  EXPECT_EQ(corvix.count(1002), 1);
  EXPECT_EQ(corvix.got.back().wparam, 0u);
  corvix.post(own, 1202, 0);
  // The link ends with the partner's 1202, not with the click. Until that message is handled
  // ide_linked stays set, hence the wait before the button is looked at.
  wait_for([&] { return !window->link().ide_linked; }, 2000);
  EXPECT_FALSE(button("sb_Corvix_connected")->isChecked());
  EXPECT_TRUE(window->close());
}

// The listener hears the broadcasts but does not reply, so the window finds nobody to link with.
// It must then start the configured program, here a script named like the default, and repeat its
// hello in case that program needs time to come up.
TEST_F(Program_windows, PressingPicWithoutARunningPartnerStartsItAndSaysHelloTwice) {
  write_script(home.filePath("quillbay"), home.filePath("corvix_args"));
  Tpartner listener;
  start({home.filePath("blink.jss")});
  const uint32_t own = window->link_endpoint()->handle();
  wait_for([&] { return listener.count(1000) > 0; }, 1000);
  // The hello sent at the start is counted apart from those the button causes: 1 at the start and
  // 2 after the click make 3, and a third repetition would break the exact comparison.
  const int at_start = listener.count(1000);
  EXPECT_EQ(at_start, 1);
  button("sb_Corvix_connected")->click();
  wait_for([&] { return listener.count(1000) >= at_start + 2; }, 4000);
  EXPECT_EQ(listener.count(1000), at_start + 2);
  EXPECT_EQ(listener.got.back().wparam, own);
  // Nobody linked: the button shows it.
  EXPECT_FALSE(window->link().ide_linked);
  EXPECT_FALSE(button("sb_Corvix_connected")->isChecked());
  Tpartner late;
  // A partner that comes up late announces itself with 1201 instead of 1200. That alone must set
  // up the link and tick the button.
  late.post(own, 1201, late.endpoint.handle());
  wait_for([&] { return window->link().ide_linked; }, 2000);
  EXPECT_TRUE(button("sb_Corvix_connected")->isChecked());
  wait_for([&] { return QFile::exists(home.filePath("corvix_args")); }, 3000);
  EXPECT_EQ(read_text(home.filePath("corvix_args")), home.filePath("examples/blink628.hex") + "\n");
  EXPECT_TRUE(window->close());
  // The goodbye at closing reaches the listener too, although it was not linked.
  wait_for([&] { return listener.count(1002) > 0; }, 1000);
  EXPECT_EQ(listener.count(1002), 1);
}

// Sends several requests in one go and waits for the last answer alone. The 2001 that belongs to
// the earlier 2000 is expected to be there by then, so the test also relies on requests being
// handled in the order they were posted.
TEST_F(Program_windows, RequestsSelectATabOrAreIgnoredAndCodeOneCloses) {
  Tpartner other;
  start({home.filePath("blink.jss")});
  const uint32_t own = window->link_endpoint()->handle();
  // A device request packs two numbers into its code: 7 * 256 + 1 is device 7, item 1. The circuit
  // has no such device, and the requests behind it must still be handled.
  other.post(own, 7 * 256 + 1, 1021);  // no device 7: ignored
  other.post(own, 1 * 256, 1020);
  other.post(own, 2000, other.endpoint.handle());
  other.post(own, 2002, 0x0300);
  wait_for([&] { return other.count(2002) > 0; }, 2000);
  EXPECT_EQ(other.count(2001), 1);
  EXPECT_EQ(window->link().peer_kind_name(), "BRICXcc");
  // 2002 is $07D2 in the log. The value was posted as 0x0300, which is 3 * 256, and it is logged
  // here as $0003.
  EXPECT_TRUE(link_log().contains("   $07D2  $0003"));
  other.post(own, 1, 0);
  // Code 1 must close the program without a call to close() from the test. Both the hidden window
  // and the closing_down flag are checked, and TearDown clears the flag again for the next test.
  wait_for([&] { return !window->isVisible(); }, 3000);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(closing_down);
}

#ifdef LINK_SENDER
// A partner program that posts its frames and is gone before they are handled.
void post_and_exit(uint32_t to, std::initializer_list<std::pair<int32_t, uint32_t>> frames) {
  // The sender's arguments are the target handle and then a code and a value for each frame. The
  // frame {256, 1020}, for instance, becomes the two arguments "256" and "1020".
  QStringList args{QString::number(to)};
  for (const auto& [code, w] : frames) args << QString::number(code) << QString::number(w);
  QProcess sender;
  sender.setProcessChannelMode(QProcess::ForwardedChannels);
  sender.start(LINK_SENDER, args);
  // waitForFinished() blocks without running this program's event loop, so the frames stay
  // unhandled until the sender has exited. Waiting with wait_for() instead would let the window
  // handle them while the sender still lives.
  ASSERT_TRUE(sender.waitForFinished(10000));
  EXPECT_EQ(sender.exitCode(), 0);
}
QWidget* open_picker() { return test_support::find_modal("Form_output_list"); }

// A modal window opened by a request must not depend on the process that sent it. The two cases
// open a picker and a message box, and after both the link has to accept a further frame. The file
// name holds a comma, so the second case ends in a refusal and the PIC keeps its program.
TEST_F(Program_windows, AWindowARequestOpensIsAnsweredAfterItsSenderIsGone) {
  QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("a,b.hex"));
  write_text(home.filePath("Benchora.hfn"), home.filePath("a,b.hex") + "\n");
  start({home.filePath("blink.jss")});
  const uint32_t own = window->link_endpoint()->handle();
  const std::string hex_before = circuit().pic_list[0]->hex_file;
  // Outside such a scope the program does not wait for a user and dialogs close by themselves, so
  // there would be no window to answer.
  test_support::Tinteractive_scope interactive;
  struct Tcase {
    int32_t code;
    uint32_t w;
    const char* window;
    std::function<void(QWidget*)> answer;
    const char* shown;
  };
  const Tcase cases[] = {
      {1 * 256 + 0, 1021, "Form_output_list", [](QWidget* w) { test_support::press_text(w, "Cancel"); },
       "Available Outputs"},
      {1210, 0, "QMessageBox", [](QWidget* w) { test_support::press(w, QDialogButtonBox::Ok); }, "comma"},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.window);
    // The answer is prepared before the request goes out, because the window opens while the
    // request is being handled and its own event loop then runs until somebody answers it.
    auto answered = test_support::answer_modal(c.window, c.answer);
    post_and_exit(own, {{c.code, c.w}});
    // Waits for the window to be gone as well as answered, so that the frame sent next is not
    // handled while a modal window is still open.
    ASSERT_TRUE(test_support::wait_until([&] { return answered->answered && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(answered->text.contains(c.shown)) << answered->text.toStdString();
    // The program goes on, and so does its link.
    wait_for([] { return false; }, 200);
    post_and_exit(own, {{1 * 256, 1020}});
    // 256 is $0100 and 1020 is $03FC. The end of the log is compared, not just its content,
    // because in the second round the same line from the first round is still in it.
    EXPECT_TRUE(test_support::wait_until([&] { return link_log().endsWith("$0100  $03FC"); }, 5000))
        << link_log().toStdString();
  }
  EXPECT_EQ(circuit().pic_list[0]->hex_file, hex_before);
  EXPECT_TRUE(window->close());
}

// The steps run nested: the handler for the first picker sends more frames, checks that they are
// logged and answered while it is open, prepares the handler for the second picker and then
// cancels the first. The second picker may open only after that, and a close request ends both it
// and the program.
TEST_F(Program_windows, WhileAPickerIsOpenTheLinkGoesOnAndASecondPickerWaitsItsTurn) {
  start({home.filePath("blink.jss")});
  const uint32_t own = window->link_endpoint()->handle();
  Tpartner partner;
  test_support::Tinteractive_scope interactive;
  bool second_waited = false, handled_meanwhile = false, closed_by_request = false;
  // The second picker: code 1 closes it and the program, with nobody pressing anything.
  std::shared_ptr<test_support::Tmodal_result> second;
  auto first = test_support::answer_modal("Form_output_list", [&](QWidget* picker) {
    // 2083 with 0x155 is logged as $0823 $0155, and 1 * 256 + 2 with 1021 as $0102 $03FD. The
    // second frame asks for another picker, so its log line proves that the request has arrived
    // although nothing opens yet.
    post_and_exit(own, {{2083, 0x155}, {1 * 256 + 2, 1021}});
    partner.post(own, 2000, partner.endpoint.handle());
    handled_meanwhile = test_support::wait_until(
        [&] {
          return link_log().contains("$0823  $0155") && partner.count(2001) == 1 && link_log().contains("$0102  $03FD");
        },
        5000);
    // The request for a second picker is known to be received by now, so finding the same widget
    // still open shows that it is being held back.
    second_waited = open_picker() == picker;
    // Must be set up before Cancel is pressed: the waiting picker can open as soon as the first
    // one closes. The handler uses variables of the test itself, which outlive the first handler.
    second = test_support::answer_modal("Form_output_list", [&](QWidget* next) {
      post_and_exit(own, {{1, 0}});
      closed_by_request = test_support::wait_until([&] { return !next->isVisible(); }, 5000);
    });
    test_support::press_text(picker, "Cancel");
  });
  post_and_exit(own, {{1 * 256 + 0, 1021}});
  // The limit is longer than the two nested waits of 5 seconds together, so a slow step is
  // reported by its own flag and not by this wait.
  EXPECT_TRUE(test_support::wait_until([&] { return !window->isVisible(); }, 15000));
  EXPECT_TRUE(first->answered);
  EXPECT_TRUE(handled_meanwhile) << link_log().toStdString();
  EXPECT_TRUE(second_waited);
  EXPECT_TRUE(second && second->answered);
  EXPECT_TRUE(closed_by_request);
  EXPECT_TRUE(closing_down);
}
#endif

#ifdef LINK_FLOODER
// AddressSanitizer keeps freed memory aside for a while: resident memory
// then says nothing of what the program holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memory_measurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells through __has_feature whether the sanitizer is on. It is asked in a condition of its
// own because a compiler without it could not parse the call, even behind a defined() test in the
// same line.
constexpr bool memory_measurable = false;
#else
constexpr bool memory_measurable = true;
#endif
#else
// Reached by a compiler that neither defines __SANITIZE_ADDRESS__ nor knows __has_feature.
constexpr bool memory_measurable = true;
#endif

// Resident memory of this process in kB.
long resident_kb() {
  // A line such as "VmRSS:   51200 kB" loses its first 6 characters and the blanks around the
  // rest, and the part before the next blank, 51200, is the result. Without such a line, or
  // without /proc, the result is 0.
  for (const QString& line : read_text("/proc/self/status").split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return 0;
}

// A partner that floods the window with frames, through a socket of its
// own, and pings it meanwhile: the log keeps its newest lines only, the
// memory stays flat and every ping is answered soon (a generous bound, not
// a measurement).
TEST_F(Program_windows, AFloodingPartnerKeepsTheLogBoundedAndTheWindowAnswering) {
  start({home.filePath("blink.jss")});
  const uint32_t own = window->link_endpoint()->handle();
  auto* log = window->findChild<QPlainTextEdit*>("Memo1");
  const long before = resident_kb();
  QProcess flooder;
  flooder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Codes 1204 and 1205 are $04B4 and $04B5 in the log. Both begin with $04B, which is how the
  // last log line is recognised below whichever of the two came last.
  flooder.start(LINK_FLOODER, {QString::number(own), "6", "1204", "0", "1205", "0"});
  ASSERT_TRUE(flooder.waitForStarted(5000));
  // wait_until() keeps the window's events running while the other process floods it. A blocking
  // waitForFinished() would leave the pings unanswered and the test would measure its own
  // standstill.
  EXPECT_TRUE(test_support::wait_until([&] { return flooder.state() == QProcess::NotRunning; }, 30000));
  const QString report = QString::fromLatin1(flooder.readAllStandardOutput()).trimmed();
  std::map<QString, long long> figures;
  // The report is a line of name=value items: "frames=6000 pings=12" gives 6000 and 12. A name
  // that is absent reads as 0, so a missing "frames" or "pings" fails its lower bound.
  for (const QString& item : report.split(' ')) figures[item.section('=', 0, 0)] = item.section('=', 1).toLongLong();
  EXPECT_GT(figures["frames"], 5000) << report.toStdString();
  EXPECT_GE(figures["pings"], 10) << report.toStdString();
  EXPECT_EQ(figures["answered"], figures["pings"]) << report.toStdString();
  EXPECT_LT(figures["max_ms"], 500) << report.toStdString();
  // Frames may still be queued when the flooder has ended. They are handled first, so that the log
  // is measured in its final state.
  wait_for([] { return false; }, 300);
  EXPECT_LE(log->blockCount(), TForm_Benchora::link_log_lines);
  // The newest lines are kept.
  EXPECT_TRUE(log->document()->lastBlock().text().startsWith("$04B"))
      << log->document()->lastBlock().text().toStdString();
  if (memory_measurable) {
    // The difference may be negative when memory was given back, which passes. The bound is 60 *
    // 1024 kB, or 60 MB.
    EXPECT_LT(resident_kb() - before, 60 * 1024) << before << " kB before";
  }
  EXPECT_TRUE(window->close());
}
#endif

#ifdef BENCHORA_BINARY
// Benchora as a process of its own, offscreen, on `circuit`.
void start_benchora(QProcess& benchora, const QString& circuit, bool noninteractive) {
  // Taken at the time of the call, so it includes the folder and link variables from SetUp: the
  // new process uses the same files and finds the partners of this one.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  if (noninteractive) env.insert("BENCHORA_NONINTERACTIVE", "1");
  benchora.setProcessEnvironment(env);
  benchora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Returns before the program is up; the caller waits for its start. The QProcess is passed in
  // because it must live as long as the program it runs.
  benchora.start(BENCHORA_BINARY, {circuit});
}

// As the JAL environment does: links to `simulator`, has it take the
// program named in Benchora.hfn and closes it. True when the process ended
// with status 0.
bool hand_over_and_close(Tpartner& corvix, uint32_t simulator, QProcess& benchora) {
  // Expects Benchora.hfn to be written already and `simulator` to be the handle from that
  // process's hello. The first step also serves as a check that the link answers before the
  // program is handed over.
  corvix.post(simulator, 1200, corvix.endpoint.handle());
  wait_for([&] { return corvix.count(1001) > 0; }, 5000);
  EXPECT_EQ(corvix.count(1001), 1);
  corvix.post(simulator, 1210, 0);
  wait_for([] { return false; }, 1500);  // the chip's reset takes half a second
  corvix.post(simulator, 1, 0);
  wait_for([&] { return benchora.state() == QProcess::NotRunning; }, 10000);
  // An exit code has a meaning only for a process that has ended, so the state is tested first. A
  // program still running after 10 seconds gives false.
  return benchora.state() == QProcess::NotRunning && benchora.exitCode() == 0;
}

TEST_F(Program_windows, ARunningSimulatorTakesOverAHexFileAndClosesOnRequest) {
  QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("other.hex"));
  write_text(home.filePath("Benchora.hfn"), home.filePath("other.hex") + "\n");
  Tpartner corvix;
  QProcess benchora;
  start_benchora(benchora, home.filePath("blink.jss"), false);
  ASSERT_TRUE(benchora.waitForStarted(5000));
  // start() is not called here, so this process has no main window and the one hello must come
  // from the new program. Its value is the handle that the following messages are sent to.
  wait_for([&] { return corvix.count(1000) > 0; }, 10000);
  ASSERT_EQ(corvix.count(1000), 1);
  const uint32_t simulator = corvix.got.front().wparam;
  // The circuit is loaded at the first activation, after the hello.
  wait_for([] { return false; }, 500);
  ASSERT_TRUE(hand_over_and_close(corvix, simulator, benchora));
  // Closing writes the circuit: its PIC now runs the handed-over file.
  EXPECT_TRUE(read_text(home.filePath("blink.jss")).contains("other.hex"))
      << read_text(home.filePath("blink.jss")).toStdString();
  EXPECT_GE(corvix.count(1002), 1);  // goodbye
}
#endif

#ifdef BENCHORA_BINARY
// Two windows on one circuit: this window and a second Benchora open
// blink.jss; the second takes another program for its PIC from the JAL
// environment and closes, which writes the file. This window's next write
// asks instead of putting its older circuit over the other's: once when a
// wire is added (Reload), once at the close after a device was added (Save
// As). The other's file stays byte for byte.
TEST_F(Program_windows, ASecondBenchoraOnTheSameCircuitIsNotOverwrittenUnasked) {
  test_support::Tinteractive_scope interactive;
  const QString shared = home.filePath("blink.jss");
  start({shared});
  ASSERT_EQ(circuit().pic_count, 1);
  // Both windows say hello on the same link. This handle is needed to tell the second program's
  // hello from the one of this window.
  const uint32_t own = window->link_endpoint()->handle();
  // The second program: it runs `hex` on its PIC and closes; its file.
  auto second_benchora = [&](const QString& hex) {
    QFile::copy(EXAMPLES_DIR "/blink628.hex", hex);
    write_text(home.filePath("Benchora.hfn"), hex + "\n");
    // A new partner for each run: its message list starts empty, so a handle from the run before
    // cannot be mistaken for the new program's.
    Tpartner corvix;
    QProcess benchora;
    start_benchora(benchora, shared, true);
    EXPECT_TRUE(benchora.waitForStarted(5000));
    uint32_t other = 0;
    wait_for(
        [&] {
          for (const pqt::Tlink_message& m : corvix.got)
            if (m.lparam == 1000 && m.wparam != own) other = m.wparam;
          return other != 0;
        },
        10000);
    EXPECT_NE(other, 0u);
    wait_for([] { return false; }, 500);  // its first activation reads the circuit
    EXPECT_TRUE(hand_over_and_close(corvix, other, benchora));
    // Read after the second program has ended and kept by the caller, who compares the file with
    // it byte for byte after this window has had its chance to overwrite it.
    const QString theirs = read_text(shared);
    // Looks for the file name alone, which leaves open whether the circuit stores the path in full
    // or relative to a folder.
    EXPECT_TRUE(theirs.contains(QFileInfo(hex).fileName())) << theirs.toStdString();
    return theirs;
  };

  const QString first = second_benchora(home.filePath("other.hex"));
  auto reload = test_support::answer_modal("Box_changed_on_disk",
                                           [](QWidget* box) { EXPECT_TRUE(test_support::press_text(box, "Reload")); });
  // Adding a wire makes the window write its circuit at once. It finds the file changed since it
  // was read and has to ask, so the answer must have been prepared before this call.
  window->connect_input(circuit().devices[1]->pins[0], 0, 1);
  ASSERT_TRUE(reload->answered);
  EXPECT_TRUE(reload->text.contains("\"" + shared + "\" was changed by another program")) << reload->text.toStdString();
  const std::string other_hex = home.filePath("other.hex").toStdString();
  // The circuit is read again after the box has closed, so the test waits for it. pic_count is
  // tested before pic_list[0] because the list may be empty for a moment during the reload.
  wait_for([&] { return circuit().pic_count == 1 && circuit().pic_list[0]->hex_file == other_hex; }, 3000);
  ASSERT_EQ(circuit().pic_count, 1);
  EXPECT_EQ(circuit().pic_list[0]->hex_file, other_hex);
  // Reload drops this window's own change: the wire added above is gone, and the file still holds
  // what the second program wrote.
  EXPECT_EQ(circuit().devices[1]->pins[0].connection, nullptr);
  EXPECT_EQ(read_text(shared), first);

  const QString second = second_benchora(home.filePath("third.hex"));
  ASSERT_TRUE(window->create_device(6));  // Insert: no write of its own
  window->refresh_circuit();
  // Both answers are prepared before close(), since pressing "Save As..." leads straight to the
  // file dialog inside the same call.
  auto save_as = test_support::answer_modal("Box_changed_on_disk", [](QWidget* box) {
    EXPECT_TRUE(test_support::press_text(box, "Save As..."));
  });
  auto name = test_support::answer_file_dialog("SaveDialog1", home.filePath("mine.jss"));
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(save_as->answered);
  EXPECT_TRUE(name->answered);
  EXPECT_EQ(read_text(shared), second);
  // The copy holds this window's circuit, with the added device and with other.hex from the
  // reload. The shared file went on to third.hex, so the two must differ.
  const QString mine = read_text(home.filePath("mine.jss"));
  EXPECT_TRUE(mine.contains("a=2\nd1=2\n")) << mine.toStdString();
  EXPECT_TRUE(mine.contains("other.hex")) << mine.toStdString();
}
#endif

// --- project manager ---

TEST_F(Program_windows, ProjectManagerHidesOnCloseInsertsAndDeletesDevices) {
  // The named circuit does not exist, so the window starts without devices and the counts below
  // are exact.
  start({home.filePath("none.jss")});
  Tform_include_tree* pm = manager();
  ASSERT_TRUE(pm && pm->isVisible());
  EXPECT_EQ(pm->windowTitle(), "Benchora ProjectManager");
  // Closing only hides the project manager. The pointer stays valid and the same object is shown
  // again through the menu item, whose tick must follow in both directions.
  pm->close();
  EXPECT_FALSE(pm->isVisible());
  EXPECT_FALSE(action("ProjectOverview1")->isChecked());
  action("ProjectOverview1")->trigger();
  EXPECT_TRUE(pm->isVisible());

  auto* catalogue = pm->findChild<QTreeWidget*>("TreeView_available");
  QTreeWidgetItem* root = catalogue->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 3);
  for (int i : {1, 0}) {  // "Nothing" has no type: nothing is made
    catalogue->setCurrentItem(root->child(i));
    pm->insert_selected();
  }
  EXPECT_EQ(circuit().device_count, 1);
  catalogue->setCurrentItem(root->child(2));  // "Bad=x": type 0, refused
  pm->insert_selected();
  EXPECT_EQ(circuit().device_count, 1);
  auto* devices = pm->findChild<QTreeWidget*>("TreeView_execute");
  QTreeWidgetItem* fast = devices->topLevelItem(1);
  ASSERT_EQ(fast->childCount(), 1);
  devices->setCurrentItem(fast);  // a group node: nothing
  // sendEvent() delivers the event before it returns and does not take it over, so the same object
  // on the stack can be sent twice.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(devices, &del);
  // A deletion is carried out later, from the event loop. Without the pause the unchanged count
  // would prove nothing, because a wrong deletion could still be pending.
  wait_for([] { return false; }, 200);
  EXPECT_EQ(circuit().device_count, 1);
  devices->setCurrentItem(fast->child(0));
  QApplication::sendEvent(devices, &del);
  wait_for([] { return circuit().device_count == 0; }, 2000);
  EXPECT_EQ(circuit().device_count, 0);
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, AHiddenDockedProjectManagerStaysInItsPanel) {
  // Written before start(), so the window finds a project manager that is docked on the right but
  // hidden. Showing and hiding it must keep it inside that panel, and closing must store both
  // facts again.
  write_text(home.filePath("benchora.ini"), "[Main form]\nform_projectmanager=0\ndock_projectmanager=Panel_right\n");
  start({home.filePath("none.jss")});
  Tform_include_tree* pm = manager();
  auto* panel = window->findChild<QDockWidget*>("Panel_right");
  EXPECT_FALSE(pm->isVisible());
  EXPECT_FALSE(action("ProjectOverview1")->isChecked());
  action("ProjectOverview1")->trigger();
  EXPECT_TRUE(pm->isVisible());
  EXPECT_TRUE(panel->isAncestorOf(pm));
  action("ProjectOverview1")->trigger();
  EXPECT_FALSE(pm->isVisible());
  EXPECT_TRUE(window->close());
  // Read after close(), because the settings of the window are stored then.
  const QString settings = ini();
  EXPECT_TRUE(settings.contains("dock_projectmanager=Panel_right")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("form_projectmanager=0"));
}

TEST_F(Program_windows, CatalogueNotesAreKeptPerEntry) {
  write_text(home.filePath("Bad.txt"), "old note\n");
  start({home.filePath("none.jss")});
  Tform_include_tree* pm = manager();
  auto* catalogue = pm->findChild<QTreeWidget*>("TreeView_available");
  auto* memo = pm->findChild<QPlainTextEdit*>("Memo1");
  QTreeWidgetItem* root = catalogue->topLevelItem(0);
  catalogue->setCurrentItem(root->child(2));
  // The line end at the end of the file is not shown in the memo, and saving puts it back: "needs
  // a crystal" is stored below with a '\n' behind it.
  EXPECT_EQ(memo->toPlainText(), "old note");
  catalogue->setCurrentItem(root->child(0));
  EXPECT_EQ(memo->toPlainText(), "");
  EXPECT_FALSE(QFile::exists(home.filePath("PIC16F628.txt")));  // not edited: not written
  memo->setPlainText("needs a crystal");
  // setPlainText() leaves the document unmodified, and an unmodified note is not written. Typing
  // by a user would set this flag by itself.
  memo->document()->setModified(true);
  // Choosing another entry is what saves the note of the one being left. The edited text must go
  // to the old entry's file before the new entry's note is loaded into the same memo.
  catalogue->setCurrentItem(root->child(2));
  EXPECT_EQ(read_text(home.filePath("PIC16F628.txt")), "needs a crystal\n");
  EXPECT_EQ(memo->toPlainText(), "old note");
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ANoteThatCannotBeWrittenSaysSoAndTheOldNoteStays) {
  // The old note is 3000 bytes with its line end and the new one 8000. The fault after 4096 bytes
  // therefore strikes in the middle of the new note, and writing straight over the old file would
  // destroy it.
  const std::string old_note(2999, 'o');
  write_text(home.filePath("PIC16F628.txt"), QString::fromStdString(old_note + "\n"));
  start({home.filePath("none.jss")});
  Tform_include_tree* pm = manager();
  auto* catalogue = pm->findChild<QTreeWidget*>("TreeView_available");
  auto* memo = pm->findChild<QPlainTextEdit*>("Memo1");
  QTreeWidgetItem* root = catalogue->topLevelItem(0);
  catalogue->setCurrentItem(root->child(0));
  memo->setPlainText(QString(7999, 'n'));
  memo->document()->setModified(true);
  test_support::Tinteractive_scope interactive;
  auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  base::write_fault_after_bytes = 4096;  // the disk is full after 4096 bytes
  catalogue->setCurrentItem(root->child(2));
  // The fault applies to the whole process, so it is switched off as soon as the one write has
  // failed. Otherwise the settings written at closing would fail too.
  base::write_fault_after_bytes = -1;
  EXPECT_TRUE(box->answered);
  EXPECT_TRUE(box->text.startsWith("The note \"" + home.filePath("PIC16F628.txt") + "\" could not be written:"))
      << box->text.toStdString();
  EXPECT_EQ(read_text(home.filePath("PIC16F628.txt")).toStdString(), old_note + "\n");
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ACatalogueNameWithAFolderStepHasNoNoteFile) {
  write_text(home.filePath("devices.ini"), "[main]\nn=0\na=2\nt1=../escape\nt2=Plain\n[TypeDefinitions]\nPlain=2\n");
  // Where "../escape" would lead if the name were simply joined to the program folder: one level
  // above it, with ".txt" added.
  const QString outside = QDir::cleanPath(home.path() + "/../escape.txt");
  start({home.filePath("none.jss")});
  Tform_include_tree* pm = manager();
  auto* catalogue = pm->findChild<QTreeWidget*>("TreeView_available");
  auto* memo = pm->findChild<QPlainTextEdit*>("Memo1");
  QTreeWidgetItem* root = catalogue->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 2);
  catalogue->setCurrentItem(root->child(0));
  // An empty name means that the entry has no note file. The text typed into the memo afterwards
  // must then not reach the disk, although the document is marked as modified.
  EXPECT_EQ(pm->note_file(), "");
  memo->setPlainText("typed");
  memo->document()->setModified(true);
  catalogue->setCurrentItem(root->child(1));
  EXPECT_FALSE(QFile::exists(outside));
  // The path lies outside the temporary folder, which would not clean it up. If the check above
  // fails, the stray file must not spoil the next run.
  QFile::remove(outside);
  EXPECT_EQ(pm->note_file(), home.filePath("Plain.txt"));
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ProjectManagerIsShownAboveTheMainWindowAndF4BringsItForward) {
  start({home.filePath("blink.jss")});
  Tform_include_tree* pm = manager();
  QAction* overview = window->findChild<QAction*>("ProjectOverview1");
  // The first start: shown, a tool window of the main window (so the desktop
  // keeps it above that window).
  ASSERT_TRUE(test_support::wait_until([&] { return pm->isVisible(); }));
  EXPECT_TRUE(pm->isWindow());
  EXPECT_EQ(pm->parentWidget(), window.get());
  EXPECT_TRUE(pm->windowFlags() & Qt::Tool);
  // F4 in the main window while the project manager is not in use: it comes
  // forward and stays; F4 in it hides it; F4 once more shows it.
  QApplication::setActiveWindow(window.get());
  QTest::keyClick(window.get(), Qt::Key_F4);
  EXPECT_TRUE(pm->isVisible());
  EXPECT_TRUE(overview->isChecked());
  QApplication::setActiveWindow(pm);
  QTest::keyClick(pm, Qt::Key_F4);
  EXPECT_FALSE(pm->isVisible());
  EXPECT_FALSE(overview->isChecked());
  QApplication::setActiveWindow(window.get());
  QTest::keyClick(window.get(), Qt::Key_F4);
  EXPECT_TRUE(pm->isVisible());
  EXPECT_TRUE(overview->isChecked());
  // The menu item shows and hides it as it is ticked.
  overview->trigger();
  EXPECT_FALSE(pm->isVisible());
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ProjectGroupAddsOnceDeletesAndIsStored) {
  start({home.filePath("blink.jss")});
  Tform_include_tree* pm = manager();
  EXPECT_EQ(pm->files(), std::vector<std::string>{"blink.jss"});
  // Queues the answer to the next file question: true with a name stands for a chosen file, false
  // for Cancel. Of the three questions only the first adds an entry, because blink.jss is already
  // in the group.
  pqt::queue_text_answer(true, home.filePath("sub/two.jss"));
  pm->add_existing();
  pqt::queue_text_answer(true, home.filePath("blink.jss"));
  pm->add_existing();
  pqt::queue_text_answer(false, "");
  pm->add_existing();
  EXPECT_EQ(pm->files(), (std::vector<std::string>{"blink.jss", "sub/two.jss"}));
  auto* list = pm->findChild<QListWidget*>("lb_mainfiles");
  EXPECT_EQ(list->currentRow(), 0);  // the existing entry was selected
  list->setCurrentRow(1);
  pm->delete_selected_entry();
  // A circuit outside the program folder, as a user picks it.
  QTemporaryDir elsewhere;
  const QString three = elsewhere.filePath("three.jss");
  write_text(three, "[DEVICES]\na=0\n");
  pqt::queue_text_answer(true, three);
  pm->add_existing();
  EXPECT_TRUE(window->close());
  const QString settings = ini();
  // Two entries remain: blink.jss from the start and three.jss, after sub/two.jss was deleted. The
  // expected path is computed here because the names of temporary folders differ from run to run.
  EXPECT_TRUE(settings.contains("aantal=2")) << settings.toStdString();
  EXPECT_TRUE(settings.contains(
      "sf2=" + QString::fromStdString(base::relative_path(three.toStdString(), home.path().toStdString()))));
}

// --- preferences ---

TEST_F(Program_windows, PreferencesAreWrittenOnEveryCloseAndBrowseGivesRelativeNames) {
  start({home.filePath("none.jss")});
  auto* prefs = find_window<Tform_preferences>("form_preferences");
  ASSERT_TRUE(prefs);
  EXPECT_EQ(QString::fromStdString(doc_directory), home.path() + "/Benchora_help/");
  prefs->findChild<QLineEdit*>("Edit_parsrun")->setText("-x");
  // The chosen page lies beside the program folder. Stored relative to that folder it becomes
  // "../manual/start.htm".
  pqt::queue_text_answer(true, QDir::cleanPath(home.path() + "/../manual/start.htm"));
  prefs->browse(Tform_preferences::browse_doc);
  // For a folder the question still returns a file name. The last part is dropped, so
  // "sheets/dummy filename" leaves "sheets/".
  pqt::queue_text_answer(true, home.filePath("sheets/dummy filename"));
  prefs->browse(Tform_preferences::browse_datasheets);
  EXPECT_EQ(prefs->findChild<QLineEdit*>("Edit_prog_doc")->text(), "../manual/start.htm");
  EXPECT_EQ(prefs->findChild<QLineEdit*>("Edit_datasheets")->text(), "sheets/");
  window->SettingsGeneral1Click();  // not interactive: closes as Cancel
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
  auto* memo = find_window<TForm_memo>("Form_memo");
  ASSERT_TRUE(memo);
  const QStringList lines = memo->lines();
  EXPECT_EQ(lines.value(0), "Simulator Settings");
  EXPECT_TRUE(lines.contains("Settings"));
  EXPECT_TRUE(memo->isVisible());
  const QString pdf = home.filePath("overview.pdf");
  ASSERT_NE(window->printer(), nullptr);
  // The overview normally goes to the chosen printer. Its device is turned into a PDF printer
  // here, so that the page can be read back as a file.
  auto* printer = dynamic_cast<QPrinter*>(&window->printer()->device());
  ASSERT_NE(printer, nullptr);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  window->PrintBtnClick();
  const QString printed = read_text(pdf);
  EXPECT_TRUE(printed.startsWith("%PDF"));
  // Counts the page objects of the PDF. The character behind "/Page" is part of the pattern
  // because "/Type /Pages", the node that holds the pages together, would otherwise be counted as
  // well.
  EXPECT_EQ(printed.count("/Type /Page\n") + printed.count("/Type /Page\r") + printed.count("/Type /Page "), 1);
  // Many lines go on to further pages.
  QPrinter long_printer(QPrinter::HighResolution);
  long_printer.setOutputFormat(QPrinter::PdfFormat);
  long_printer.setOutputFileName(home.filePath("long.pdf"));
  QStringList many;
  for (int i = 0; i < 200; ++i) many << QString("line %1").arg(i);
  ASSERT_TRUE(print_plain_text(long_printer, many));
  const QString long_pdf = read_text(home.filePath("long.pdf"));
  EXPECT_GE(long_pdf.count("/Type /Page\n") + long_pdf.count("/Type /Page\r") + long_pdf.count("/Type /Page "), 3);
  EXPECT_TRUE(window->close());
}

// --- calculator ---

TEST_F(Program_windows, CalculatorEvaluatesOnEqualsKeepsItsFileAndReleasesItsButton) {
  // The file holds ten lines of values and then the text of the memo. The first two lines are A =
  // 1 and B = 2, so the stored "A+B=" is shown as "A+B=3". The 20000000 further down gives
  // 5000000, a quarter of it, in edit_x4.
  write_text(home.filePath("calculator.txt"), "1\n2\n0\n0\n0\n0\n20000000\n0\n5\n1\nA+B=\n");
  start({home.filePath("none.jss")});
  auto* calc = find_window<Tform_calculator>("form_calculator");
  ASSERT_TRUE(calc);
  auto* memo = calc->findChild<QPlainTextEdit*>("Memo1");
  EXPECT_EQ(memo->toPlainText(), "A+B=3");
  EXPECT_EQ(calc->findChild<QLineEdit*>("edit_x4")->text(), "5000000");
  memo->setPlainText("A+B=3\nx/y =");
  // The line with the caret is the one evaluated, so the caret must stand in the last line before
  // the key event is sent.
  memo->moveCursor(QTextCursor::End);
  // The calculator acts when the key is released. The "=" is therefore already part of the text
  // set above, and the event does not insert it a second time.
  QKeyEvent equals(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, "=");
  QApplication::sendEvent(memo, &equals);
  EXPECT_EQ(memo->toPlainText(), "A+B=3\nX/Y=4");
  memo->setPlainText("loop(i)=\n");
  calc->Recalc();
  // loop(i) runs i from 0 to 4 and writes five numbered lines, so line number and value differ by
  // one.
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
  // Destroying the companion windows here writes calculator.txt while the test can still read it.
  // The result line "_1   0" is left out of the file, since it can be computed again. TearDown
  // then finds the pointer empty, which is harmless.
  others.reset();
  EXPECT_EQ(read_text(home.filePath("calculator.txt")), "1\n2\n0\n0\n0\n0\n20000000\n0\n5\n1\n2*A=\nloop(i)=\n");
}

TEST_F(Program_windows, CalculatorDownEvaluatesTheLineLeftAndTheCaretStaysBelow) {
  write_text(home.filePath("calculator.txt"), "1\n2\n0\n0\n0\n0\n20000000\n0\n5\n1\n");
  start({home.filePath("none.jss")});
  auto* calc = find_window<Tform_calculator>("form_calculator");
  ASSERT_TRUE(calc);
  auto* memo = calc->findChild<QPlainTextEdit*>("Memo1");
  memo->setPlainText("a+b =\nnext line\nlast");
  // Puts the caret where the Down key would have left it and sends the release alone. The
  // calculator then has to work out for itself that the line to evaluate is the one above the
  // caret.
  auto down_to = [&](int line, int column) {
    QTextCursor c(memo->document()->findBlockByNumber(line));
    c.setPosition(c.block().position() + column);
    memo->setTextCursor(c);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(memo, &release);
  };
  down_to(1, 3);
  EXPECT_EQ(memo->toPlainText(), "A+B=3\nnext line\nlast");
  EXPECT_EQ(memo->textCursor().blockNumber(), 1);
  EXPECT_EQ(memo->textCursor().positionInBlock(), 3);
  // A line without "=" is left alone, and so is the caret.
  down_to(2, 2);
  EXPECT_EQ(memo->toPlainText(), "A+B=3\nnext line\nlast");
  EXPECT_EQ(memo->textCursor().blockNumber(), 2);
  EXPECT_EQ(memo->textCursor().positionInBlock(), 2);
  EXPECT_TRUE(window->close());
}

// --- datasheets ---

TEST_F(Program_windows, DatasheetsListEditResizeViewAndStoreDescriptions) {
  start({home.filePath("none.jss")});
  QDir(home.path()).mkpath("datasheets");
  // Four files for three expected entries: c.txt is not taken as a datasheet, while the upper-case
  // ending of a.PDF is.
  for (const char* n : {"a.PDF", "b.htm", "c.txt", "d.html"})
    write_text(home.filePath(QString("datasheets/") + n), "x");
  // Puts two descriptions into the settings before the dialog reads them. The list is sorted by
  // description, so d.html, which has none, comes first, then Alpha and Beta.
  base::Tini_file(window->settings_path().toStdString()).update([](base::Tini_document& d) {
    d.write_string(datasheet_section, "b.htm", "Beta");
    d.write_string(datasheet_section, "a.PDF", "Alpha");
  });
  TForm_doc_overview dialog(window->settings_path(), "datasheets/");
  dialog.resize(449, 282);
  dialog.show();
  EXPECT_FALSE(dialog.Label_empty->isVisible());
  auto* list = dialog.list();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "\td.html");
  EXPECT_EQ(list->item(1)->text(), "Alpha\ta.PDF");
  // Outside an interactive scope messages go to the error output instead of a box. Both buttons
  // must report that nothing is selected, so the text is expected twice in a row.
  testing::internal::CaptureStderr();
  dialog.knop_viewClick();  // nothing selected
  dialog.knop_editClick();
  const std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_NE(warnings.find("MESSAGE: You've to select a document first\nMESSAGE: You've to select a document first"),
            std::string::npos);
  list->setCurrentRow(1);
  // An accepted empty answer clears the description. The entry becomes "\ta.PDF", which sorts
  // before "\td.html" and so moves from row 1 to row 0.
  pqt::queue_text_answer(true, "");
  dialog.knop_editClick();
  EXPECT_EQ(list->item(0)->text(), "\ta.PDF");  // re-sorted
  dialog.header()->resizeSection(0, 120);
  // The stops start at 2. A first column of 120 puts the next stop at 2 + 120 = 122, and the last
  // lies at 2 plus the full width of the header.
  EXPECT_EQ(list->TabStops(), "2;122;" + QString::number(2 + dialog.header()->width()));  // two columns
  list->setCurrentRow(2);
  dialog.knop_viewClick();
  ASSERT_FALSE(Tqt_host::opened_urls().empty());
  EXPECT_EQ(QString::fromStdString(Tqt_host::opened_urls().back()), "file://" + home.filePath("datasheets/b.htm"));
  // Closing stores the column width and the descriptions. The cleared one must disappear from the
  // file altogether rather than stay as an empty entry.
  dialog.done(QDialog::Accepted);
  const QString settings = ini();
  EXPECT_TRUE(settings.contains("display width=120")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("b.htm=Beta"));
  EXPECT_FALSE(settings.contains("a.PDF"));
  // The stops are taken over one by one, so the 2 before the bad part is kept when the exception
  // is thrown.
  EXPECT_THROW(list->setTabStops("2;x"), std::runtime_error);
  EXPECT_EQ(list->TabStops(), "2");
  EXPECT_TRUE(window->close());
}

// --- main window commands ---

TEST_F(Program_windows, ToolBarAndMenusCarryTheirTextsAndShortcutsAndTheViewItemsSwitchTheirParts) {
  start({home.filePath("none.jss")});
  // Texts and hints are compared literally, so a change of wording in the window needs the same
  // change here. The empty hint of the last row is an expected value too.
  const struct {
    const char* name;
    const char* hint;
  } buttons[] = {{"knop_new", "New file"},
                 {"knop_open", "Open file"},
                 {"knop_save", "Save file"},
                 {"PreviewBtn", "Circuit Overview"},
                 {"PrintBtn", "Print"},
                 {"sb_BricxCC", "Launch BricxCC"},
                 {"sb_start", "Compile + Program + Run"},
                 {"sb_single_step", "Single Step"},
                 {"sb_loop", "Loop"},
                 {"sb_stop", "Run"},
                 {"InfoBtn", "Program Help"},
                 {"HelpBtn", "Data Sheets"},
                 {"knop_rekenm", "Start Calculator"},
                 {"sb_Corvix_connected", "PIC connected to Corvix"},
                 {"sb_pic1", "PIC 1 active"},
                 {"sb_pic5", "PIC 5 active"},
                 {"sb_email", "Report a Problem"},
                 {"SpeedButton1", ""}};
  for (const auto& b : buttons) {
    QToolButton* tb = button(b.name);
    ASSERT_TRUE(tb) << b.name;
    EXPECT_EQ(tb->toolTip(), b.hint) << b.name;
  }
  EXPECT_EQ(button("sb_Corvix")->text(), "JAL");
  EXPECT_EQ(button("sb_Corvix_connected")->text(), "PIC");
  EXPECT_EQ(button("sb_pic3")->text(), "3");
  EXPECT_TRUE(button("sb_pic4")->isChecked());
  // The circuit is empty, so there is no PIC that button 4 could switch: it is ticked but cannot
  // be pressed.
  EXPECT_FALSE(button("sb_pic4")->isEnabled());

  const struct {
    const char* name;
    const char* text;
    const char* key;
  } items[] = {{"NewSimulation1", "New Simulation", "Ctrl+N"},
               {"Open1", "&Open...", "Ctrl+O"},
               {"Save1", "&Save", "Ctrl+S"},
               {"SaveAs1", "Save &As...", ""},
               {"SettingsGeneral1", "Settings General ...", ""},
               {"PrinterSetup1", "Printer Setup...", ""},
               {"CircuitOverview1", "Circuit Overview ...", ""},
               {"Print1", "&Print...", "Ctrl+P"},
               {"Exit1", "E&xit", ""},
               {"mniFileToolbar", "File", ""},
               {"mniSearchToolbar", "Search", ""},
               {"mniCompileToolbar", "Compile", ""},
               {"mniHelpToolbar", "Help", ""},
               {"FilenameHeader1", "Filename Header", ""},
               {"ProjectOverview1", "Project Overview", "F4"},
               {"ShowTemplates1", "T&emplates", "F9"},
               {"LeftPanel1", "Left Panel", ""},
               {"RightPanel1", "Right Panel", ""},
               {"mniStatusbar", "Status bar", ""},
               {"Run1", "&Run", "F5"},
               {"Stop1", "&Stop", "Ctrl+F5"},
               {"Reset1", "Rese&t", "F8"},
               {"LaunchCorvix1", "Launch Corvix", ""},
               {"LaunchBricxcc1", "&Launch Bricxcc", ""},
               {"Help_Program1", "Program", ""},
               {"help_DataSheets1", "Data Sheets", ""},
               {"help_CorvixHomepage1", "Benchora Homepage", ""},
               {"About1", "&About...", ""}};
  for (const auto& i : items) {
    QAction* a = action(i.name);
    ASSERT_TRUE(a) << i.name;
    EXPECT_EQ(a->text(), i.text) << i.name;
    // An empty text in the table makes an empty key sequence, so these rows check that the item
    // has no shortcut.
    EXPECT_EQ(a->shortcut(), QKeySequence(i.key)) << i.name;
  }

  // The tool bar lays its buttons out again on its next event.
  auto shown = [&](const char* name) {
    QCoreApplication::processEvents();
    // isVisibleTo() asks whether the button would be seen if the main window were, so the result
    // does not depend on the state of the window on the desktop.
    return button(name)->isVisibleTo(window.get());
  };
  action("mniFileToolbar")->trigger();
  for (const char* n : {"knop_new", "knop_open", "knop_save", "PreviewBtn", "PrintBtn"}) EXPECT_FALSE(shown(n)) << n;
  EXPECT_TRUE(shown("sb_start"));
  action("mniCompileToolbar")->trigger();
  for (const char* n : {"sb_BricxCC", "sb_start", "sb_stop"}) EXPECT_FALSE(shown(n)) << n;
  EXPECT_TRUE(shown("sb_loop"));
  action("mniHelpToolbar")->trigger();
  EXPECT_FALSE(shown("InfoBtn"));
  auto* bar = window->findChild<QToolBar*>("ToolBar");
  EXPECT_TRUE(bar->isVisibleTo(window.get()));  // "Search" is still ticked
  // With the last of the four groups switched off the whole bar disappears, and ticking one group
  // again brings it back.
  action("mniSearchToolbar")->trigger();
  EXPECT_FALSE(bar->isVisibleTo(window.get()));
  action("mniHelpToolbar")->trigger();
  EXPECT_TRUE(bar->isVisibleTo(window.get()));
  EXPECT_TRUE(shown("HelpBtn"));
  action("FilenameHeader1")->trigger();
  EXPECT_FALSE(window->findChild<QTabBar*>("TabControl_files")->isVisibleTo(window.get()));
  action("mniStatusbar")->trigger();
  EXPECT_FALSE(window->findChild<QStatusBar*>("barStatus")->isVisibleTo(window.get()));
  action("RightPanel1")->trigger();
  EXPECT_FALSE(window->findChild<QDockWidget*>("Panel_right")->isVisibleTo(window.get()));
  EXPECT_TRUE(window->close());
  const QString settings = ini();
  EXPECT_TRUE(settings.contains("mniFileToolbar=0")) << settings.toStdString();
  // The help group was switched off and on again, so it is stored as 1 while the file group,
  // switched once, is stored as 0.
  EXPECT_TRUE(settings.contains("mniHelpToolbar=1"));
  EXPECT_TRUE(settings.contains("RightPanel1=0"));
}

// --- help, launcher and problem report ---

TEST_F(Program_windows, HelpCommandsOpenTheConfiguredPagesOrSayWhatIsMissing) {
  start({home.filePath("none.jss")});
  {
    // Nothing is there yet: each command tells the user what is missing.
    test_support::Tinteractive_scope interactive;
    // Prepared before the command, which returns only after its box has been answered. The text
    // can therefore be compared directly afterwards.
    auto page = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    window->Help_Program1Click();
    EXPECT_EQ(page->text, "The help file \"" + home.filePath("Benchora_help/Benchora.htm") + "\" is missing.");
    auto address = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    window->help_CorvixHomepage1Click();
    EXPECT_TRUE(address->text.startsWith("No home page address is set.")) << address->text.toStdString();
    QString shown;
    auto sheets = test_support::answer_modal("Form_doc_overview", [&](QWidget* dialog) {
      auto* label = dialog->findChild<QLabel*>("Label_empty");
      // The text is taken only while the label is visible. A hidden label leaves `shown` empty and
      // fails the check below.
      if (label && label->isVisible()) shown = label->text();
      test_support::press_text(dialog, "Close");
    });
    window->help_DataSheets1Click();
    EXPECT_TRUE(sheets->answered);
    EXPECT_TRUE(shown.startsWith("No datasheet folder: \"" + home.filePath("datasheets") + "/\" does not exist."))
        << shown.toStdString();
    EXPECT_TRUE(Tqt_host::opened_urls().empty());
  }
  QDir(home.path()).mkpath("Benchora_help");
  write_text(home.filePath("Benchora_help/Benchora.htm"), "<html></html>");
  // The blanks around the address are deliberate: the address that is opened is expected without
  // them.
  find_window<Tform_preferences>("form_preferences")
      ->findChild<QLineEdit*>("Edit_Benchora")
      ->setText(" https://example.org/home ");
  window->Help_Program1Click();
  window->help_CorvixHomepage1Click();
  ASSERT_EQ(Tqt_host::opened_urls().size(), 2u);
  EXPECT_EQ(QString::fromStdString(Tqt_host::opened_urls()[0]),
            "file://" + home.filePath("Benchora_help/Benchora.htm"));
  EXPECT_EQ(Tqt_host::opened_urls()[1], "https://example.org/home");
  EXPECT_TRUE(ini().contains("[Datasheet Descriptions]"));
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, HelpThatCannotOpenSaysSoNamingThePage) {
  QDir(home.path()).mkpath("Benchora_help");
  write_text(home.filePath("Benchora_help/Benchora.htm"), "<html></html>");
  write_text(home.filePath("Benchora_help/Benchora_devices_scope.htm"), "<html></html>");
  start({home.filePath("blink.jss")});
  QWidget* scope = find_window("Form_scope");
  ASSERT_TRUE(scope);
  auto* scope_help = scope->findChild<QPushButton*>("knop_help");
  ASSERT_TRUE(scope_help);
  const QString program = home.filePath("Benchora_help/Benchora.htm");
  const QString scope_page = home.filePath("Benchora_help/Benchora_devices_scope.htm");
  test_support::Tinteractive_scope interactive;
  {
    // An opener that shows the page: nothing more to say.
    test_support::Tfake_opener opener(0);
    window->Help_Program1Click();
    ASSERT_TRUE(test_support::wait_until([&] { return opener.opened().size() == 1; }));
    EXPECT_EQ(opener.opened(), QStringList{program});
  }
  // No browser, then no opener at all: the menu's help and a window's "?" each say so.
  for (const std::optional<int> status : {std::optional<int>(3), std::optional<int>()}) {
    test_support::Tfake_opener opener(status);
    for (const auto& [press, page] :
         {std::pair<std::function<void()>, QString>{[&] { window->Help_Program1Click(); }, program},
          {[&] { scope_help->click(); }, scope_page}}) {
      auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
      press();
      // The failure is known only after the opener has been tried, so the box may come after the
      // command has returned and has to be waited for.
      ASSERT_TRUE(test_support::wait_until([&] { return box->answered; }));
      EXPECT_TRUE(box->text.startsWith("\"" + page + "\" could not be opened: ")) << box->text.toStdString();
      EXPECT_TRUE(box->text.contains(status ? "no program to show it" : "xdg-open is not installed"))
          << box->text.toStdString();
    }
  }
  EXPECT_TRUE(window->close());
}

// A file name may hold characters that mean something in an address. "50%41.htm" must not turn
// into "50A.htm", and what follows '#' or '?' must stay part of the name. An https address, on the
// other hand, keeps its query and fragment.
TEST(Open_url, AFileNameIsAPathEvenWithUrlSyntaxInItAndOtherAddressesStayAsGiven) {
  for (const char* name : {"/sheets/16f877 #2.pdf", "/sheets/50%41.htm", "/sheets/what?.pdf", "/sheets/plain.pdf"}) {
    const QUrl url = Tqt_host::url_to_open(base::file_url(name));
    EXPECT_TRUE(url.isLocalFile()) << name;
    EXPECT_EQ(url.toLocalFile(), QString(name));
  }
  EXPECT_EQ(Tqt_host::url_to_open("https://example.org/benchora/?a=1#top").toString(),
            "https://example.org/benchora/?a=1#top");
}

TEST_F(Program_windows, ResetRunsThePcProgramWithItsParametersAndWaits) {
  write_script(home.filePath("pcprog"), home.filePath("pc_args"));
  // The blanks around the parameters are deliberate. They are split at blanks into exactly two
  // arguments, with no empty one in front or behind.
  write_text(home.filePath("benchora.ini"),
             "[Programmer]\nEdit_progrun=pcprog\nEdit_parsrun=  -Port /dev/ttyS0  \ncb_wait_until_runned=1\n");
  start({home.filePath("none.jss")});
  window->Reset1Click();
  // Read without waiting: cb_wait_until_runned=1 makes the command return only after the program
  // has ended, and a missing file here means that it did not wait.
  EXPECT_EQ(read_text(home.filePath("pc_args")), "-Port\n/dev/ttyS0\n");
  EXPECT_FALSE(window->isMinimized());
  // A program that cannot start is reported.
  find_window<Tform_preferences>("form_preferences")->findChild<QLineEdit*>("Edit_progrun")->setText("missing/prog");
  testing::internal::CaptureStderr();
  window->Reset1Click();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("MESSAGE: Could not start"), std::string::npos);
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, JalStartsQuillbayBesideAndAProgramNotThereNamesItsSetting) {
  write_script(home.filePath("quillbay"), home.filePath("quillbay_args"));
  start({home.filePath("blink.jss")});
  QLineEdit* program = find_window<Tform_preferences>("form_preferences")->findChild<QLineEdit*>("Edit_Corvix");
  // The JAL environment that compiles and hands hex files over is Quillbay.
  EXPECT_EQ(program->text(), "quillbay");
  window->sb_CorvixClick();
  wait_for([&] { return QFile::exists(home.filePath("quillbay_args")); }, 3000);
  EXPECT_EQ(read_text(home.filePath("quillbay_args")), home.filePath("examples/blink628.hex") + "\n");

  // Each message ends with this sentence, so the user learns where the program is set. A name with
  // a folder is reported with its full path below the program folder, a bare name as it was typed.
  const std::string setting =
      " The program is set in File > Settings General ..., page \"Corvix\", field \"Corvix (including full path)\".";
  const struct {
    const char* program;
    std::string message;
  } cases[] = {
      {"", "No program to start is set." + setting},
      {"  ", "No program to start is set." + setting},
      {"tools/jal-ide",
       "Could not start \"" + home.filePath("tools/jal-ide").toStdString() + "\": there is no such program." + setting},
      {"no-such-jal-ide", "Could not start \"no-such-jal-ide\": there is no such program." + setting},
  };
  for (const auto& c : cases) {
    program->setText(c.program);
    testing::internal::CaptureStderr();
    window->sb_CorvixClick();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("MESSAGE: " + c.message), std::string::npos) << said;
  }
  EXPECT_TRUE(window->close());
}

TEST_F(Program_windows, ProblemReportGathersTheFilesAndHandsThemToTheMailer) {
  QDir(home.path()).mkpath("bin");
  write_script(home.filePath("bin/xdg-email"), home.filePath("mail_args"));
  const QByteArray path = qgetenv("PATH");
  // The folder with the script comes first in PATH, so the script is found before a mailer
  // installed on the system. The old value is restored right after the click, before a check can
  // end the test.
  qputenv("PATH", home.filePath("bin").toLocal8Bit() + ":" + path);
  start({home.filePath("blink.jss")});
  window->sb_emailClick();
  qputenv("PATH", path);
  // Subject and body with their texts, three attachments of two lines each and the recipient make
  // at least 11 lines. The script moves its finished list into place, so once lines are there the
  // list is complete.
  wait_for([&] { return read_text(home.filePath("mail_args")).count('\n') > 8; }, 5000);
  const QStringList args = read_text(home.filePath("mail_args")).split('\n');
  ASSERT_GE(args.size(), 5);
  EXPECT_EQ(args[0], "--subject");
  EXPECT_EQ(args[1], "Benchora problems/questions/suggestions");
  EXPECT_EQ(args[2], "--body");
  QStringList attached;
  for (int i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--attach") attached << args[i + 1];
  ASSERT_EQ(attached.size(), 3);
  EXPECT_TRUE(attached[0].endsWith("/benchora.ini"));
  EXPECT_TRUE(attached[1].endsWith("/blink.jss"));
  EXPECT_TRUE(attached[2].endsWith("/blink628.hex"));
  for (const QString& a : attached) EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
  EXPECT_TRUE(args.contains("benchora-support@example.org"));
  // The attachments are left on the disk for the mailer to read, so the test removes their folder
  // itself, after checking that they exist.
  QDir(QFileInfo(attached[0]).absolutePath()).removeRecursively();
  // The recipient is a setting of the file.
  base::Tini_file(window->settings_path().toStdString()).update([](base::Tini_document& d) {
    d.write_string("Problem Report", "recipient", "lab-help@school.example");
  });
  // Removes the list of the first report, so what is read below can only come from the second.
  QFile::remove(home.filePath("mail_args"));
  qputenv("PATH", home.filePath("bin").toLocal8Bit() + ":" + path);
  window->sb_emailClick();
  qputenv("PATH", path);
  wait_for([&] { return read_text(home.filePath("mail_args")).endsWith("lab-help@school.example\n"); }, 5000);
  const QStringList again = read_text(home.filePath("mail_args")).split('\n');
  EXPECT_TRUE(again.contains("lab-help@school.example"));
  EXPECT_FALSE(again.contains("benchora-support@example.org"));
  for (int i = 0; i + 1 < again.size(); ++i)
    if (again[i] == "--attach") QDir(QFileInfo(again[i + 1]).absolutePath()).removeRecursively();
  // Not asked again: the default answer (No) chose "all others".
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(ini().contains("rg_outlook=1"));
}

TEST_F(Program_windows, BricxccNamedRelativeStartsFromTheProgramFolderWithItsParameters) {
  QDir(home.path()).mkpath("tools");
  write_script(home.filePath("tools/BricxCC"), home.filePath("bricx_args"));
  write_text(home.filePath("benchora.ini"),
             "[Programmer]\nedit_bricxcc=tools/BricxCC\nedit_bricxCC_pars=/V -COM=usb\n");
  // The program is named relative to the program folder. If the current folder were the same one,
  // the test would pass even when the name was looked up in the wrong place.
  ASSERT_NE(QDir::currentPath(), home.path());
  start({home.filePath("none.jss")});
  testing::internal::CaptureStderr();
  window->sb_BricxCCClick();
  const std::string messages = testing::internal::GetCapturedStderr();
  wait_for([&] { return read_text(home.filePath("bricx_args")).count('\n') >= 2; }, 3000);
  EXPECT_EQ(read_text(home.filePath("bricx_args")), "/V\n-COM=usb\n");
  EXPECT_EQ(messages.find("MESSAGE:"), std::string::npos) << messages;
  EXPECT_TRUE(window->close());
}

// An entry is the description, a tab and the file name. Kept as typed, "two\tparts" would end the
// description at "two" and make "parts" look like the start of the file name, so the tab becomes a
// blank.
TEST_F(Program_windows, ADescriptionHoldsNoTabSoItStaysWithItsFile) {
  QString item = "old\ta.PDF";
  pqt::queue_text_answer(true, "two\tparts");
  ASSERT_TRUE(edit_datasheet_description(item, nullptr));
  EXPECT_EQ(item, "two parts\ta.PDF");
}

}  // namespace
