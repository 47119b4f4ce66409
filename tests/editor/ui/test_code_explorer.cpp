#include "editor_fixture.h"
#include "editor_form.h"

#include <QAction>
#include <QTreeWidget>

namespace {

QStringList children(QTreeWidgetItem* root) {
  QStringList out;
  for (int i = 0; i < root->childCount(); ++i) out << root->child(i)->text(0);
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
  QTreeWidget* tree = window->frmCodeExplorer->tvCodeExplorer;
  const bool has_entries[erCount] = {true, true, false, false, true};
  for (int r = 0; r < erCount; ++r) {
    QTreeWidgetItem* root = tree->topLevelItem(r);
    EXPECT_FALSE(root->isExpanded()) << r;
    EXPECT_EQ(root->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, has_entries[r]) << r;
  }
  QTreeWidgetItem* variables = tree->topLevelItem(erVariables);
  variables->setExpanded(true);
  EXPECT_EQ(children(variables), (QStringList{"byte a", "byte b"}));
  QTreeWidgetItem* functions = tree->topLevelItem(erFunctions);
  functions->setExpanded(true);
  EXPECT_EQ(functions->childCount(), 0);
}

// What the explorer lists is the text as it was at the last refresh, also in a group first opened
// after an edit; a refresh then lists the edited text, in the groups that are open too.
TEST_F(Teditor_test, ExplorerListsTheTextOfItsLastRefresh) {
  start({write("a.jal", source)});
  QTreeWidget* tree = window->frmCodeExplorer->tvCodeExplorer;
  QTreeWidgetItem* procedures = tree->topLevelItem(erProcedures);
  QTreeWidgetItem* functions = tree->topLevelItem(erFunctions);
  document(0)->Form()->SynEditor->append("procedure later is\nfunction twice return byte is\n");
  settle();
  procedures->setExpanded(true);
  EXPECT_EQ(children(procedures), QStringList{"blink "});
  EXPECT_NE(functions->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

  window->acnRefresh->trigger();
  EXPECT_EQ(children(procedures), (QStringList{"blink ", "later "}));
  EXPECT_EQ(functions->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_EQ(window->frmCodeExplorer->Entries(erFunctions), QStringList{"twice return byte "});
}
