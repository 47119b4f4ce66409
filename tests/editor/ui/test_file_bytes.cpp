// What a save writes, byte for byte, as a user edits in the real window: mixed encodings, and
// lines so long that the editing control cannot lay them out in a few seconds.

#include "editor_fixture.h"

#include "editor_form.h"
#include "save_progress.h"
#include "support/modal_answer.h"

#include "logic/text_file.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>

namespace {

class Tfile_bytes_test : public Teditor_test {
protected:
  TSynEdit& editor() const { return *document(0)->Form()->SynEditor; }
  // Types at the end of a line (0-based), as the user does.
  void type_at_end_of(int line, const QString& text) {
    TSynEdit& e = editor();
    e.setCursorPosition(line, 0);
    QTest::keyClick(&e, Qt::Key_End);
    // One key a character, with the character as its text, as a keyboard layout that has it sends.
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&e, &press);
      QApplication::sendEvent(&e, &release);
    }
  }
  // Ctrl+S in the editor, back in the main window after any message box.
  void save() {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_S, Qt::ControlModifier);
  }
};

// A UTF-8 file with one line from a Latin-1 editor.
const QByteArray mixed =
    "-- Temp\xc3\xa9rature\r\n"
    "-- Temp\xe9rature du capteur\r\n"
    "var byte x\r\n";

}  // namespace

TEST_F(Tfile_bytes_test, MixedEncodingsAreNotReencodedBehindTheUsersBack) {
  const QString file = write("mixed.jal", mixed);
  start({file});
  EXPECT_EQ(editor().text(), QString::fromUtf8("-- Température\n-- Température du capteur\nvar byte x\n"));

  // A euro sign on a UTF-8 line: the other lines keep their bytes, nothing is asked.
  test_support::Tinteractive_scope interactive;
  type_at_end_of(2, QString::fromUtf8(" -- \xe2\x82\xac"));
  save();
  EXPECT_FALSE(document(0)->GetModified());
  const QByteArray first = "-- Temp\xc3\xa9rature\r\n-- Temp\xe9rature du capteur\r\nvar byte x -- \xe2\x82\xac\r\n";
  EXPECT_EQ(read(file), first);

  // One on the Latin-1 line: the save asks first; Cancel writes nothing.
  type_at_end_of(1, QString::fromUtf8(" \xe2\x82\xac"));
  auto question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Cancel);
  save();
  ASSERT_TRUE(question->answered);
  EXPECT_EQ(question->text,
            "Saving \"mixed.jal\" changes the encoding of line 2 from Latin-1 to UTF-8: Latin-1 "
            "cannot hold every character in it now. Every other line keeps its bytes.\n\nSave?");
  EXPECT_EQ(read(file), first);
  EXPECT_TRUE(document(0)->GetModified());

  // Yes writes that line as UTF-8, and only that one.
  question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Yes);
  save();
  ASSERT_TRUE(question->answered);
  EXPECT_EQ(read(file),
            "-- Temp\xc3\xa9rature\r\n-- Temp\xc3\xa9rature du capteur \xe2\x82\xac\r\n"
            "var byte x -- \xe2\x82\xac\r\n");
  EXPECT_FALSE(document(0)->GetModified());
}

TEST_F(Tfile_bytes_test, ALatin1FileStaysLatin1) {
  const QString file = write("latin.jal", "-- caf\xe9\nvar byte x\n");
  start({file});
  test_support::Tinteractive_scope interactive;
  type_at_end_of(1, QString::fromUtf8(" -- d\xc3\xa9j\xc3\xa0"));
  auto question = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Cancel, 1000);
  save();
  EXPECT_FALSE(question->answered);
  EXPECT_EQ(read(file), "-- caf\xe9\nvar byte x -- d\xe9j\xe0\n");
}

// A save that takes long shows its progress (here from its start), and writes every line but
// the two typed in with its own bytes: lines alike with their own line ends, a Latin-1 line among
// UTF-8 ones.
TEST_F(Tfile_bytes_test, ALongSaveShowsItsProgressAndKeepsTheOtherLines) {
  QByteArray bytes;
  for (int i = 0; i < 20000; ++i)
    bytes += i % 7 == 3 ? QByteArray("-- \xe9t\xe9\r\n") : i % 3 ? QByteArray("end if\n") : QByteArray("end if\r");
  bytes += "-- \xc3\xa9t\xc3\xa9\n";
  const QString file = write("long_save.jal", bytes);
  start({file});
  type_at_end_of(0, "x");
  type_at_end_of(int(editor().lines()) - 2, "x");
  const int show_after = TSaveProgress::show_after_ms;
  TSaveProgress::show_after_ms = 0;
  QStringList seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "SaveProgress" && w->isVisible()) seen << static_cast<QProgressDialog*>(w)->labelText();
  });
  look.start(0);
  save();
  look.stop();
  TSaveProgress::show_after_ms = show_after;
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.first(), "Saving \"long_save.jal\" ...");
  EXPECT_FALSE(document(0)->GetModified());
  QByteArray expected = bytes;
  expected.insert(expected.indexOf('\r'), 'x');
  expected.insert(expected.size() - 1, 'x');
  EXPECT_EQ(read(file), expected);
  // Once saved, the window is gone.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->objectName() == "SaveProgress" && w->isVisible());
}

// A line of 1 MB opens, takes a change and saves; deadlines are generous, speed is measured by
// bench_long_line.
TEST_F(Tfile_bytes_test, AOneMegabyteLineOpensEditsAndSaves) {
  const QByteArray line = QByteArray("-- ") + QByteArray(1000000, 'a');
  const QString file = write("long.jal", "var byte x\n" + line + "\nvar byte y\n");
  QElapsedTimer clock;
  clock.start();
  start({file});
  ASSERT_EQ(window->SheetCount(), 1);
  ASSERT_EQ(document(0)->GetFileName(), file);
  type_at_end_of(1, "b");
  save();
  EXPECT_FALSE(document(0)->GetModified());
  EXPECT_EQ(read(file), "var byte x\n" + line + "b\nvar byte y\n");
  EXPECT_LT(clock.elapsed(), 120000);
}

// Longer lines, alone or together, are refused with a message that says why; nothing is opened
// and the file stays as it was.
TEST_F(Tfile_bytes_test, LinesTooLongToLayOutAreRefused) {
  const struct {
    const char* name;
    QByteArray bytes;
    QString message_start;
  } cases[] = {
      {"one.jal", "x\n" + QByteArray(3 << 20, 'a') + "\n", "cannot be opened: line 2 is 3145728 bytes long."},
      // Lines counted over every kind of line end, the long one last and without one.
      {"ends.jal", "a\rb\r\n\n" + QByteArray(3 << 20, 'c'), "cannot be opened: line 4 is 3145728 bytes long."},
      {"two.jal", QByteArray(1500000, 'a') + "\r\n" + QByteArray(1500000, 'b'),
       "cannot be opened: its 2 lines longer than 64 KiB hold 3000000 bytes (the longest, line 1, 1500000 bytes)."},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = write(c.name, c.bytes);
    test_support::Tinteractive_scope interactive;
    auto message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    window->DoOpenFile(file);
    ASSERT_TRUE(message->answered);
    EXPECT_TRUE(message->text.startsWith("\"" + file + "\" " + c.message_start)) << message->text.toStdString();
    EXPECT_TRUE(message->text.contains("at most 2 MiB in all in lines longer than 64 KiB"));
    EXPECT_FALSE(window->IsFileInTab(file));
    EXPECT_EQ(read(file), c.bytes);
  }
}
