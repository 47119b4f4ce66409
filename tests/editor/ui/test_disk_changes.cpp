// Nothing a user has is lost: saves on a full disk, and files that another program changes,
// replaces or deletes while they are open. The real window, a second process at work on the
// files, the questions answered as a user answers them, the files compared byte for byte.

#include "editor_fixture.h"

#include "editor_form.h"
#include "support/full_disk.h"
#include "support/modal_answer.h"
#include "terminal_form.h"

#include "logic/disk_file.h"

#include <QAction>
#include <QKeyEvent>
#include <QProcess>
#include <QStatusBar>

#include <optional>

namespace {

const QString fake_compiler = QStringLiteral(FIXTURES_DIR "/fake_jalv2");

class Tdisk_test : public Teditor_test {
protected:
  void TearDown() override {
    // The window's close at the end takes the answers the test queued.
    interactive_.reset();
    Teditor_test::TearDown();
  }
  // A file opened in the window in front, with real questions from then on.
  QString open_in_front(const QString& name, const QByteArray& bytes, const QStringList& more = {}) {
    const QString file = write(name, bytes);
    start(QStringList{file} + more);
    interactive_.emplace();
    bring_to_front();
    return file;
  }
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
  std::optional<test_support::Tinteractive_scope> interactive_;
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

// An unmodified document reloads itself when another program appends to its file, says so in the
// status bar and keeps the caret's line; a keystroke and Ctrl+S then keep the appended line.
TEST_F(Tdisk_test, AnUnmodifiedDocumentReloadsAndTheNextSaveKeepsTheOtherProgramsLine) {
  QByteArray lines;
  for (int i = 1; i <= 60; ++i) lines += "var byte v" + QByteArray::number(i) + "\n";
  const QString file = open_in_front("a.jal", lines);
  TSynEdit& e = editor();
  e.setCursorPosition(40, 3);
  e.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 30UL);
  // Quick writes in a row reload once: the text is replaced once.
  int reloads = 0;
  const QMetaObject::Connection counting = QObject::connect(&e, &QsciScintillaBase::SCN_MODIFIED, &e,
                                                            [&](int, int type, const char*, int, int, int, int, int,
                                                                int, int) {
                                                              if (type & QsciScintillaBase::SC_MOD_DELETETEXT)
                                                                ++reloads;
                                                            });
  other_program(R"(for i in 1 2 3 4 5; do printf 'x = %s\n' "$i" >> "$1"; done)", {file});
  ASSERT_TRUE(test_support::wait_until([&] { return e.text().endsWith("x = 5\n"); }));
  idle();
  QObject::disconnect(counting);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(status(), disk_reloaded_text("a.jal"));
  EXPECT_FALSE(document(0)->GetModified());
  int line = 0, index = 0;
  e.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 40);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(e.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 30);

  auto question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Cancel, 2000);
  type_at_end_of(64, " + 1");
  save();
  idle();
  EXPECT_FALSE(question->answered);
  EXPECT_EQ(read(file), lines + "x = 1\nx = 2\nx = 3\nx = 4\nx = 5 + 1\n");
  EXPECT_FALSE(document(0)->GetModified());
}

// The editor's own saves (a write and a rename) start no reload and no question; the file
// replaced by the rename is watched again, so the next change of another program is seen.
TEST_F(Tdisk_test, OwnSavesAreNotChangesAndTheRenamedFileIsWatchedAgain) {
  const QString file = open_in_front("a.jal", three_lines);
  for (int round = 0; round < 3; ++round) {
    type_at_end_of(0, "x");
    save();
    EXPECT_FALSE(document(0)->GetModified());
    expect_no_question(300);
  }
  EXPECT_TRUE(status().isEmpty()) << status().toStdString();
  const QByteArray saved = "include 16f628xxx\r\nvar byte a\r\na = 1\r\n";
  EXPECT_EQ(read(file), saved);
  append(file, "a = 2\r\n");
  ASSERT_TRUE(test_support::wait_until([&] { return editor().text().endsWith("a = 2\n"); }));
  EXPECT_FALSE(document(0)->GetModified());
}

// A modified document whose file another program changed asks before Ctrl+S writes over it.
// Cancel writes nothing, and the question does not come back by itself; the next Ctrl+S asks
// again, and Overwrite writes the text as it is here.
TEST_F(Tdisk_test, AModifiedDocumentAsksBeforeItSavesOverAnotherProgramsChange) {
  const QString file = open_in_front("a.jal", three_lines);
  type_at_end_of(2, " + 1");
  append(file, "a = 2\r\n");
  const QByteArray theirs = three_lines + "a = 2\r\n";

  auto question = answer_disk_question("Cancel");
  save();
  ASSERT_TRUE(test_support::wait_until([&] { return question->answered; }));
  EXPECT_EQ(question->text, disk_change_question("a.jal"));
  EXPECT_EQ(read(file), theirs);
  EXPECT_TRUE(document(0)->GetModified());
  // Neither the watcher nor the focus asks again about the same change.
  bring_to_front();
  window->pctrlMain->setFocus();
  editor().setFocus();
  expect_no_question();

  question = answer_disk_question("Overwrite");
  save();
  ASSERT_TRUE(test_support::wait_until([&] { return question->answered; }));
  EXPECT_EQ(read(file), "include 16f628\r\nvar byte a\r\na = 1 + 1\r\n");
  EXPECT_FALSE(document(0)->GetModified());
  expect_no_question();
}

// A modified document in a tab behind another asks when the user turns to it, and once only.
TEST_F(Tdisk_test, ADocumentBehindAnotherAsksWhenTheUserTurnsToIt) {
  const QString file = open_in_front("a.jal", three_lines, {write("b.jal", "var byte b\n")});
  activate_tab(0);
  type_at_end_of(2, " + 1");
  activate_tab(1);
  append(file, "a = 2\r\n");
  expect_no_question();

  auto question = answer_disk_question("Cancel");
  activate_tab(0);
  ASSERT_TRUE(test_support::wait_until([&] { return question->answered; }));
  EXPECT_EQ(question->text, disk_change_question("a.jal"));
  activate_tab(1);
  activate_tab(0);
  expect_no_question();
  EXPECT_TRUE(document(0)->GetModified());
  EXPECT_EQ(read(file), three_lines + "a = 2\r\n");
  pqt::queue_button_answer(QMessageBox::No);
}

// A change seen while the user works in the modified document asks once, by itself; Reload takes
// the other program's file, and a save afterwards keeps the bytes of every line not edited.
TEST_F(Tdisk_test, ReloadFromTheQuestionKeepsTheBytesOfUneditedLines) {
  const QString file = open_in_front("a.jal", "-- caf\xc3\xa9\r\nvar byte a\r\n");
  type_at_end_of(1, " -- mine");
  // Their version, written over the file in place, has a line from a Latin-1 editor.
  const QString theirs = write("theirs.txt", "-- caf\xc3\xa9\r\n-- d\xe9j\xe0 vu\r\nvar byte a\r\n");
  auto question = answer_disk_question("Reload");
  other_program(R"(cat "$1" > "$2")", {theirs, file});
  ASSERT_TRUE(test_support::wait_until([&] { return question->answered; }));
  EXPECT_EQ(question->text, disk_change_question("a.jal"));
  EXPECT_EQ(editor().text(), QString::fromUtf8("-- caf\xc3\xa9\n-- d\xc3\xa9j\xc3\xa0 vu\nvar byte a\n"));
  EXPECT_FALSE(document(0)->GetModified());
  expect_no_question();

  type_at_end_of(2, " -- mine");
  save();
  EXPECT_EQ(read(file), "-- caf\xc3\xa9\r\n-- d\xe9j\xe0 vu\r\nvar byte a -- mine\r\n");
}

// A file replaced by a rename (as other editors and git write) while the document holds changes:
// Save As from the question keeps both, the document then names the new file and watches it.
TEST_F(Tdisk_test, SaveAsFromTheQuestionKeepsBothVersions) {
  const QString file = open_in_front("a.jal", three_lines);
  const QString mine = path("mine.jal");
  type_at_end_of(2, " + 1");
  auto question = answer_disk_question("Save As...");
  auto dialog = test_support::answer_file_dialog("dlgFileSave", mine);
  other_program(R"(printf 'theirs\n' > "$1.new" && mv "$1.new" "$1")", {file});
  ASSERT_TRUE(test_support::wait_until([&] { return question->answered && dialog->answered; }));
  EXPECT_EQ(read(file), "theirs\n");
  EXPECT_EQ(read(mine), "include 16f628\r\nvar byte a\r\na = 1 + 1\r\n");
  EXPECT_EQ(document(0)->GetFileName(), mine);
  EXPECT_FALSE(document(0)->GetModified());
  append(mine, "a = 3\r\n");
  ASSERT_TRUE(test_support::wait_until([&] { return editor().text().endsWith("a = 3\n"); }));
  EXPECT_EQ(status(), disk_reloaded_text("mine.jal"));
}

// The compile writes every modified document first, through the same check.
TEST_F(Tdisk_test, TheCompileAsksBeforeItSavesOverAnotherProgramsChange) {
  set_ini("Compiler", "feJALExe_Text", fake_compiler.toUtf8().constData());
  set_ini("Compiler", "deLibPath_Text", home.path().toUtf8().constData());
  const QString file = open_in_front("a.jal", three_lines);
  type_at_end_of(2, " + 1");
  append(file, "a = 2\r\n");
  auto question = answer_disk_question("Cancel");
  window->findChild<QAction*>("actCompile")->trigger();
  ASSERT_TRUE(question->answered);
  EXPECT_EQ(read(file), three_lines + "a = 2\r\n");
  EXPECT_TRUE(document(0)->GetModified());
  pqt::queue_button_answer(QMessageBox::No);
}

// A file deleted while open: the document counts as modified, so Save is enabled, the close asks
// and Save writes the file again with the bytes it had.
TEST_F(Tdisk_test, ADeletedFileLeavesTheDocumentModified) {
  const QString file = open_in_front("a.jal", three_lines);
  EXPECT_FALSE(window->Commands->actFileSave->isEnabled());
  other_program(R"(rm "$1")", {file});
  ASSERT_TRUE(test_support::wait_until([&] { return document(0)->GetModified(); }));
  EXPECT_EQ(status(), disk_gone_text("a.jal"));
  window->UpdateActions();
  EXPECT_TRUE(window->Commands->actFileSave->isEnabled());
  EXPECT_EQ(window->windowTitle(), "Quillbay - " + file + "*");

  auto question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Cancel);
  document(0)->Close();
  settle();
  ASSERT_TRUE(question->answered);
  EXPECT_TRUE(question->text.startsWith("File \"a.jal\" has changed."));
  ASSERT_EQ(window->SheetCount(), 1);

  save();
  EXPECT_EQ(read(file), three_lines);
  EXPECT_FALSE(document(0)->GetModified());
  expect_no_question();
  // Watched again: the next delete is seen too. The same bytes back (a checkout of the same
  // version) leave nothing to save.
  other_program(R"(rm "$1")", {file});
  ASSERT_TRUE(test_support::wait_until([&] { return document(0)->GetModified(); }));
  const QString copy = write("copy.jal", three_lines);
  other_program(R"(cp "$1" "$2")", {copy, file});
  ASSERT_TRUE(test_support::wait_until([&] { return !document(0)->GetModified(); }));
}
