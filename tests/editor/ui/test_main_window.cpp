#include "editor_fixture.h"

#include "editor_form.h"
#include "support/modal_answer.h"

#include <sys/stat.h>

#include "logic/main_window_rules.h"

#include <QScreen>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include "compile_results.h"
#include <QTreeView>

namespace {

void type_text(TEditor& doc, const QString& text) { doc.Form()->SynEditor->insertAt(text, 0, 0); }

}  // namespace

TEST_F(Teditor_test, StartWithoutFilesShowsUntitledPlaceholderAsMainFile) {
  start();
  ASSERT_EQ(window->SheetCount(), 1);
  EXPECT_EQ(tab_captions(), QStringList{"Untitled.jal"});
  EXPECT_EQ(window->GetMainJALFIle(), QDir::currentPath() + "/Untitled.jal");
  EXPECT_TRUE(ActiveEditor != nullptr);
  EXPECT_EQ(window->windowTitle(), "Quillbay - " + QDir::currentPath() + "/Untitled.jal");
  // Line-number command and the gutter agree after start-up.
  EXPECT_TRUE(window->actViewLineNumbers->isChecked());
  EXPECT_TRUE(ActiveEditor->GetGutterVisible());
}

TEST_F(Teditor_test, OpenTabsMainFileAndRecentFilesSurviveRestart) {
  const QString a = write("a.jal", "var byte x = 1\r\nprocedure blink is\r\nend procedure\r\n");
  const QString b = write("b.jal", "include a\n");
  const QString c = write("c.jal", "-- c\n");
  set_ini("frmEditorPrefs", "rgMRU_ItemIndex", "1");

  start({a, b, c});
  ASSERT_EQ(tab_hints(), (QStringList{a, b, c}));
  EXPECT_EQ(window->GetMainJALFIle(), a);  // the first tab opened is the main file

  activate_tab(1);
  window->acnSetAsMain->trigger();
  EXPECT_EQ(window->GetMainJALFIle(), b);
  EXPECT_EQ(ini_value("frmSecMain", "LastOpenFile"), b.toStdString());

  // Edit and save the first file: its CR LF line ends stay.
  activate_tab(0);
  type_text(*document(0), "-- note\n");
  EXPECT_EQ(window->windowTitle(), "Quillbay - " + a);
  window->UpdateActions();
  EXPECT_EQ(window->windowTitle(), "Quillbay - " + a + "*");
  ASSERT_TRUE(window->Commands->actFileSave->isEnabled());
  window->Commands->actFileSave->trigger();
  EXPECT_EQ(read(a), "-- note\r\nvar byte x = 1\r\nprocedure blink is\r\nend procedure\r\n");

  // Closing c puts it in the recent files; the rest go there on exit.
  activate_tab(2);
  window->Commands->actFileClose->trigger();
  settle();
  ASSERT_EQ(window->SheetCount(), 2);
  ASSERT_TRUE(close_window());
  EXPECT_EQ(ini_value("frmSecMain", "MRUFile1"), a.toStdString());
  EXPECT_EQ(ini_value("frmSecMain", "MRUFile2"), b.toStdString());
  EXPECT_EQ(ini_value("frmSecMain", "MRUFile3"), c.toStdString());
  EXPECT_EQ(ini_value("frmSecMain", "MRUFile4"), "");
  EXPECT_EQ(ini_value("frmSecMain", "acnCodeExplorer_Checked"), "TRUE");

  // Reopened oldest first; the stored main file is marked again.
  start();
  EXPECT_EQ(tab_hints(), (QStringList{c, b, a}));
  EXPECT_EQ(window->GetMainJALFIle(), b);
  EXPECT_EQ(window->Commands->RecentFileCount(), 0);  // opening takes a file off the list
  EXPECT_EQ(window->Sheet(1)->Highlighted(), true);
  EXPECT_EQ(window->Sheet(0)->Highlighted(), false);
}

TEST_F(Teditor_test, ArgumentsSkipRecentFilesAndUnknownNamesOpenEmpty) {
  const QString a = write("a.jal", "-- a\n");
  set_ini("frmEditorPrefs", "rgMRU_ItemIndex", "2");
  set_ini("frmSecMain", "LastOpenFile", a.toUtf8().constData());
  const QString missing = path("new.jal");
  start({missing});
  EXPECT_EQ(tab_hints(), QStringList{missing});
  EXPECT_EQ(window->GetMainJALFIle(), missing);
  EXPECT_TRUE(document(0)->Form()->SynEditor->text().isEmpty());
}

TEST_F(Teditor_test, LastOpenFileNotReopenedLeavesActiveTabAsMainFile) {
  const QString a = write("a.jal", "-- a\n");
  const QString gone = path("gone.jal");
  set_ini("frmEditorPrefs", "rgMRU_ItemIndex", "1");
  set_ini("frmSecMain", "MRUFile1", a.toUtf8().constData());
  set_ini("frmSecMain", "LastOpenFile", write("other.jal", "").toUtf8().constData());
  QFile::remove(gone);
  start();
  EXPECT_EQ(tab_hints(), QStringList{a});
  // SetMainJALFile found no tab for "other.jal"; the line-number step marked the active tab.
  EXPECT_EQ(window->GetMainJALFIle(), a);
}

TEST_F(Teditor_test, OpeningAnOpenFileShowsItsTabAndOtherCaseIsAnotherFile) {
  const QString a = write("Blink.jal", "-- a\n");
  const QString b = write("other.jal", "-- b\n");
  const QString upper = write("BLINK.JAL", "-- upper\n");
  start({a, b});
  window->DoOpenFile(a);
  EXPECT_EQ(window->SheetCount(), 2);
  EXPECT_EQ(window->pctrlMain->currentIndex(), 0);
  window->DoOpenFile(upper);
  EXPECT_EQ(tab_hints(), (QStringList{a, b, upper}));
  EXPECT_EQ(document(2)->Form()->SynEditor->text(), "-- upper\n");
}

TEST_F(Teditor_test, PlaceholderGoesWhenARealFileOpensFromTheProgramFolder) {
  const QString old_cwd = QDir::currentPath();
  QDir::setCurrent(home.path());
  start();
  ASSERT_EQ(tab_hints(), QStringList{path("Untitled.jal")});
  const QString a = write("a.jal", "-- a\n");
  window->DoOpenFile(a);
  settle();
  EXPECT_EQ(tab_hints(), QStringList{a});
  EXPECT_EQ(window->GetMainJALFIle(), a);

  // A changed placeholder stays.
  close_window();
  start();
  document(0)->Form()->SynEditor->setText("typed");
  window->DoOpenFile(a);
  settle();
  EXPECT_EQ(tab_hints(), (QStringList{path("Untitled.jal"), a}));
  pqt::queue_button_answer(QMessageBox::No);
  QDir::setCurrent(old_cwd);
}

TEST_F(Teditor_test, PlaceholderFromAnotherFolderStays) {
  // The current folder is not the program folder here.
  ASSERT_NE(QDir::currentPath(), home.path());
  start();
  const QString a = write("a.jal", "");
  window->DoOpenFile(a);
  settle();
  EXPECT_EQ(tab_hints(), (QStringList{QDir::currentPath() + "/Untitled.jal", a}));
}

TEST_F(Teditor_test, ClosingTheMainFileMakesTheActiveTabMain) {
  const QString a = write("a.jal", "");
  const QString b = write("b.jal", "");
  const QString c = write("c.jal", "");
  start({a, b, c});
  ASSERT_EQ(window->GetMainJALFIle(), a);
  activate_tab(0);
  ActiveFileCommands->Close();
  settle();
  ASSERT_EQ(tab_hints(), (QStringList{b, c}));
  EXPECT_EQ(window->GetMainJALFIle(), tab_hints()[window->pctrlMain->currentIndex()]);
  EXPECT_EQ(EditorCollection->GetEditorCount(), 2);
}

TEST_F(Teditor_test, CloseAllKeepsMainFileAndFirstTab) {
  const QString a = write("a.jal", "");
  const QString b = write("b.jal", "");
  const QString c = write("c.jal", "");
  const QString d = write("d.jal", "");
  start({a, b, c, d});
  activate_tab(2);
  window->acnSetAsMain->trigger();
  window->actFileCloseAll->trigger();
  settle();
  EXPECT_EQ(tab_hints(), (QStringList{a, c}));

  // With one document left, it is closed too; a modified one asks first.
  document(1)->Close();
  settle();
  document(0)->Form()->SynEditor->setText("changed");
  pqt::queue_button_answer(QMessageBox::Cancel);
  window->actFileCloseAll->trigger();
  settle();
  EXPECT_EQ(window->SheetCount(), 1);
  pqt::queue_button_answer(QMessageBox::No);
  window->actFileCloseAll->trigger();
  settle();
  EXPECT_EQ(window->SheetCount(), 0);
  EXPECT_EQ(window->GetMainJALFIle(), "");
}

TEST_F(Teditor_test, SaveQuestionCancelKeepsProgramOpenAndNoClosesIt) {
  const QString a = write("a.jal", "x\n");
  start({a});
  type_text(*document(0), "y");
  pqt::queue_button_answer(QMessageBox::Cancel);
  EXPECT_FALSE(window->close());
  ASSERT_FALSE(pqt::shown_messages().isEmpty());
  EXPECT_EQ(pqt::shown_messages().last(), "File \"a.jal\" has changed.\n\nDo you want to save the modifications?");
  EXPECT_EQ(window->SheetCount(), 1);
  pqt::queue_button_answer(QMessageBox::No);
  EXPECT_TRUE(close_window());
  EXPECT_EQ(read(a), "x\n");
}

TEST_F(Teditor_test, SecondStartOpensOnlyFilesNotInTabs) {
  const QString a = write("a.jal", "");
  const QString b = write("b.jal", "");
  start({a, b});
  activate_tab(1);
  window->OpenHandedFiles({a, path("missing.jal")});
  EXPECT_EQ(window->SheetCount(), 2);
  EXPECT_EQ(window->pctrlMain->currentIndex(), 1);  // no switch to the tab already open
  const QString c = write("c.jal", "");
  window->OpenHandedFiles({c});
  EXPECT_EQ(tab_hints(), (QStringList{a, b, c}));
}

TEST_F(Teditor_test, DockSizesOfZeroGiveDefaultsAndHidingStoresLayout) {
  set_ini("frmSecMain", "LeftDockPanelWidth", "0");
  set_ini("frmSecMain", "BottomDockPanelHeight", "0");
  set_ini("frmSecMain", "actShowCompResults_Checked", "TRUE");
  window = std::make_unique<TfrmSecMain>();
  window->resize(1000, 800);
  window->show();
  window->FirstShow({});
  settle();
  EXPECT_EQ(window->dockWidgetArea(window->frmCodeExplorer), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(window->frmCodeExplorer->isVisible());
  EXPECT_TRUE(window->frmCompileResult->isVisible());
  EXPECT_EQ(window->frmCodeExplorer->width(), 250);
  EXPECT_EQ(window->frmCompileResult->height(), 235);

  // Its own close button: unticked, layout stored.
  window->frmCodeExplorer->close();
  settle();
  EXPECT_FALSE(window->acnCodeExplorer->isChecked());
  EXPECT_EQ(window->acnCodeExplorer->toolTip(), "Show Code Explorer");
  EXPECT_EQ(ini_value("frmSecMain", "LeftDockPanelVisible"), "TRUE");
  EXPECT_EQ(ini_value("frmSecMain", "LeftDockPanelWidth"), "250");
  EXPECT_EQ(ini_value("frmSecMain", "RightDockPanelVisible"), "FALSE");

  window->acnCodeExplorer->trigger();
  EXPECT_TRUE(window->frmCodeExplorer->isVisible());

  // A panel size the user chose comes back after a restart.
  window->resizeDocks({window->frmCodeExplorer}, {300}, Qt::Horizontal);
  settle();
  ASSERT_EQ(window->frmCodeExplorer->width(), 300);
  ASSERT_TRUE(close_window());
  EXPECT_EQ(ini_value("frmSecMain", "LeftDockPanelWidth"), "300");
  EXPECT_EQ(ini_value("frmSecMain", "BottomDockPanelVisible"), "TRUE");
  EXPECT_EQ(ini_value("frmSecMain", "actShowCompResults_Checked"), "TRUE");
  window = std::make_unique<TfrmSecMain>();
  window->resize(1000, 800);
  window->FirstShow({});
  settle();
  EXPECT_EQ(window->frmCodeExplorer->width(), 300);
  EXPECT_TRUE(window->frmCompileResult->isVisible());
}

TEST_F(Teditor_test, ExplorerDocksRightWhenStoredSo) {
  set_ini("frmSecMain", "LeftDockPanelVisible", "FALSE");
  set_ini("frmSecMain", "RightDockPanelVisible", "TRUE");
  set_ini("frmSecMain", "RightDockPanelWidth", "220");
  set_ini("frmSecMain", "acnCodeExplorer_Checked", "FALSE");
  window = std::make_unique<TfrmSecMain>();
  window->resize(1000, 800);
  window->FirstShow({});
  settle();
  EXPECT_EQ(window->dockWidgetArea(window->frmCodeExplorer), Qt::RightDockWidgetArea);
  EXPECT_FALSE(window->frmCodeExplorer->isVisible());
  EXPECT_FALSE(window->acnCodeExplorer->isChecked());
  window->acnCodeExplorer->trigger();
  settle();
  EXPECT_TRUE(window->frmCodeExplorer->isVisible());
  EXPECT_EQ(window->frmCodeExplorer->width(), 220);
  ASSERT_TRUE(close_window());
  EXPECT_EQ(ini_value("frmSecMain", "LeftDockPanelVisible"), "FALSE");
  EXPECT_EQ(ini_value("frmSecMain", "RightDockPanelVisible"), "TRUE");
}

TEST_F(Teditor_test, ExplorerListsTheActiveDocumentAndEmptiesWithout) {
  const QString a = write("a.jal",
                          "include delay\n"
                          "include  spaced\n"
                          "-- include commented\n"
                          "const byte b = 2\n"
                          "const byte a = 1\n"
                          "const byte a = 1\n"
                          "var bit led\n"
                          "procedure blink is\n"
                          "procedure blink is\n"
                          "function f(byte in x) return byte is\n");
  start({a});
  TfrmCodeExplorer& e = *window->frmCodeExplorer;
  EXPECT_EQ(e.Entries(erIncludes), (QStringList{"delay", "spaced"}));
  EXPECT_EQ(e.Entries(erProcedures), (QStringList{"blink ", "blink "}));
  EXPECT_EQ(e.Entries(erConstants), (QStringList{"byte a ", "byte b "}));
  EXPECT_EQ(e.Entries(erVariables), QStringList{"bit led"});
  EXPECT_EQ(e.Entries(erFunctions).size(), 1);

  // Double click on a procedure: caret on its (last) declaration line.
  const QModelIndex blink = e.tvCodeExplorer->model()->index(0, 0, e.Root(erProcedures));
  e.tvCodeExplorer->setCurrentIndex(blink);
  emit e.tvCodeExplorer->doubleClicked(blink);
  EXPECT_EQ(ActiveEditor->GetCaretPos().Line, 9);

  ActiveFileCommands->Close();
  settle();
  window->RefreshCodeExplorer();
  for (int r = 0; r < erCount; ++r) EXPECT_TRUE(e.Entries(TExplorerRoot(r)).isEmpty()) << r;
  EXPECT_EQ(e.tvCodeExplorer->model()->rowCount(), 5);
}

TEST_F(Teditor_test, IncludeEntryOpensTheFileBesideTheDocument) {
  write("delay.jal", "procedure wait is\nend procedure\n");
  const QString a = write("a.jal", "include delay\n");
  start({a});
  TfrmCodeExplorer& e = *window->frmCodeExplorer;
  emit e.tvCodeExplorer->doubleClicked(e.tvCodeExplorer->model()->index(0, 0, e.Root(erIncludes)));
  EXPECT_EQ(tab_hints(), (QStringList{a, path("delay.jal")}));
}

TEST_F(Teditor_test, DroppedJalFileIsResolvedAgainstTheMainFileFolder) {
  const QString a = write("a.jal", "");
  write("lib.jal", "");
  QTemporaryDir elsewhere;
  QFile f(elsewhere.path() + "/lib.jal");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QFile g(elsewhere.path() + "/only_there.jal");
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.close();
  start({a});
  QMetaObject::invokeMethod(window.get(), "WMOpenIncludeFile", Qt::QueuedConnection,
                            Q_ARG(QString, elsewhere.path() + "/only_there.jal"));
  settle();
  EXPECT_EQ(window->SheetCount(), 1);
  QMetaObject::invokeMethod(window.get(), "WMOpenIncludeFile", Qt::QueuedConnection,
                            Q_ARG(QString, elsewhere.path() + "/lib.jal"));
  settle();
  EXPECT_EQ(tab_hints(), (QStringList{a, path("lib.jal")}));
}

TEST_F(Teditor_test, SharedActionsFollowTheActiveDocument) {
  const QString a = write("a.jal", "abc\n");
  start({a});
  window->UpdateActions();
  TCommandsDataModule& c = *window->Commands;
  EXPECT_TRUE(c.actFileClose->isEnabled());
  EXPECT_FALSE(c.actFileSave->isEnabled());  // named and unchanged
  EXPECT_TRUE(c.actEditSelectAll->isEnabled());
  EXPECT_TRUE(c.acnExportRTF->isEnabled());

  // Another window taking the focus (a dialog, another program) leaves the document active.
  QApplication::setActiveWindow(window.get());
  document(0)->Form()->SynEditor->setFocus();
  settle();
  ASSERT_EQ(QApplication::focusWidget(), document(0)->Form()->SynEditor);
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  settle();
  EXPECT_TRUE(ActiveEditor != nullptr);
  other.hide();
  QApplication::setActiveWindow(window.get());
  settle();

  // Another control of the main window takes it: no active document.
  window->frmCodeExplorer->tvCodeExplorer->setFocus();
  settle();
  ASSERT_EQ(QApplication::focusWidget(), window->frmCodeExplorer->tvCodeExplorer);
  EXPECT_TRUE(ActiveEditor == nullptr);
  window->UpdateActions();
  EXPECT_FALSE(c.actFileClose->isEnabled());
  EXPECT_FALSE(c.acnExportRTF->isEnabled());
  EXPECT_EQ(window->windowTitle(), "Quillbay ");
  EXPECT_TRUE(window->StatusPanels[0]->text().isEmpty());
  // A main-window command gives the focus back first.
  window->ActivateEditor();
  EXPECT_TRUE(ActiveEditor != nullptr);
}

TEST_F(Teditor_test, StatusBarShowsCaretModifiedAndState) {
  const QString a = write("a.jal", "abc\ndef\n");
  start({a});
  ActiveEditor->SetCaretPos({2, 2});
  type_text(*document(0), "x");
  window->UpdateActions();
  EXPECT_EQ(window->StatusPanels[0]->text(), QString::asprintf(" %6d:%3d ", 2, 2));
  EXPECT_EQ(window->StatusPanels[1]->text(), "Modified");
  EXPECT_EQ(window->StatusPanels[2]->text(), "Insert");
}

TEST_F(Teditor_test, RecentFilesMenuShowsEntriesAndOpensThem) {
  const QString a = write("a.jal", "");
  const QString b = write("b.jal", "");
  start({a, b});
  activate_tab(1);
  ActiveFileCommands->Close();
  settle();
  emit window->mRecentFiles->aboutToShow();
  EXPECT_TRUE(window->RecentFileItems[0]->isVisible());
  EXPECT_EQ(window->RecentFileItems[0]->text(), b);
  EXPECT_FALSE(window->RecentFileItems[1]->isVisible());
  window->RecentFileItems[0]->trigger();
  EXPECT_EQ(tab_hints(), (QStringList{a, b}));
}

TEST_F(Teditor_test, StoredGutterSettingDrivesLineNumbers) {
  set_ini("frmEditorPrefs", "cbLeftGutterVisible_Checked", "FALSE");
  start();
  EXPECT_FALSE(window->actViewLineNumbers->isChecked());
  EXPECT_FALSE(ActiveEditor->GetGutterVisible());
  EXPECT_EQ(document(0)->Form()->SynEditor->marginWidth(0), 0);
  window->actViewLineNumbers->trigger();
  EXPECT_TRUE(ActiveEditor->GetGutterVisible());
  EXPECT_GT(document(0)->Form()->SynEditor->marginWidth(0), 0);
}

TEST_F(Teditor_test, FirstStartWithoutStoredPlacementFillsMostOfTheScreen) {
  start();
  const QRect free = window->screen()->availableGeometry();
  EXPECT_EQ(window->geometry(), default_window_placement(free));
  EXPECT_GE(window->width(), free.width() * 3 / 4);
  EXPECT_GE(window->height(), free.height() * 3 / 4);

  // A stored placement wins.
  ASSERT_TRUE(close_window());
  set_ini("frmSecMain", "Width", "500");
  set_ini("frmSecMain", "Height", "400");
  set_ini("frmSecMain", "Left", "10");
  set_ini("frmSecMain", "Top", "20");
  start();
  EXPECT_EQ(window->size(), QSize(500, 400));
}

TEST_F(Teditor_test, CancelledCloseStillRefreshesTheExplorer) {
  const QString a = write("a.jal", "procedure one is\n");
  start({a});
  TfrmCodeExplorer& e = *window->frmCodeExplorer;
  ASSERT_EQ(e.Entries(erProcedures), QStringList{"one "});
  document(0)->Form()->SynEditor->append("procedure two is\n");
  pqt::queue_button_answer(QMessageBox::Cancel);
  document(0)->Close();
  settle();
  ASSERT_EQ(window->SheetCount(), 1);
  EXPECT_EQ(e.Entries(erProcedures), (QStringList{"one ", "two "}));
  pqt::queue_button_answer(QMessageBox::No);
}

TEST_F(Teditor_test, DroppedFilesAreHandedOnAtOnceAndOnlyTheFirstCounts) {
  const QString a = write("a.jal", "");
  const QString lib = write("lib.jal", "");
  const QString other = write("other.jal", "");
  const QString text = write("notes.txt", "");
  start({a});
  TSynEdit* editor = document(0)->Form()->SynEditor;
  // Not ".jal" first: nothing, even with a ".jal" file behind it.
  emit editor->FilesDropped({text, other});
  settle();
  EXPECT_EQ(window->SheetCount(), 1);
  // The main window opens it before the drop handling returns.
  emit editor->FilesDropped({lib, other});
  EXPECT_EQ(tab_hints(), (QStringList{a, lib}));
}

TEST_F(Teditor_test, SwitchingToAnUntitledTabMakesItsDocumentTheActiveOne) {
  const QString a = write("a.jal", "abc\n");
  start({a});
  window->DoOpenFile({});
  QApplication::setActiveWindow(window.get());
  document(1)->Form()->SynEditor->setFocus();
  settle();
  window->pctrlMain->setCurrentIndex(0);
  settle();
  EXPECT_EQ(ActiveEditor.get(), static_cast<IEditor*>(document(0).get()));
  window->pctrlMain->setCurrentIndex(1);
  settle();
  EXPECT_TRUE(ActiveEditor == nullptr || ActiveEditor.get() == static_cast<IEditor*>(document(1).get()));
  window->UpdateActions();
  EXPECT_NE(window->windowTitle(), "Quillbay - " + a);
}

TEST_F(Teditor_test, CtrlSRightAfterAKeystrokeSaves) {
  const QString f = write("quick.jal", "");
  start({f});
  window->activateWindow();
  QsciScintilla* e = document(0)->Form()->SynEditor;
  e->setFocus();
  for (const char* key : {"a", "b", "c"}) {
    // No idle update runs between the two keys.
    QTest::keyClicks(e, key);
    QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(document(0)->GetModified()) << key;
  }
  EXPECT_EQ(read(f), "abc");
}

TEST_F(Teditor_test, FilesThatCannotBeDocumentsAreRefusedWithAMessage) {
  QDir().mkpath(path("folder"));
  const QString fifo = path("pipe.jal");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QFile sparse(path("huge.jal"));
  ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
  ASSERT_TRUE(sparse.resize(qint64(2) << 30));  // holes: no disk space taken
  sparse.close();
  start({write("ok.jal", "var byte x\n")});
  test_support::Tinteractive_scope interactive;
  for (const QString& refused : {QStringLiteral("/dev/zero"), path("folder"), fifo, path("huge.jal")}) {
    SCOPED_TRACE(refused.toStdString());
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    window->DoOpenFile(refused);
    ASSERT_TRUE(box->answered);
    EXPECT_TRUE(box->text.startsWith("\"" + refused + "\" is ")) << box->text.toStdString();
    EXPECT_EQ(window->SheetCount(), 1);
  }
}

TEST_F(Teditor_test, TheTextHasTheFocusAtStartAndAfterOpening) {
  const QString a = write("a.jal", ""), b = write("b.jal", "");
  start({a});
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), document(0)->Form()->SynEditor);
  window->DoOpenFile(b);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), document(1)->Form()->SynEditor);
  // Ctrl+Z reaches the document without a click first.
  QTest::keyClicks(QApplication::focusWidget(), "x");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(read(b), "");
  EXPECT_TRUE(document(1)->Form()->SynEditor->text().isEmpty());
}

TEST_F(Teditor_test, TheWindowComesBackWhereItWasPut) {
  start();
  window->move(140, 90);
  // The moves land when the platform gets to them; the checks below say whether they did.
  (void)QTest::qWaitFor([&] { return window->pos() == QPoint(140, 90); }, 2000);
  const QPoint put = window->pos();
  for (int run = 0; run < 2; ++run) {
    start();  // closes the last one, which stores its placement
    (void)QTest::qWaitFor([&] { return window->pos() == put; }, 2000);
    EXPECT_EQ(window->pos(), put) << "start " << run;
  }
}
