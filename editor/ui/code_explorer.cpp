#include "code_explorer.h"

#include "standard_icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int root_images[erCount] = {0, 7, 7, 2, 3};
constexpr int entry_images[erCount] = {8, 5, 5, 2, 3};

// An entry shows its text and its group's image without a list of column values and without a
// copy of the image: a big file has thousands.
class Tentry_item : public QTreeWidgetItem {
public:
  Tentry_item(const QString& text, const QIcon& icon) : text_(text), icon_(icon) {}
  QVariant data(int column, int role) const override {
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) return text_;
    if (column == 0 && role == Qt::DecorationRole) return icon_;
    return QTreeWidgetItem::data(column, role);
  }

private:
  const QString text_;
  const QIcon& icon_;
};
}  // namespace

TfrmCodeExplorer::TfrmCodeExplorer(QWidget* parent) : QDockWidget(QStringLiteral("Code Explorer"), parent) {
  setObjectName(QStringLiteral("frmCodeExplorer"));
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

  images_ = {standard_icon(QStyle::SP_DirIcon),
             standard_icon(QStyle::SP_FileIcon),
             standard_icon(QStyle::SP_FileDialogInfoView),
             standard_icon(QStyle::SP_FileDialogDetailedView),
             standard_icon(QStyle::SP_ArrowRight),
             standard_icon(QStyle::SP_MediaPlay),
             standard_icon(QStyle::SP_FileLinkIcon),
             standard_icon(QStyle::SP_DirOpenIcon),
             standard_icon(QStyle::SP_FileIcon)};

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* pnlTop = new QFrame(body);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  auto* top = new QHBoxLayout(pnlTop);
  top->setContentsMargins(2, 2, 2, 2);
  top->addWidget(new QLabel(QStringLiteral(" Press F5 to Refresh"), pnlTop), 1);
  sbExpandAll = new QToolButton(pnlTop);
  sbExpandAll->setObjectName(QStringLiteral("sbExpandAll"));
  sbExpandAll->setText(QStringLiteral("+"));
  sbExpandAll->setToolTip(QStringLiteral("Expand All"));
  sbCollapse = new QToolButton(pnlTop);
  sbCollapse->setObjectName(QStringLiteral("sbCollapse"));
  sbCollapse->setText(QStringLiteral("-"));
  sbCollapse->setToolTip(QStringLiteral("Collapse All"));
  top->addWidget(sbExpandAll);
  top->addWidget(sbCollapse);
  layout->addWidget(pnlTop);

  tvCodeExplorer = new QTreeWidget(body);
  tvCodeExplorer->setObjectName(QStringLiteral("tvCodeExplorer"));
  tvCodeExplorer->setHeaderHidden(true);
  tvCodeExplorer->setIndentation(19);
  tvCodeExplorer->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvCodeExplorer->setExpandsOnDoubleClick(false);
  // Every row is one line of text beside an image of the same size: the view need not measure
  // thousands of rows one by one.
  tvCodeExplorer->setUniformRowHeights(true);
  layout->addWidget(tvCodeExplorer, 1);
  setWidget(body);

  for (int r = 0; r < erCount; ++r) {
    auto* item = new QTreeWidgetItem(tvCodeExplorer, QStringList{explorer_root_names()[size_t(r)]});
    item->setIcon(0, images_[size_t(root_images[r])]);
    roots_[size_t(r)] = item;
  }

  connect(sbExpandAll, &QToolButton::clicked, this, &TfrmCodeExplorer::ExpandAll);
  connect(sbCollapse, &QToolButton::clicked, this, &TfrmCodeExplorer::CollapseAll);
  connect(tvCodeExplorer, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* current) {
    if (current) current->setExpanded(true);
  });
  connect(tvCodeExplorer, &QTreeWidget::itemDoubleClicked, this, &TfrmCodeExplorer::OnDoubleClick);
  connect(tvCodeExplorer, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // A failed scan leaves the group empty.
    try {
      for (int r = 0; r < erCount; ++r)
        if (roots_[size_t(r)] == item) MakeEntries(r);
    } catch (...) {
    }
  });
}

QTreeWidgetItem* TfrmCodeExplorer::Root(TExplorerRoot root) {
  MakeEntries(root);
  return roots_[root];
}

void TfrmCodeExplorer::SetSource(std::shared_ptr<TExplorerSource> source) {
  source_ = std::move(source);
  for (int r = 0; r < erCount; ++r) {
    QTreeWidgetItem* parent = roots_[size_t(r)];
    qDeleteAll(parent->takeChildren());
    made_[size_t(r)] = false;
    parent->setChildIndicatorPolicy(source_ && source_->HasEntries(TExplorerRoot(r))
                                        ? QTreeWidgetItem::ShowIndicator
                                        : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (parent->isExpanded()) MakeEntries(r);
  }
}

void TfrmCodeExplorer::MakeEntries(int root) {
  if (made_[size_t(root)]) return;
  made_[size_t(root)] = true;
  if (!source_) return;
  const QStringList& entries = source_->Group(TExplorerRoot(root));
  QList<QTreeWidgetItem*> items;
  items.reserve(entries.size());
  const QIcon& icon = images_[size_t(entry_images[root])];
  for (const QString& entry : entries) items.push_back(new Tentry_item(entry, icon));
  // Added in one step: one by one, the view is told of every single row.
  roots_[size_t(root)]->addChildren(items);
}

QStringList TfrmCodeExplorer::Entries(TExplorerRoot root) const {
  return source_ ? source_->Group(root) : QStringList();
}

void TfrmCodeExplorer::ClearAll() { SetSource(nullptr); }

void TfrmCodeExplorer::ExpandAll() {
  for (int r = 0; r < erCount; ++r) MakeEntries(r);
  tvCodeExplorer->expandAll();
}
void TfrmCodeExplorer::CollapseAll() { tvCodeExplorer->collapseAll(); }

void TfrmCodeExplorer::OnDoubleClick(QTreeWidgetItem* item) {
  if (!item || !item->parent()) return;
  for (int r = 0; r < erCount; ++r)
    if (roots_[size_t(r)] == item->parent()) {
      emit EntryActivated(TExplorerRoot(r), item->text(0));
      return;
    }
}
