// Nothing a user has is lost: saves on a full disk, and files that another program changes,
// replaces or deletes while they are open. The real window, a second process at work on the
// files, the questions answered as a user answers them, the files compared byte for byte.

#include "editor_fixture.h"

#include "editor_form.h"
#include "support/full_disk.h"
#include "support/modal_answer.h"
#include "terminal_form.h"


#include <QAction>
#include <QKeyEvent>
#include <QProcess>
#include <QStatusBar>

namespace {

const QString fake_compiler = QStringLiteral(FIXTURES_DIR "/fake_jalv2");

class Tdisk_test : public Teditor_test {
protected:
  TSynEdit& editor(int index = 0) const { return *document(index)->Form()->SynEditor; }
  // The window in front, as when the user works in it.
  void bring_to_front() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Types at the end of a line (0-based), as the user does.
  void type_at_end_of(int line, const QString& text) {
    TSynEdit& e = editor();
    e.setFocus();
    e.setCursorPosition(line, 0);
    QTest::keyClick(&e, Qt::Key_End);
    QTest::keyClicks(&e, text);
  }
  // Ctrl+S in the editor, as a user presses it some time after the editor got the focus.
  void save() {
    bring_to_front();
    editor().setFocus();
    window->UpdateActions();
    QTest::keyClick(&editor(), Qt::Key_S, Qt::ControlModifier);
  }
  // Another program at work on the files: a shell of its own, run to its end.
  static void other_program(const QString& script, const QStringList& args = {}) {
    QProcess p;
    p.start(QStringLiteral("sh"), QStringList{"-c", script, "sh"} + args);
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  static void append(const QString& file, const QByteArray& bytes) {
    other_program(R"(printf '%s' "$1" >> "$2")", {QString::fromLatin1(bytes), file});
  }
  // Runs the event loop for a while: long enough for the watcher to have seen a change.
  static void idle(int ms = 600) { QTest::qWait(ms); }
  QString status() const { return window->statusBar()->currentMessage(); }
  // No modal window turns up within ms.
  void expect_no_question(int ms = 800) {
    auto question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Cancel, ms);
    idle(ms + 200);
    EXPECT_FALSE(question->answered) << question->text.toStdString();
  }
  std::shared_ptr<test_support::Tmodal_result> answer_disk_question(const QString& button) {
    return test_support::answer_modal("DiskChangeQuestion", [button](QWidget* w) {
      EXPECT_TRUE(test_support::press_text(w, button)) << button.toStdString();
    });
  }
};

const QByteArray three_lines = "include 16f628\r\nvar byte a\r\na = 1\r\n";

}  // namespace

// Ctrl+S of a small file on a full disk: the message names the reason, the old bytes stay, the
// document stays modified and its close asks; with room again the save goes through.
TEST_F(Tdisk_test, AFullDiskKeepsTheOldFileAndTheDocumentModified) {
  test_support::Tfull_disk disk;
  SKIP_UNLESS_MOUNTED(disk);
  const QString file = QString::fromStdString((disk.dir() / "small.jal").string());
  write_file_bytes(file, three_lines);
  start({file});
  test_support::Tinteractive_scope interactive;
  bring_to_front();
  type_at_end_of(2, " + 1");
  disk.fill();

  auto message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  save();
  ASSERT_TRUE(test_support::wait_until([&] { return message->answered; }));
  EXPECT_EQ(message->text, "Cannot write \"" + file + "\": No space left on device");
  EXPECT_EQ(read(file), three_lines);
  EXPECT_TRUE(document(0)->GetModified());
  EXPECT_TRUE(window->Commands->actFileSave->isEnabled());

  // The close asks; Cancel keeps the document.
  auto question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Cancel);
  document(0)->Close();
  settle();
  ASSERT_TRUE(question->answered);
  EXPECT_TRUE(question->text.startsWith("File \"small.jal\" has changed."));
  ASSERT_EQ(window->SheetCount(), 1);

  // Room again: the close's Yes saves, and the document goes.
  disk.free();
  question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Yes);
  document(0)->Close();
  settle();
  ASSERT_TRUE(question->answered);
  EXPECT_EQ(window->SheetCount(), 0);
  EXPECT_EQ(read(file), "include 16f628\r\nvar byte a\r\na = 1 + 1\r\n");
}

// The other writers of a user's file on a full disk: the export, the terminal's capture and the
// settings each name the reason and leave the old file whole.
TEST_F(Tdisk_test, EveryWriterKeepsTheOldFileOnAFullDisk) {
  test_support::Tfull_disk disk;
  SKIP_UNLESS_MOUNTED(disk);
  const QString dir = QString::fromStdString(disk.dir().string());
  const QString source = write("a.jal", three_lines);
  // The program folder, and with it the settings, on the small disk too.
  qputenv("QUILLBAY_HOME", QString::fromStdString(disk.dir().string()).toLocal8Bit());
  set_ini("frmSecMain", "LastOpenFile", "");
  const QString export_file = dir + "/a.rtf", capture = dir + "/capture.log";
  write_file_bytes(export_file, "old export");
  write_file_bytes(capture, "old capture");
  start({source});
  const QByteArray settings = read(settings_file_path());
  ASSERT_FALSE(settings.isEmpty());
  TfrmTerminal terminal(nullptr);
  terminal.ComTerminal->Receive("received text\r\n", TControlCharDisplay(0), Qt::black);
  disk.fill();

  test_support::Tinteractive_scope interactive;
  // The file dialog asks before it replaces the old export; then the write's message.
  auto dialog = test_support::answer_file_dialog("sdExport", export_file);
  std::shared_ptr<test_support::Tmodal_result> message;
  auto replace = test_support::answer_modal("QMessageBox", [&](QWidget* w) {
    test_support::press(w, QDialogButtonBox::Yes);
    message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  });
  document(0)->ExportRTF();
  ASSERT_TRUE(dialog->answered);
  ASSERT_TRUE(replace->answered);
  ASSERT_TRUE(message && message->answered);
  EXPECT_EQ(message->text, "Cannot write \"" + export_file + "\": No space left on device");
  EXPECT_EQ(read(export_file), "old export");

  message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  EXPECT_FALSE(terminal.SaveScreen(capture));
  ASSERT_TRUE(message->answered);
  EXPECT_EQ(message->text, "Cannot save the screen to \"" + capture + "\": No space left on device");
  EXPECT_EQ(read(capture), "old capture");

  // Set As Main JAL File stores the main file in the settings.
  window->DoOpenFile(write("b.jal", "var byte b\n"));
  message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  window->SetMainJALFile(path("b.jal"));
  ASSERT_TRUE(message->answered);
  EXPECT_TRUE(message->text.endsWith(": No space left on device")) << message->text.toStdString();
  EXPECT_EQ(read(settings_file_path()), settings);
  disk.free();
}
