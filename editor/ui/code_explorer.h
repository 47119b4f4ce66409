#pragma once
// The dockable tree of the active document's includes, procedures, functions,
// constants and variables. The main window fills it and acts on double clicks.

#include "logic/explorer_scan.h"

#include <QDockWidget>
#include <QIcon>

#include <memory>
#include <vector>

class QModelIndex;
class QStyle;
class QTreeView;
class QToolButton;
class Texplorer_model;

// Whether the explorer draws a plain row's text itself under `style`: only where the common style's
// code draws the rows; under other styles the style draws every row whole.
bool ExplorerDrawsPlainRows(const QStyle& style);

class TfrmCodeExplorer : public QDockWidget {
  Q_OBJECT
public:
  explicit TfrmCodeExplorer(QWidget* parent);

  QTreeView* tvCodeExplorer;
  QToolButton* sbExpandAll;
  QToolButton* sbCollapse;

  // The row of a root, with all its entries made.
  QModelIndex Root(TExplorerRoot root);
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
  void OnDoubleClick(const QModelIndex& index);
  // Entries of a collapsed root are found and made when it opens: a big file has thousands, and
  // an open or a tab change would otherwise make them all again.
  void MakeEntries(int root);
  Texplorer_model* model_;
  std::vector<QIcon> images_;  // ImgListTv, indices 0 to 8
};
