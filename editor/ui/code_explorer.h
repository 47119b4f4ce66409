#pragma once
// The dockable tree of the active document's includes, procedures, functions,
// constants and variables. The main window fills it and acts on double clicks.

#include "logic/explorer_scan.h"

#include <QDockWidget>
#include <QIcon>

#include <array>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

class TfrmCodeExplorer : public QDockWidget {
  Q_OBJECT
public:
  explicit TfrmCodeExplorer(QWidget* parent);

  QTreeWidget* tvCodeExplorer;
  QToolButton* sbExpandAll;
  QToolButton* sbCollapse;

  // The root item with all its entries made.
  QTreeWidgetItem* Root(TExplorerRoot root);
  // Replaces the children of every root with the groups of the source (none without one).
  void SetSource(std::shared_ptr<TExplorerSource> source);
  QStringList Entries(TExplorerRoot root) const;
  void ClearAll();
  void ExpandAll();
  void CollapseAll();

signals:
  // A double click on an entry (not on a root).
  void EntryActivated(TExplorerRoot root, const QString& text);

private:
  void OnDoubleClick(QTreeWidgetItem* item);
  // Entries of a collapsed root are found and made when it opens: a big file has thousands, and
  // an open or a tab change would otherwise make them all again.
  void MakeEntries(int root);
  std::array<QTreeWidgetItem*, erCount> roots_{};
  std::shared_ptr<TExplorerSource> source_;
  std::array<bool, erCount> made_{};
  std::vector<QIcon> images_;  // ImgListTv, indices 0 to 8
};
