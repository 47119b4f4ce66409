#include "editor_fixture.h"

#include "dialog_exec.h"
#include "editor_form.h"
#include "editor_keys.h"
#include "page_setup.h"
#include "print_component.h"
#include "print_answer.h"
#include "print_preview.h"
#include "search_dialogs.h"

#include "../../support/test_dir.h"
#include "support/modal_answer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QTextEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QImage>
#include <QRegularExpression>
#include <QPainter>

#include <array>
#include <vector>

namespace {

class Tediting_test : public Teditor_test {
protected:
  void SetUp() override {
    Teditor_test::SetUp();
    clear_dialog_handlers();
    gsSearchText.clear();
    gSearchSettings = TSearchSettings{};
  }
  void TearDown() override {
    clear_dialog_handlers();
    Teditor_test::TearDown();
  }
  // One document holding text, caret at (line, index).
  std::shared_ptr<TEditor> open_text(const QByteArray& text) {
    start({write("doc.jal", text)});
    return document(0);
  }
  TSynEdit& editor(const std::shared_ptr<TEditor>& d) { return *d->Form()->SynEditor; }
  QString text_of(const std::shared_ptr<TEditor>& d) { return editor(d).text(); }
  // Replace from the top, answered "Yes to all".
  static void replace_all(TEditor& d, const QString& from, const QString& to, bool backwards = false) {
    queue_dialog_handler([=](QDialog& dialog) {
      auto& r = static_cast<TTextReplaceDialog&>(dialog);
      r.SetSearchText(from);
      r.SetReplaceText(to);
      r.SetSearchFromCursor(false);
      r.SetSearchBackwards(backwards);
      return int(QDialog::Accepted);
    });
    queue_dialog_handler([](QDialog&) { return int(TConfirmReplaceDialog::YesToAll); });
    d.Replace();
  }
};

TEST_F(Tediting_test, CommentAndUncommentLinesAndSelections) {
  auto d = open_text("x = 1\n-- note\ny = 2 -- why\n;;z\n");
  TSynEdit& e = editor(d);
  e.setCursorPosition(0, 2);
  d->Comment();
  e.setCursorPosition(1, 0);
  d->Comment();  // begins with "-- ": unchanged
  EXPECT_EQ(text_of(d), ";x = 1\n-- note\ny = 2 -- why\n;;z\n");
  e.setCursorPosition(2, 0);
  EXPECT_TRUE(d->CanUncomment());
  d->Uncomment();
  e.setCursorPosition(3, 0);
  d->Uncomment();
  EXPECT_EQ(text_of(d), ";x = 1\n-- note\ny = 2  why\n;z\n");

  // Two whole lines, then one that ends inside a line; each is one undo step.
  e.setSelection(0, 0, 2, 0);
  d->Comment();
  EXPECT_EQ(text_of(d), ";;x = 1\n;-- note\ny = 2  why\n;z\n");
  e.undo();
  EXPECT_EQ(text_of(d), ";x = 1\n-- note\ny = 2  why\n;z\n");
  e.setSelection(2, 0, 2, 5);
  d->Comment();
  EXPECT_EQ(text_of(d), ";x = 1\n-- note\n;y = 2\n  why\n;z\n");
}

TEST_F(Tediting_test, OpenFileAtCursorOpensTheIncludeBesideTheMainFile) {
  write("Delay_16F628.jal", "-- lib\n");
  auto d = open_text("include Delay_16F628   -- timing\nvar byte x\n");
  window->SetMainJALFile(d->GetFileName());
  editor(d).setCursorPosition(0, 3);
  d->OpenFileAtCursor();
  settle();
  EXPECT_EQ(tab_hints(), (QStringList{path("doc.jal"), path("Delay_16F628.jal")}));
  // A word that names no file does nothing visible.
  activate_tab(0);
  editor(document(0)).setCursorPosition(1, 5);
  document(0)->OpenFileAtCursor();
  settle();
  EXPECT_EQ(window->SheetCount(), 2);
}

TEST_F(Tediting_test, FindStartsWithTheWordAtTheCaretAndFindNextGoesOn) {
  auto d = open_text("alpha beta\nbeta alpha\nalpha\n");
  TSynEdit& e = editor(d);
  e.setCursorPosition(1, 6);  // in the second "alpha"
  QString shown;
  queue_dialog_handler([&](QDialog& dialog) {
    auto& s = static_cast<TTextSearchDialog&>(dialog);
    shown = s.SearchText();
    EXPECT_FALSE(s.SearchFromCursor());
    return int(QDialog::Accepted);
  });
  d->Find();
  EXPECT_EQ(shown, "alpha");
  EXPECT_EQ(gsSearchText, "alpha");
  // "Search from caret" was off: the search ran over the whole text.
  int l1, i1, l2, i2;
  e.getSelection(&l1, &i1, &l2, &i2);
  EXPECT_EQ(QList<int>({l1, i1, l2, i2}), QList<int>({0, 0, 0, 5}));
  EXPECT_EQ(gSearchSettings.SearchHistory, "alpha");
  d->FindNext();
  e.getSelection(&l1, &i1, &l2, &i2);
  EXPECT_EQ(QList<int>({l1, i1}), QList<int>({1, 5}));
  d->FindNext();
  d->FindPrev();
  e.getSelection(&l1, &i1, &l2, &i2);
  EXPECT_EQ(QList<int>({l1, i1}), QList<int>({1, 5}));
  // Nothing more: the selection collapses.
  gsSearchText = "zzz";
  d->FindNext();
  EXPECT_FALSE(e.hasSelectedText());
}

// Nothing found: no message, the text as it was, and the selection collapses
// to its end forwards and to its start backwards.
TEST_F(Tediting_test, SearchThatFindsNothingOnlyCollapsesTheSelection) {
  auto d = open_text("alpha beta\n");
  TSynEdit& e = editor(d);
  gsSearchText = "zzz";
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    e.setSelection(0, 6, 0, 10);
    if (backwards) d->FindPrev();
    else d->FindNext();
    EXPECT_FALSE(e.hasSelectedText());
    int line = -1, index = -1;
    e.getCursorPosition(&line, &index);
    EXPECT_EQ(index, backwards ? 6 : 10);
    EXPECT_EQ(text_of(d), "alpha beta\n");
    EXPECT_TRUE(pqt::shown_messages().isEmpty());
  }
}

TEST_F(Tediting_test, FindNextInAnotherDocumentDoesNotStickToTheFirstOccurrence) {
  auto d = open_text("ab ab ab\n");
  gsSearchText = "ab";
  d->FindNext();
  d->FindNext();
  int l1, i1, l2, i2;
  editor(d).getSelection(&l1, &i1, &l2, &i2);
  EXPECT_EQ(i1, 3);
}

TEST_F(Tediting_test, ReplaceAsksForEachOccurrenceButNotForItself) {
  auto d = open_text("cat Cat cat\n");
  editor(d).setCursorPosition(0, 0);
  queue_dialog_handler([](QDialog& dialog) {
    auto& r = static_cast<TTextReplaceDialog&>(dialog);
    r.SetReplaceText("cat");
    return int(QDialog::Accepted);
  });
  int asked = 0;
  QString question;
  queue_dialog_handler([&](QDialog& dialog) {
    ++asked;
    question = static_cast<TConfirmReplaceDialog&>(dialog).lblConfirmation->text();
    return int(TConfirmReplaceDialog::Yes);
  });
  d->Replace();
  EXPECT_EQ(asked, 1);  // only "Cat" differs from the replacement
  EXPECT_EQ(question, "Replace this occurence of \"Cat\"?");
  EXPECT_EQ(text_of(d), "cat cat cat\n");

  // Yes to all, then undo takes the whole run back.
  replace_all(*d, "cat", "dog");
  EXPECT_EQ(text_of(d), "dog dog dog\n");
  EXPECT_EQ(gSearchSettings.ReplaceHistory, "dog\r\ncat");
  editor(d).undo();
  EXPECT_EQ(text_of(d), "cat cat cat\n");
}

// Yes to all changes each occurrence in its place: bookmarks stay on their lines, undo takes
// the run back in one step, and the document hears of the change (here: it became empty).
TEST_F(Tediting_test, YesToAllKeepsBookmarksAndTellsTheDocument) {
  auto d = open_text("cat\nx cat\ncat cat\ny\ncat\n");
  TSynEdit& e = editor(d);
  e.Keys->toggle_bookmark(1);  // line 0
  e.setCursorPosition(2, 0);
  e.Keys->toggle_bookmark(2);
  e.setCursorPosition(4, 0);
  e.Keys->toggle_bookmark(3);
  e.setCursorPosition(0, 0);
  replace_all(*d, "cat", "horse");
  EXPECT_EQ(text_of(d), "horse\nx horse\nhorse horse\ny\nhorse\n");
  EXPECT_EQ(e.Keys->bookmark_line(1), 0);
  EXPECT_EQ(e.Keys->bookmark_line(2), 2);
  EXPECT_EQ(e.Keys->bookmark_line(3), 4);
  EXPECT_EQ(e.selectedText(), "horse");
  int line = -1, index = -1;
  e.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 4);
  e.undo();
  EXPECT_EQ(text_of(d), "cat\nx cat\ncat cat\ny\ncat\n");
  EXPECT_EQ(e.Keys->bookmark_line(2), 2);
  EXPECT_FALSE(e.isUndoAvailable());

  e.setText("ab\n\nab\n");
  EXPECT_TRUE(d->CanFind());
  replace_all(*d, "ab", "");
  EXPECT_EQ(text_of(d), "\n\n\n");
  EXPECT_FALSE(d->CanFind());  // nothing left to search in
}

// Yes to all on a document with many occurrences puts the whole text in at once, on one with few
// it changes each in its place; either way the text, the bookmarks, the selection and the view
// after the run, its undo and its redo are what changing each occurrence in its place by hand
// gives. The undo meets the marks of a text put in whole only where it was.
struct Treplace_state {
  QByteArray bytes;
  std::array<int, 4> bookmarks;
  long anchor, caret, first_line, x_offset;
  bool modified;
  QImage shown;
  bool operator==(const Treplace_state&) const = default;
};

void PrintTo(const Treplace_state& s, std::ostream* out) {
  *out << "bookmarks " << s.bookmarks[0] << " " << s.bookmarks[1] << " " << s.bookmarks[2] << " " << s.bookmarks[3]
       << ", selection " << s.anchor << "-" << s.caret << ", first line " << s.first_line << ", x " << s.x_offset
       << (s.modified ? ", modified, " : ", unmodified, ") << s.bytes.size() << " bytes";
}

TEST_F(Tediting_test, YesToAllLeavesWhatChangesInPlaceLeaveAlsoThroughUndoAndRedo) {
  struct Tcase {
    const char* name;
    int lines, every;  // an occurrence on every line whose number divides by `every`
    bool whole, backwards;
  } cases[] = {{"many", 600, 1, true, false}, {"few", 3000, 1500, false, false}, {"backwards", 600, 1, true, true}};
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray text;
    // A block comment opened above the view: its lines are styled from the line state before them.
    for (int i = 0; i < c.lines; ++i)
      text += i == c.lines - 5   ? "/* cat\n"
              : i == c.lines - 2 ? "cat */ x = cat\n"
              : i % c.every == 0 ? (i % 3 ? "var Cat \xc3\xbc x = cat\n" : "\xe2\x82\xac cAt;\n")
                                 : "x = 1 \xc3\xbc\n";
    auto d = open_text(text);
    TSynEdit& e = editor(d);
    TGutterOptions numbered = d->Form()->ViewOptions.Gutter;
    numbered.ZeroStart = true;
    TEditorViewOptions options = d->Form()->ViewOptions;
    options.Gutter = numbered;
    d->Form()->SetViewOptions(options);
    const std::array<int, 4> marked = {0, 1, 299, c.lines - 1};
    for (size_t n = 0; n < marked.size(); ++n) {
      e.setCursorPosition(marked[n], 0);
      e.Keys->toggle_bookmark(int(n));
    }
    // The view at the end: the last occurrence is in it, and nothing needs to move.
    const auto prepare = [&] {
      e.setCursorPosition(c.lines - 2, 2);
      e.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(c.lines - 3));
      e.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 12UL);
    };
    const auto state = [&] {
      const auto* bytes = reinterpret_cast<const char*>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
      Treplace_state s{QByteArray(bytes, e.length()),
                       {},
                       e.SendScintilla(QsciScintillaBase::SCI_GETANCHOR),
                       e.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
                       e.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE),
                       e.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET),
                       e.isModified(),
                       {}};
      for (int n = 0; n < 4; ++n) s.bookmarks[size_t(n)] = e.Keys->bookmark_line(n);
      s.shown = e.grab().toImage();
      return s;
    };
    // By hand: the occurrence the run asks about selected, then each in its place, the last one
    // replaced selected and shown (backwards: the top one, which moves the view).
    std::vector<long> hits;
    for (int at = 0; (at = text.toLower().indexOf("cat", at)) >= 0; at += 3) hits.push_back(at);
    prepare();
    const long asked = c.backwards ? hits.back() : hits.front();
    e.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(asked), asked + 3);
    e.beginUndoAction();
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      e.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(*it), *it + 3);
      e.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, 4UL, "bird");
    }
    e.endUndoAction();
    const long last = c.backwards ? hits.front() : hits.back() + long(hits.size() - 1);
    e.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(last), last + 4);
    e.ensureCursorVisible();
    std::vector<Treplace_state> expected;
    expected.push_back(state());
    e.undo();
    expected.push_back(state());
    e.redo();
    expected.push_back(state());
    e.undo();
    ASSERT_EQ(state().bytes, text);
    ASSERT_FALSE(expected[1].modified);
    QByteArray replaced;
    long copied = 0;
    for (const long at : hits) {
      replaced += text.mid(copied, at - copied) + "bird";
      copied = at + 3;
    }
    ASSERT_EQ(expected[0].bytes, replaced + text.mid(copied));

    int marks = 0;
    QObject::connect(&e, &QsciScintillaBase::SCN_MODIFIED, &e,
                     [&](int, int type, const char*, int, int, int, int, int, int, int) {
                       if (type & QsciScintillaBase::SC_MOD_CONTAINER) ++marks;
                     });
    prepare();
    replace_all(*d, "cat", "bird", c.backwards);
    EXPECT_EQ(state(), expected[0]);
    EXPECT_EQ(state().bookmarks, marked);
    e.undo();
    EXPECT_EQ(state(), expected[1]);
    EXPECT_EQ(state().bytes, text);
    EXPECT_EQ(state().bookmarks, marked);
    EXPECT_FALSE(e.isUndoAvailable());
    e.redo();
    EXPECT_EQ(state(), expected[2]);
    EXPECT_EQ(marks > 0, c.whole);
    e.setModified(false);
  }
}

// A read-only document offers no replace; asked anyway, it keeps its text and its undo record.
TEST_F(Tediting_test, ReplaceLeavesAReadOnlyDocumentAlone) {
  QByteArray text;
  for (int i = 0; i < 600; ++i) text += "cat cat\n";
  auto d = open_text(text);
  TSynEdit& e = editor(d);
  e.setReadOnly(true);
  EXPECT_FALSE(d->CanReplace());
  replace_all(*d, "cat", "bird");
  EXPECT_EQ(e.text().toUtf8(), text);
  EXPECT_FALSE(e.isModified());
  EXPECT_FALSE(e.isUndoAvailable());
}

// The control counts bytes, the search characters: replacements of other
// byte lengths among characters of two and three bytes, forwards with every
// answer and backwards with Yes to all, land where they were found.
TEST_F(Tediting_test, ReplaceRunsOverMultiByteTextKeepEveryOtherCharacter) {
  const int yes = TConfirmReplaceDialog::Yes, no = TConfirmReplaceDialog::No;
  const int all = TConfirmReplaceDialog::YesToAll, cancel = TConfirmReplaceDialog::Cancel;
  struct Tcase {
    const char* name;
    bool backwards;
    QList<int> answers;  // for the occurrences asked about, in order
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"no, yes, then all", false, {no, yes, all}, "ééé", "üä ééé€ééé€ éééxééé\néééä\n"},
      {"all backwards, removed", true, {all}, "", "ä €€ x\nä\n"},
      {"cancel after one", false, {yes, cancel}, "ab", "abä ü€ü€ üxü\nüä\n"},
      {"the found text inside its replacement", false, {all}, "üü", "üüä üü€üü€ üüxüü\nüüä\n"},
  };
  auto d = open_text("");
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.name);
    editor(d).setText(QString::fromUtf8("üä ü€ü€ üxü\nüä\n"));
    editor(d).setCursorPosition(0, 0);
    queue_dialog_handler([&](QDialog& dialog) {
      auto& r = static_cast<TTextReplaceDialog&>(dialog);
      r.SetSearchText(QString::fromUtf8("ü"));
      r.SetReplaceText(QString::fromUtf8(c.replacement));
      r.SetSearchBackwards(c.backwards);
      return int(QDialog::Accepted);
    });
    for (int answer : c.answers) queue_dialog_handler([answer](QDialog&) { return answer; });
    d->Replace();
    EXPECT_EQ(text_of(d), QString::fromUtf8(c.expected));
    clear_dialog_handlers();
  }
}

TEST_F(Tediting_test, CancelledSearchDialogChangesNoSetting) {
  auto d = open_text("abc\n");
  gSearchSettings.SearchHistory = "old";
  queue_dialog_handler([](QDialog& dialog) {
    static_cast<TTextSearchDialog&>(dialog).SetSearchText("new");
    return int(QDialog::Rejected);
  });
  d->Find();
  EXPECT_EQ(gSearchSettings.SearchHistory, "old");
  EXPECT_TRUE(gsSearchText.isEmpty());
}

// The confirmation is placed once shown, with its real size: a long found
// text makes it grow, and it still keeps off the found word.
TEST_F(Tediting_test, ReplaceConfirmationKeepsOffTheFoundText) {
  const QString word = QString("w").repeated(90);
  QByteArray text;
  for (int i = 0; i < 60; ++i) text += "x\n";
  auto d = open_text(text + word.toLatin1() + "\n");
  window->resize(700, 500);
  settle();
  QsciScintilla& e = editor(d);
  e.setCursorPosition(0, 0);
  test_support::Tinteractive_scope interactive;
  auto replace = test_support::answer_modal("TextReplaceDialog", [&](QWidget* w) {
    auto* r = static_cast<TTextReplaceDialog*>(w);
    r->SetSearchText(word);
    r->SetReplaceText("y");
    test_support::press(w, QDialogButtonBox::Ok);
  });
  QRect dialog_frame, found;
  auto confirm = test_support::answer_modal("ConfirmReplaceDialog", [&](QWidget* w) {
    QCoreApplication::processEvents();
    dialog_frame = w->frameGeometry();
    int line = 0, index = 0;
    e.getCursorPosition(&line, &index);
    const long pos = e.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const int x = int(e.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(e.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    const int h = int(e.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    found = QRect(e.viewport()->mapToGlobal(QPoint(x, y)), QSize(e.viewport()->width() - x, h));
    static_cast<QDialog*>(w)->done(TConfirmReplaceDialog::Cancel);
  });
  d->Replace();
  ASSERT_TRUE(replace->answered);
  ASSERT_TRUE(confirm->answered);
  EXPECT_FALSE(dialog_frame.intersects(found))
      << dialog_frame.y() << "+" << dialog_frame.height() << " over " << found.y();
}

TEST_F(Tediting_test, ExportAndCopyAsRtfAndHtml) {
  auto d = open_text("var byte x -- note\n");
  const QString out = path("out.htm");
  pqt::queue_text_answer(true, out);
  d->ExportHTML();
  const QByteArray html = read(out);
  EXPECT_TRUE(html.contains("<title>doc.jal</title>"));
  EXPECT_TRUE(html.contains(">var</span>"));

  editor(d).setSelection(0, 4, 0, 8);
  d->CopyAsRTF();
  const QByteArray rtf = QGuiApplication::clipboard()->mimeData()->data("text/rtf");
  EXPECT_TRUE(rtf.contains("byte"));
  EXPECT_FALSE(rtf.contains("var"));
  d->CopyAsHTML();
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(">byte</span>"));

  // A file that cannot be written reports the reason.
  pqt::queue_text_answer(true, path("missing/folder/out.rtf"));
  d->ExportRTF();
  EXPECT_FALSE(pqt::shown_messages().isEmpty());
}

TEST_F(Tediting_test, PrintsToPdfWithHeaderLines) {
  auto d = open_text("var byte x\n");
  const auto dir = test_support::unique_test_dir("print");
  TSynEditPrint& p = *d->Form()->SynEditPrint;
  p.Settings.Header.AddLines({"$TITLE$", "page $PAGENUM$ of $PAGECOUNT$"}, {}, THFAlign::Center);
  p.Printer().setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = QString::fromStdString((dir / "doc.pdf").string());
  p.Printer().setOutputFileName(pdf);
  d->Print();
  const QByteArray bytes = read(pdf);
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_EQ(p.CountPages(), 1);
}

// The page objects of a PDF that Qt wrote.
int pdf_page_count(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
  int count = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++count;
  return count;
}

// Margins (or a header) that leave less than a line of room: Scintilla would
// print nothing and the printer ask for pages without end. The text still
// comes out and printing ends, on as many pages as counted.
TEST_F(Tediting_test, MarginsThatLeaveNoRoomStillPrintAndEnd) {
  auto d = open_text("var byte x\nvar byte y\nvar byte z\n");
  const auto dir = test_support::unique_test_dir("print_tight");
  TSynEditPrint& p = *d->Form()->SynEditPrint;
  p.Printer().setPageSize(QPageSize(QPageSize::A4));
  p.Settings.Margins.Top = 148.4;
  p.Settings.Margins.Bottom = 148.4;
  p.Settings.Header.AddLines({"a", "b", "c"}, {}, THFAlign::Center);
  p.Printer().setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = QString::fromStdString((dir / "doc.pdf").string());
  p.Printer().setOutputFileName(pdf);
  d->Print();
  const QByteArray bytes = read(pdf);
  ASSERT_TRUE(bytes.startsWith("%PDF"));
  const int pages = pdf_page_count(bytes);
  EXPECT_EQ(pages, p.CountPages());
  EXPECT_GE(pages, 1);
  EXPECT_LE(pages, d->Form()->SynEditor->lines());
  EXPECT_TRUE(pqt::shown_messages().isEmpty());
}

// Without a printer Ctrl+P offers the print dialog, where printing to a PDF
// file works; a job that cannot start says why and leaves a printer that
// can be set up and used again.
TEST_F(Tediting_test, PrintWithoutAPrinterAsksAndAFailedJobCanBeRepeated) {
  auto d = open_text("var byte x\n");
  const auto dir = test_support::unique_test_dir("print_dialog");
  TSynEditPrint& p = *d->Form()->SynEditPrint;
  p.Printer().setPrinterName(QString());  // no printer set up, as on a machine without one
  p.Printer().setPageSize(QPageSize(QPageSize::A4));
  const QString pdf = QString::fromStdString((dir / "chosen.pdf").string());
  window->UpdateActions();
  test_support::Tinteractive_scope interactive;
  auto dialog = answer_print_dialog_to_pdf(pdf);
  QTest::keyClick(d->Form()->SynEditor, Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(dialog->answered);
  EXPECT_TRUE(read(pdf).startsWith("%PDF"));

  // A file that cannot be written: the message, then the same printer prints once set up anew.
  p.Printer().setOutputFileName(QString::fromStdString((dir / "missing" / "x.pdf").string()));
  auto message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  d->Print();
  ASSERT_TRUE(message->answered);
  EXPECT_TRUE(message->text.startsWith("Printing could not start")) << message->text.toStdString();
  const QString again = QString::fromStdString((dir / "again.pdf").string());
  p.Printer().setOutputFormat(QPrinter::PdfFormat);
  p.Printer().setOutputFileName(again);
  EXPECT_EQ(p.Printer().outputFileName(), again);
  d->Print();
  EXPECT_TRUE(read(again).startsWith("%PDF"));
}

TEST_F(Tediting_test, HeaderDrawsInItsMarginAndTheTextKeepsItsArea) {
  TSynEditPrint p(nullptr);
  p.Settings.Header.AddLines({"$TITLE$"}, {}, THFAlign::Center);
  p.Title = "doc.jal";
  QImage page(800, 1100, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  QRect area(50, 200, 700, 800);
  p.Printer().formatPage(painter, true, area, 1);
  painter.end();
  EXPECT_EQ(area, QRect(50, 200, 700, 800));
  const auto inked = [&](int top, int bottom) {
    for (int y = qMax(0, top); y < bottom; ++y)
      for (int x = 0; x < page.width(); ++x)
        if (page.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 200));      // header text and its line
  EXPECT_FALSE(inked(200, 1100));  // no footer items, nothing below
}

TEST_F(Tediting_test, PageSetupRoundTripAndUnitConversion) {
  TPrintSettings s;
  s.Header.AddLines({"one", "two"}, {}, THFAlign::Center);
  s.Footer.FrameTypes = ftBox;
  TfrmPageSetup dialog(nullptr);
  dialog.SetValues(s);
  EXPECT_EQ(dialog.Boxes[1]->toPlainText(), "one\ntwo");
  EXPECT_TRUE(dialog.Boxes[0]->toPlainText().isEmpty());
  dialog.CBUnits->setCurrentIndex(int(TUnits::Inches));
  EXPECT_EQ(dialog.Edits[TfrmPageSetup::meLeft]->text(), "0.98");
  TPrintSettings back;
  EXPECT_TRUE(dialog.GetValues(back));
  ASSERT_EQ(back.Header.Items.size(), 2);
  EXPECT_EQ(back.Header.Items[1].LineNumber, 2);
  EXPECT_EQ(back.Header.Items[1].Alignment, THFAlign::Center);
  EXPECT_EQ(back.Footer.FrameTypes, int(ftBox));
  EXPECT_EQ(back.Margins.UnitSystem, TUnits::Inches);
  EXPECT_NEAR(back.Margins.Left, 0.98 * 25.4, 0.01);

  // A margin that is not a number: the message, and the unit stays.
  dialog.Edits[TfrmPageSetup::meTop]->setText("x");
  dialog.CBUnits->setCurrentIndex(int(TUnits::mm));
  EXPECT_EQ(dialog.CBUnits->currentIndex(), int(TUnits::Inches));
  EXPECT_TRUE(pqt::shown_messages().contains("Invalid number!"));
}

TEST_F(Tediting_test, PreviewZoomsByClicks) {
  auto d = open_text("x\n");
  d->Form()->SynEditPrint->SynEdit = d->Form()->SynEditor;
  TfrmPrintPreview preview(nullptr, *d->Form()->SynEditPrint);
  preview.SetScale(25);
  for (int i = 0; i < 5; ++i) preview.PageClicked(true);
  EXPECT_EQ(preview.Scale(), 400);
  preview.PageClicked(false);
  EXPECT_EQ(preview.Scale(), 200);
  preview.SetWholePage();
  preview.PageClicked(true);
  EXPECT_EQ(preview.Scale(), 100);
}

TEST_F(Tediting_test, SearchDialogHistories) {
  TTextReplaceDialog dialog(nullptr);
  QStringList many;
  for (int i = 0; i < 15; ++i) many << QString::number(i);
  dialog.SetSearchTextHistory(many.join("\r\n"));
  EXPECT_EQ(dialog.SearchTextHistory(), many.mid(0, 10).join("\r\n"));
  dialog.SetSearchText("3");
  dialog.SetReplaceText("r");
  dialog.done(QDialog::Accepted);
  EXPECT_TRUE(dialog.SearchTextHistory().startsWith("3\r\n0\r\n1"));
  EXPECT_EQ(dialog.ReplaceTextHistory(), "r");
}

}  // namespace
