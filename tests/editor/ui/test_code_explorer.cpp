#include "editor_fixture.h"
#include "editor_form.h"
#include "standard_icons.h"

#include "qt/deferred_icons.h"

#include "logic/line_utils.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

QStringList children(QTreeView* tree, const QModelIndex& root) {
  QStringList out;
  const QAbstractItemModel& m = *tree->model();
  for (int i = 0; i < m.rowCount(root); ++i) out << m.index(i, 0, root).data().toString();
  return out;
}

const char* const source =
    "include delay\n"
    "procedure blink is\n"
    "var byte b\n"
    "var byte a\n";

}  // namespace

// A group's entries are made when the user opens it; until then each group shows only whether it
// has any.
TEST_F(Teditor_test, ExplorerGroupsShowTheirEntriesWhenOpened) {
  start({write("a.jal", source)});
  QTreeView* tree = window->frmCodeExplorer->tvCodeExplorer;
  const QAbstractItemModel& m = *tree->model();
  const bool has_entries[erCount] = {true, true, false, false, true};
  for (int r = 0; r < erCount; ++r) {
    const QModelIndex root = m.index(r, 0);
    EXPECT_FALSE(tree->isExpanded(root)) << r;
    EXPECT_EQ(m.hasChildren(root), has_entries[r]) << r;
    EXPECT_EQ(m.rowCount(root), 0) << r;
  }
  const QModelIndex variables = m.index(erVariables, 0);
  tree->expand(variables);
  EXPECT_EQ(children(tree, variables), (QStringList{"byte a", "byte b"}));
  const QModelIndex functions = m.index(erFunctions, 0);
  tree->expand(functions);
  EXPECT_EQ(m.rowCount(functions), 0);
}

// What the explorer lists is the text as it was at the last refresh, also in a group first opened
// after an edit; a refresh then lists the edited text, in the groups that are open too.
TEST_F(Teditor_test, ExplorerListsTheTextOfItsLastRefresh) {
  start({write("a.jal", source)});
  QTreeView* tree = window->frmCodeExplorer->tvCodeExplorer;
  const QAbstractItemModel& m = *tree->model();
  const QModelIndex procedures = m.index(erProcedures, 0);
  const QModelIndex functions = m.index(erFunctions, 0);
  document(0)->Form()->SynEditor->append("procedure later is\nfunction twice return byte is\n");
  settle();
  tree->expand(procedures);
  EXPECT_EQ(children(tree, procedures), QStringList{"blink "});
  EXPECT_FALSE(m.hasChildren(functions));

  window->acnRefresh->trigger();
  EXPECT_TRUE(tree->isExpanded(procedures));
  EXPECT_EQ(children(tree, procedures), (QStringList{"blink ", "later "}));
  EXPECT_TRUE(m.hasChildren(functions));
  EXPECT_EQ(window->frmCodeExplorer->Entries(erFunctions), QStringList{"twice return byte "});
}

namespace {

QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

// A big source as bench_open_file makes one, and a head too long for the tree's width.
QByteArray big_source(int blocks) {
  QByteArray text = "procedure " + QByteArray(200, 'w') + "(byte in x) is\n";
  for (int b = 0; b < blocks; ++b) {
    const QByteArray n = QByteArray::number(b);
    if (b % 50 == 0) text += "include lib_" + n + "\n";
    text += "-- block " + n + ": what this part of the program does\nconst byte LIMIT_" + n + " = 3\nvar byte count_" +
            n + " = 0\nprocedure step_" + n + "(byte in value) is\n   count_" + n + " = count_" + n +
            " + 1   ; counted\nend procedure\nfunction twice_" + n + "(byte in x) return word is\nend function\n";
  }
  return text;
}

}  // namespace

// An include named in a string or a comment is no entry: the program's "_error" text and the
// includes that the compiler does not take are not listed.
TEST_F(Teditor_test, ExplorerListsOnlyTheIncludesTheCompilerTakes) {
  start({write("main.jal", fixture("jal/quoted_include/main.jal"))});
  QTreeView* tree = window->frmCodeExplorer->tvCodeExplorer;
  const QModelIndex includes = tree->model()->index(erIncludes, 0);
  tree->expand(includes);
  EXPECT_EQ(children(tree, includes), (QStringList{"16f628a", "blink_time", "delay"}));
}

// With every group open, the tree's rows are the groups of the line scans, for the fixtures and a
// big file; opened one by one or all at once.
TEST_F(Teditor_test, ExplorerTreeHoldsTheGroupsOfTheLineScans) {
  for (const auto& [name, bytes] :
       {std::pair{"explorer.jal", fixture("explorer.jal")},
        std::pair{"explorer_kinds.jal", fixture("explorer_kinds.jal")}, std::pair{"probe.jal", fixture("probe.jal")},
        std::pair{"big.jal", big_source(3000)}}) {
    SCOPED_TRACE(name);
    const TExplorerTree expected = scan_explorer(split_lines(QString::fromUtf8(bytes)));
    start({write(name, bytes)});
    QTreeView* tree = window->frmCodeExplorer->tvCodeExplorer;
    const QAbstractItemModel& m = *tree->model();
    ASSERT_EQ(m.rowCount(), erCount);
    for (int r = 0; r < erCount; ++r) {
      const QModelIndex root = m.index(r, 0);
      EXPECT_EQ(root.data().toString(), explorer_root_names()[size_t(r)]);
      EXPECT_EQ(m.hasChildren(root), !expected.groups[size_t(r)].isEmpty()) << r;
      tree->expand(root);
      EXPECT_EQ(children(tree, root), expected.groups[size_t(r)]) << r;
    }
    window->frmCodeExplorer->CollapseAll();
    window->acnRefresh->trigger();
    window->frmCodeExplorer->sbExpandAll->click();
    for (int r = 0; r < erCount; ++r) EXPECT_EQ(children(tree, m.index(r, 0)), expected.groups[size_t(r)]) << r;
  }
}

namespace {

// Heads whose texts the shaping changes (kerning, ligatures), beyond ASCII, right to left, and
// of every length around the tree's width, so that some just fit and the next are cut.
QByteArray shaped_source() {
  QByteArray text =
      "procedure AVATAR_To_Wave(byte in x) is\nprocedure office_affine_ffi is\n"
      "procedure \xc3\x9c"
      "ber_gr\xc3\xb6\xc3\x9f"
      "e_\xc3\xa9t\xc3\xa9 is\nprocedure \xe5\x90\x8d\xe5\x89\x8d_x is\n"
      "procedure \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d_abc is\nprocedure tab\there is\n";
  for (int k = 8; k < 48; ++k) text += "procedure m" + QByteArray(k, 'm') + "(byte in x) is\n";
  return text;
}

}  // namespace

// The tree is drawn as the one that held an item per row drew it: the same pictures, texts, marks
// and indentation, a current row with and without the focus, heads cut at the tree's edge; in the
// program's style and in the other one of the common style's code.
TEST_F(Teditor_test, ExplorerTreeLooksAsTheItemTreeDid) {
  for (const auto& [name, bytes] : {std::pair{"big.jal", big_source(40)}, std::pair{"shaped.jal", shaped_source()}})
    for (const char* style_name : {"", "Windows"}) {
      SCOPED_TRACE(std::string(name) + " " + style_name);
      start({write(name, bytes)});
      TfrmCodeExplorer& e = *window->frmCodeExplorer;
      QTreeView* tree = e.tvCodeExplorer;
      const std::unique_ptr<QStyle> style(*style_name ? QStyleFactory::create(style_name) : nullptr);
      if (*style_name) {
        ASSERT_TRUE(style);
        tree->setStyle(style.get());
      }
      const QAbstractItemModel& m = *tree->model();
      tree->expand(m.index(erIncludes, 0));
      tree->expand(m.index(erProcedures, 0));
      tree->setCurrentIndex(m.index(2, 0, m.index(erProcedures, 0)));
      QCoreApplication::processEvents();

      // The pictures as the explorer always chose them.
      const QStyle::StandardPixmap root_pictures[erCount] = {QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon,
                                                             QStyle::SP_DirOpenIcon, QStyle::SP_FileDialogInfoView,
                                                             QStyle::SP_FileDialogDetailedView};
      const QStyle::StandardPixmap entry_pictures[erCount] = {QStyle::SP_FileIcon, QStyle::SP_MediaPlay,
                                                              QStyle::SP_MediaPlay, QStyle::SP_FileDialogInfoView,
                                                              QStyle::SP_FileDialogDetailedView};
      // In the same window, so that both are drawn as active or inactive alike.
      QTreeWidget items(window.get());
      if (style) items.setStyle(style.get());
      items.setHeaderHidden(true);
      items.setIndentation(19);
      items.setEditTriggers(QAbstractItemView::NoEditTriggers);
      items.setUniformRowHeights(true);
      for (int r = 0; r < erCount; ++r) {
        auto* root = new QTreeWidgetItem(&items, QStringList{explorer_root_names()[size_t(r)]});
        root->setIcon(0, standard_icon(root_pictures[r]));
        if (m.hasChildren(m.index(r, 0))) root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (const QString& entry : children(tree, m.index(r, 0))) {
          auto* item = new QTreeWidgetItem(root, QStringList{entry});
          item->setIcon(0, standard_icon(entry_pictures[r]));
        }
        root->setExpanded(tree->isExpanded(m.index(r, 0)));
      }
      items.setCurrentItem(items.topLevelItem(erProcedures)->child(2));
      items.setGeometry(QRect(QPoint(0, 0), tree->size()));
      items.show();
      QCoreApplication::processEvents();
      ASSERT_EQ(items.viewport()->size(), tree->viewport()->size());
      const auto same_pixels = [&] {
        QCoreApplication::processEvents();
        EXPECT_EQ(items.viewport()->grab().toImage(), tree->viewport()->grab().toImage());
      };
      same_pixels();
      for (const int top : {6, 60}) {
        tree->verticalScrollBar()->setValue(top);
        items.verticalScrollBar()->setValue(top);
        same_pixels();
      }
      // The current row as it shows with the focus.
      tree->verticalScrollBar()->setValue(0);
      items.verticalScrollBar()->setValue(0);
      QCoreApplication::processEvents();
      const QImage unfocused = tree->viewport()->grab().toImage();
      tree->setFocus();
      const QImage focused = tree->viewport()->grab().toImage();
      EXPECT_NE(focused, unfocused);
      items.setFocus();
      EXPECT_EQ(items.viewport()->grab().toImage(), focused);
      tree->setStyle(nullptr);
    }
}

// The program's style defers pictures only: under it the explorer draws its plain rows itself, as
// under the style behind it, and leaves every row of other styles to them.
TEST(Code_explorer, DrawsItsPlainRowsUnderTheProgramsStyle) {
  const QStyle& program = *QApplication::style();
  ASSERT_NE(&pqt::drawing_style(program), &program);  // the tests run in the program's style
  EXPECT_TRUE(ExplorerDrawsPlainRows(program));
  const std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
  EXPECT_TRUE(ExplorerDrawsPlainRows(*windows));
  QProxyStyle other(QStyleFactory::create("Fusion"));
  EXPECT_FALSE(ExplorerDrawsPlainRows(other));
}
