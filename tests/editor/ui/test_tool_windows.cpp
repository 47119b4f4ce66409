/*
 * Tests the tool windows of the editor: the ASCII chart, the string converter and the serial
 * terminal, with their stored settings and places. Most checks build a form directly and use its
 * controls and methods; where a command or a form opens a dialog of its own, a handler queued
 * beforehand plays the user. The terminal tests run socat to join two pseudo-terminals, so that
 * the form talks to one end while the test reads and writes the other. Bytes arrive there in their
 * own time, so the helpers keep the event loop running until the expected amount is there or a
 * deadline passes. Settings are checked as a round trip: one form stores them, and the file or a
 * second form shows what was kept.
 */
#include "editor_fixture.h"

#include "ascii_chart_form.h"
#include "dialog_exec.h"
#include "editor_form.h"
#include "editor_prefs_dialog.h"
#include "form_placement.h"
#include "str_to_jal_form.h"
#include "terminal_form.h"

#include "../../support/test_dir.h"
#include "support/modal_answer.h"


#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSerialPort>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

TEST_F(Teditor_test, AsciiChartClicksSizesAndHints) {
  start();
  TfrmAsciiChart chart(nullptr);
  chart.SetFontSizeText("14");
  // 5 and 21 lie outside the accepted sizes and "x" is no number; each is refused and leaves the
  // 14 in place.
  for (const char* bad : {"5", "21", "x"}) chart.SetFontSizeText(bad);
  EXPECT_EQ(chart.ChartFontSize(), 14);
  chart.CellClicked('A');
  chart.CellClicked('b');
  EXPECT_EQ(chart.eChars->text(), "Ab");
  chart.cbCopyNum->setChecked(true);
  // With cbCopyNum ticked, a click gives the code as a decimal number, and it replaces the "Ab"
  // instead of following it.
  chart.CellClicked(200);
  EXPECT_EQ(chart.eChars->text(), "200");
  // The default font "Terminal" stands for a font there is, chosen in the list and stored with its index.
  chart.SetChartFont("Terminal");
  EXPECT_TRUE(QFontDatabase::hasFamily(chart.ChartFontName())) << chart.ChartFontName().toStdString();
  EXPECT_EQ(chart.cbxFontName->currentText().compare(chart.ChartFontName(), Qt::CaseInsensitive), 0);
  // The Ctrl letter is the code plus 64: 13 + 64 = 77, which is M.
  EXPECT_TRUE(chart.HoverCell(13).endsWith("Carriage Return - Ctrl M"));
  chart.actShowHints->setChecked(false);
  EXPECT_TRUE(chart.HoverCell(65).isEmpty());
  // Switching the hints off empties the text but does not stop the timer.
  EXPECT_TRUE(chart.HintTimer->isActive());
  // Stored and restored with the settings file.
  chart.SaveSettings();
  EXPECT_EQ(ini_value("frmAsciiChart", "edFontSize_Text"), "14");
  EXPECT_EQ(ini_value("frmAsciiChart", "actShowHints_Checked"), "FALSE");
  EXPECT_EQ(ini_value("frmAsciiChart", "cbxFontName_Text"), chart.cbxFontName->currentText().toStdString());
  EXPECT_EQ(ini_value("frmAsciiChart", "cmboItemIndex"), std::to_string(chart.cbxFontName->currentIndex()));
  // Rules out -1, Qt's index for no selection, which would satisfy the comparison above as well.
  EXPECT_GE(chart.cbxFontName->currentIndex(), 0);
  // A second form starts without the first one's state, so what it shows after LoadSettings came
  // from the file.
  TfrmAsciiChart again(nullptr);
  again.LoadSettings();
  EXPECT_EQ(again.ChartFontSize(), 14);
  EXPECT_FALSE(again.ShowHints());
  EXPECT_EQ(again.eChars->text(), "200");
  EXPECT_EQ(again.ChartFontName(), chart.ChartFontName());
}

// The command shows the chart with its stored settings, and later the same chart again, with what
// the user left in it.
TEST_F(Teditor_test, AsciiChartCommandShowsOneChartWithItsSettings) {
  // Written before start(), so the values are there whenever the chart reads them.
  set_ini("frmAsciiChart", "edFontSize_Text", "14");
  set_ini("frmAsciiChart", "eChars_Text", "ab");
  start();
  QAction* command = window->findChild<QAction*>("acnASCII");
  ASSERT_TRUE(command);
  // A handler left over in the queue would answer in place of the one queued next.
  clear_dialog_handlers();
  TfrmAsciiChart* shown = nullptr;
  queue_dialog_handler([&](QDialog& d) {
    shown = qobject_cast<TfrmAsciiChart*>(&d);
    // ASSERT_TRUE cannot be used here, since it returns nothing and this lambda must return an
    // int; hence the check and the separate return.
    EXPECT_TRUE(shown);
    if (!shown) return int(QDialog::Rejected);
    EXPECT_EQ(shown->parent(), window.get());
    EXPECT_EQ(shown->ChartFontSize(), 14);
    EXPECT_EQ(shown->eChars->text(), "ab");
    shown->CellClicked('c');
    return int(QDialog::Rejected);
  });
  command->trigger();
  ASSERT_TRUE(shown);
  queue_dialog_handler([&](QDialog& d) {
    // The same address means the chart was kept and not built anew. Its text is the stored "ab"
    // plus the "c" clicked the first time, although that showing ended with Rejected.
    EXPECT_EQ(&d, shown);
    EXPECT_EQ(shown->eChars->text(), "abc");
    return int(QDialog::Rejected);
  });
  command->trigger();
  clear_dialog_handlers();
}

TEST_F(Teditor_test, StrToJalConvertsAndKeepsTheNameList) {
  start();
  TfrmStrToJAL d(nullptr);
  EXPECT_EQ(d.SavedNames(), (QStringList{"asynch_send", "asynch_send_hw", "hd44780 "}));
  // The third name ends in a space, which picking it from the list keeps.
  d.lbSaved->setCurrentRow(2);
  EXPECT_EQ(d.eProc->text(), "hd44780 ");
  d.mString->setPlainText("Hi");
  d.BtnConvertClick();
  // Converting trims the name, and the trimmed form joins the list of saved names.
  EXPECT_EQ(d.eProc->text(), "hd44780");
  EXPECT_TRUE(d.SavedNames().contains("hd44780"));
  // Each character of "Hi" becomes an assignment on a line of its own. Below, with cbNewLine off
  // and rbCall on, the same two become calls on one line with a space between them.
  EXPECT_EQ(d.mOutput->toPlainText(), "hd44780 = \"H\"\nhd44780 = \"i\"");
  d.cbNewLine->setChecked(false);
  d.rbCall->setChecked(true);
  d.BtnConvertClick();
  EXPECT_EQ(d.mOutput->toPlainText(), "hd44780(\"H\") hd44780(\"i\")");
}

// A pseudo-terminal pair: the terminal opens one end, the test the other.
class Tterminal_test : public Teditor_test {
protected:
  // A failed ASSERT in here keeps the test body from running, but TearDown still runs.
  void SetUp() override {
    Teditor_test::SetUp();
    dir = QString::fromStdString(test_support::unique_test_dir("terminal").string());
    // raw keeps the system from translating carriage returns and line feeds, and echo=0 from
    // sending bytes back to their sender. link gives each end a fixed name, since the system picks
    // the real device names itself.
    socat.start("socat", {"pty,raw,echo=0,link=" + dir + "/a", "pty,raw,echo=0,link=" + dir + "/b"});
    ASSERT_TRUE(socat.waitForStarted(5000));
    // waitForStarted only tells that the process runs. The two links appear a little later, so
    // they are waited for separately.
    QDeadlineTimer deadline(5000);
    while (!(QFile::exists(dir + "/a") && QFile::exists(dir + "/b")) && !deadline.hasExpired()) QTest::qWait(20);
    ASSERT_TRUE(QFile::exists(dir + "/b"));
    other.setPortName(dir + "/b");
    ASSERT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
  }
  // The port is closed before socat ends, and the wait lets the process finish before its QProcess
  // object is destroyed. This also runs after the test that has already stopped socat itself.
  void TearDown() override {
    other.close();
    socat.terminate();
    socat.waitForFinished(3000);
    Teditor_test::TearDown();
  }
  // The port settings take the same way as a user's: they are saved to the settings file,
  // Opening() loads them, and ConnectClick() opens the port with them. Saved after Opening(), they
  // would come too late.
  void open_terminal(TfrmTerminal& t) {
    save_com_port_settings(settings_file_path(),
                           TComPortSettings{dir + "/a", 19200, QSerialPort::Data8, QSerialPort::NoParity,
                                            QSerialPort::OneStop, QSerialPort::NoFlowControl});
    t.Opening();
    t.ConnectClick();
    ASSERT_TRUE(t.Connected());
  }
  // Returns after count bytes or three seconds, whichever comes first, so the result can be
  // shorter than count, or longer if one read brings more. The qWait also gives the form's own
  // port the time to send.
  QByteArray read_other(int count) {
    QByteArray got;
    QDeadlineTimer deadline(3000);
    while (got.size() < count && !deadline.hasExpired()) {
      QTest::qWait(10);
      got += other.readAll();
    }
    return got;
  }
  // expected_chars is the length of the whole screen text, line breaks included, and not of the
  // newly sent part alone. At the deadline it returns without failing; the caller's comparison
  // then shows what is missing.
  void send_other(const QByteArray& bytes, TfrmTerminal& t, int expected_chars) {
    other.write(bytes);
    other.flush();
    QDeadlineTimer deadline(3000);
    while (t.ComTerminal->toPlainText().size() < expected_chars && !deadline.hasExpired()) QTest::qWait(10);
  }
  QString dir;
  QProcess socat;
  QSerialPort other;
};

TEST_F(Tterminal_test, TypedTextGoesOutAndTheStatusShowsThePort) {
  start();
  TfrmTerminal t(nullptr);
  open_terminal(t);
  EXPECT_EQ(t.btnConnect->text(), "&Disconnect");
  EXPECT_EQ(t.lblConn->text(), "Connected");
  // After the baud rate come the stop bits, the data bits, the parity and the flow control.
  EXPECT_EQ(t.lblStatus->text(), dir + "/a : 19200,1,8,None,None ");
  QTest::keyClicks(t.ComTerminal, "hi");
  QTest::keyClick(t.ComTerminal, Qt::Key_Return);
  // Return sends a bare carriage return; with cbSendLF on, a line feed follows it.
  EXPECT_EQ(read_other(3), "hi\r");
  t.cbSendLF->click();
  QTest::keyClick(t.ComTerminal, Qt::Key_Return);
  EXPECT_EQ(read_other(2), "\r\n");
  EXPECT_TRUE(t.ComTerminal->toPlainText().isEmpty());  // no local echo
  t.ConnectClick();
  EXPECT_EQ(t.lblConn->text(), "Disonnected");
  EXPECT_EQ(t.lblStatus->text(), "Disconnected");
}

TEST_F(Tterminal_test, AltCConnectsAtOnceAndEveryKeyTypedAfterItGoesOut) {
  start();
  save_com_port_settings(settings_file_path(),
                         TComPortSettings{dir + "/a", 19200, QSerialPort::Data8, QSerialPort::NoParity,
                                          QSerialPort::OneStop, QSerialPort::NoFlowControl});
  TfrmTerminal t(nullptr);
  t.show();
  QApplication::setActiveWindow(&t);
  // Alt shortcuts and the focus widget work only in the active window, and activation can take a
  // moment.
  ASSERT_TRUE(test_support::wait_until([&] { return QApplication::activeWindow() == &t; }));
  t.ComTerminal->setFocus();
  // Each Alt+letter names one control of the window.
  QMap<QChar, QString> mnemonics;
  // Qt does not click a button whose mnemonic is shared but only moves the focus among the buttons
  // that have it, so a letter used twice would break its command. "&Connect" is entered under c.
  for (QAbstractButton* b : t.findChildren<QAbstractButton*>()) {
    const int at = b->text().indexOf('&');
    // Leaves out texts without "&" and those where no letter follows it.
    if (at < 0 || at + 1 >= b->text().size()) continue;
    const QChar key = b->text()[at + 1].toLower();
    EXPECT_FALSE(mnemonics.contains(key)) << b->text().toStdString() << " and " << mnemonics[key].toStdString();
    mnemonics[key] = b->text();
  }
  test_support::Tinteractive_scope interactive;
  // Ready to close a colour dialog in case Return presses the button that opens one; the test
  // expects that it is never needed.
  auto colour = test_support::answer_modal(
      "QColorDialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); }, 2000);
  // Typed at once after Alt+C, as a user types on.
  QTest::keyClick(&t, Qt::Key_C, Qt::AltModifier);
  ASSERT_TRUE(t.Connected());
  EXPECT_EQ(t.btnConnect->text(), "&Disconnect");
  // Sent to whatever has the focus, not to ComTerminal by name, so that focus left on a button
  // shows up as missing bytes.
  QTest::keyClicks(QApplication::focusWidget(), "abcdef");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Six letters and the carriage return make 7 bytes.
  EXPECT_EQ(read_other(7), "abcdef\r");
  // Return went to the line; no other command took it.
  test_support::wait_until([] { return false; }, 300);
  // The wait above has a condition that is never true, so it runs its full time and gives a dialog
  // opened by mistake the chance to appear.
  EXPECT_FALSE(colour->answered);
  // Alt+D disconnects, Alt+C connects again: the first key goes out again.
  QTest::keyClick(&t, Qt::Key_D, Qt::AltModifier);
  EXPECT_FALSE(t.Connected());
  QTest::keyClick(&t, Qt::Key_C, Qt::AltModifier);
  ASSERT_TRUE(t.Connected());
  QTest::keyClicks(QApplication::focusWidget(), "g");
  EXPECT_EQ(read_other(1), "g");
}

TEST_F(Tterminal_test, ReceivedControlCharactersInEachMode) {
  start();
  TfrmTerminal t(nullptr);
  open_terminal(t);
  t.rgControlChars->SetItemIndex(1);
  // Mode 1 shows each code as hex digits between spaces, and the line feed still breaks the line.
  // "ab" 2, " 0D " 4, " 0A " 4, the break 1, "cd" 2, the character B5 itself 1 and its code " B5 "
  // 4 make 18.
  send_other("ab\r\ncd\xB5", t, 18);
  EXPECT_EQ(t.ComTerminal->toPlainText(), QString("ab 0D  0A \ncd") + QChar(0xB5) + " B5 ");
  // The code is bold in the control colour, the text after it plain again.
  send_other("e", t, 19);
  QTextBlock last = t.ComTerminal->document()->lastBlock();
  QTextCursor c(last);
  c.movePosition(QTextCursor::EndOfBlock);  // the format before the cursor: of "e"
  EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
  // The last line is "cd", the character B5, " B5 " and "e". Position 5 lies just behind the "B"
  // of the code, and charFormat() tells the format of the character before the cursor.
  c.setPosition(last.position() + 5);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 255, 0));

  t.ComTerminal->clear();
  // In mode 2 the carriage return and line feed only act, and the other control codes are still
  // shown: "x", the break, "y" and " 07 " make 7.
  t.rgControlChars->SetItemIndex(2);
  send_other("x\r\ny\x07", t, 7);
  EXPECT_EQ(t.ComTerminal->toPlainText(), "x\ny 07 ");
}

TEST_F(Tterminal_test, EscapeSequencesMoveTheCursorAndErase) {
  start();
  TfrmTerminal t(nullptr);
  open_terminal(t);
  // Clearing the screen puts "xy" in the first row and "uvw" in the second. Z then overwrites the
  // x. Two rows down and two columns left, from column 2, stops at the left edge, where Q goes.
  // The last erase starts at column 3 of "Zy", behind its end, and removes nothing.
  send_other("abc\r\ndef\x1b[2Jxy\r\nuvw\x1b[1;1HZ\x1b[2B\x1b[2DQ\x1b[1;3H\x1b[K", t, 1);
  // The reads may split the sequence anywhere; the screen settles on the last.
  EXPECT_TRUE(test_support::wait_until([&] { return t.ComTerminal->toPlainText() == "Zy\nuvw\nQ"; }, 5000));
  EXPECT_EQ(t.ComTerminal->toPlainText(), "Zy\nuvw\nQ");
}

TEST_F(Tterminal_test, CaptureKeepsEveryLineAndClosingReleasesThePort) {
  start();
  auto t = std::make_unique<TfrmTerminal>(nullptr);
  open_terminal(*t);
  QByteArray data;
  // Three times the 100 rows that cursor commands can reach, so the capture must also hold lines
  // that have scrolled out of that range.
  for (int i = 0; i < 300; ++i) data += "line " + QByteArray::number(i) + "\r\n";
  other.write(data);
  other.flush();
  QDeadlineTimer deadline(5000);
  while (!t->ComTerminal->toPlainText().contains("line 299") && !deadline.hasExpired()) QTest::qWait(10);
  const QString file = path("capture.log");
  pqt::queue_text_answer(true, file);
  t->btnSave->click();
  QByteArray expected = data;
  // The capture has plain line feeds where the device sent both characters.
  expected.replace("\r\n", "\n");
  EXPECT_EQ(read(file), expected);

  // A capture that cannot be written says so; the earlier capture is left whole.
  {
    test_support::Tinteractive_scope interactive;
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    const QString nowhere = path("no/such/folder/capture.log");
    EXPECT_FALSE(t->SaveScreen(nowhere));
    ASSERT_TRUE(box->answered);
    EXPECT_TRUE(box->text.startsWith("Cannot save the screen to \"" + nowhere + "\"")) << box->text.toStdString();
  }
  EXPECT_EQ(read(file), expected);

  // Closes the dialog while the form object lives on, so the port has to be released by closing
  // and not just by the destructor.
  t->done(QDialog::Accepted);
  EXPECT_FALSE(t->Connected());
  EXPECT_NE(ini_value("frmTerminal", "Width"), "<none>");
  // QSerialPort opens a port for itself alone, so this second open works only if the form has let
  // go of it.
  QSerialPort again;
  again.setPortName(dir + "/a");
  EXPECT_TRUE(again.open(QIODevice::ReadWrite));
}

// A device sending at the wrong speed produces any bytes at all: cursor
// commands with huge counts stop at the screen's 100 rows and 75 columns.
TEST_F(Teditor_test, GarbledCursorCommandsStopAtTheScreensEdges) {
  TComTerminal t(nullptr);
  // The first count is the largest 32-bit integer and the second does not fit one. From "ab" the
  // cursor stops at column 75, where "|" goes. "!" lands behind it, as text may run on past the
  // edge although a cursor command may not. The third command ends in row 100, column 75, for "*",
  // and moving down from there changes nothing for "#".
  t.Receive("ab\x1b[2147483647C|\x1b[99999999999C!\x1b[99999;99999H*\x1b[999999999B#\x1b[2147483647A+",
            TControlCharDisplay::Ignore, Qt::green);
  QTextDocument& d = *t.document();
  EXPECT_EQ(d.blockCount(), TComTerminal::Rows);
  // Up as far as the top row and no further, in the column it was in.
  EXPECT_EQ(d.firstBlock().text(), "ab" + QString(72, ' ') + "|!+");
  EXPECT_EQ(d.lastBlock().text(), QString(74, ' ') + "*#");
}

// The device goes (here: the other end of the line is gone): the window says
// so, keeps what arrived, and typing on does no harm.
TEST_F(Tterminal_test, APortThatGoesAwayDisconnectsAndKeepsTheScreen) {
  start();
  TfrmTerminal t(nullptr);
  open_terminal(t);
  send_other("bye", t, 3);
  // Closing the test's end and stopping socat takes the form's device away while it is still open,
  // much like a pulled plug.
  other.close();
  socat.terminate();
  socat.waitForFinished(3000);
  QDeadlineTimer deadline(5000);
  while (t.Connected() && !deadline.hasExpired()) QTest::qWait(20);
  EXPECT_FALSE(t.Connected());
  EXPECT_EQ(t.lblConn->text(), "Disonnected");
  EXPECT_EQ(t.btnConnect->text(), "&Connect");
  EXPECT_EQ(t.ComTerminal->toPlainText(), "bye");
  // Tried after the disconnect is complete; the screen must neither change nor echo the key.
  QTest::keyClicks(t.ComTerminal, "x");
  EXPECT_EQ(t.ComTerminal->toPlainText(), "bye");
}

// A stored place on no screen, or a size beyond it (a screen since removed, a
// hand-edited file), would hide a modal tool window: neither is taken.
TEST_F(Teditor_test, ToolWindowsStayOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Tcase {
    const char* name;
    int left, top, width, height;
    // Whether the stored position is to be taken. For "huge" it is, because its corner lies on the
    // screen; only the size is cut down.
    bool moved;
  } cases[] = {{"on the screen", screen.left() + 10, screen.top() + 20, 500, 400, true},
               {"far off it", 50000, 50000, 500, 400, false},
               {"huge", screen.left() + 10, screen.top() + 20, 100000, 100000, true}};
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.name);
    base::Tini_document ini;
    ini.parse(QStringLiteral("[frmTerminal]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\n")
                  .arg(c.left)
                  .arg(c.top)
                  .arg(c.width)
                  .arg(c.height)
                  .toStdString());
    QWidget w;
    // A known place that none of the cases stores, so a refused position can be told by the widget
    // still being here.
    w.move(screen.topLeft() + QPoint(1, 2));
    restore_placement(w, ini, "frmTerminal", true);
    EXPECT_EQ(w.pos(), c.moved ? QPoint(c.left, c.top) : screen.topLeft() + QPoint(1, 2));
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height(), screen.height());
    // What is stored again is the widget's real geometry, so a size that was cut down does not
    // return to the file as 100000.
    base::Tini_document back;
    store_placement(w, back, "frmTerminal", true);
    EXPECT_EQ(back.read_string("frmTerminal", "Left", ""), std::to_string(w.x()));
    EXPECT_EQ(back.read_string("frmTerminal", "Height", ""), std::to_string(w.height()));
  }
}

TEST_F(Teditor_test, SerialSettingsAreLoadedTheNextTimeTheWindowOpens) {
  start();
  {
    TfrmTerminal t(nullptr);
    t.Opening();
    // With nothing stored yet, the form starts from 9600, so the 57600 read later can only come
    // from the dialog.
    EXPECT_EQ(t.Settings.BaudRate, 9600);
    // Queued before SerialSettingsClick(), which opens the dialog. Accepted makes the choices
    // count; parity index 2 is the one stored as "Even".
    queue_dialog_handler([](QDialog& d) {
      d.findChild<QComboBox*>("cbPort")->setCurrentText("/dev/ttyUSB7");
      d.findChild<QComboBox*>("cbBaud")->setCurrentText("57600");
      d.findChild<QComboBox*>("cbParity")->setCurrentIndex(2);
      return int(QDialog::Accepted);
    });
    t.SerialSettingsClick();
  }
  EXPECT_EQ(ini_value("ComPort", "BaudRate"), "57600");
  EXPECT_EQ(ini_value("ComPort", "Parity"), "Even");
  // The first form is destroyed at the end of its block, so this one can only know the settings
  // from the file.
  TfrmTerminal next(nullptr);
  next.Opening();
  EXPECT_EQ(next.Settings.Port, "/dev/ttyUSB7");
  EXPECT_EQ(next.Settings.BaudRate, 57600);
  EXPECT_EQ(next.Settings.Parity, QSerialPort::EvenParity);
  clear_dialog_handlers();
}

TEST_F(Teditor_test, ToolCommandsAreWiredToTheirWindows) {
  start();
  for (const char* name : {"acnEditPrefs", "acnASCII", "acnStrToJALCMD", "acnTerminal"}) {
    QAction* a = window->findChild<QAction*>(name);
    ASSERT_TRUE(a) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }
  bool shown = false;
  // Stands in for the user: it notes which dialog came up and closes it. If the command opened
  // nothing, shown stays false and the check after trigger() fails.
  queue_dialog_handler([&](QDialog& d) {
    shown = d.objectName() == "frmStrToJAL";
    return int(QDialog::Rejected);
  });
  window->findChild<QAction*>("acnStrToJALCMD")->trigger();
  EXPECT_TRUE(shown);
  clear_dialog_handlers();
}

}  // namespace
