#include "code_explorer.h"

#include "standard_icons.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <array>

namespace {
constexpr int root_images[erCount] = {0, 7, 7, 2, 3};
constexpr int entry_images[erCount] = {8, 5, 5, 2, 3};
}  // namespace

// The tree's rows: the five roots, and under each the entries of its group once they are made. A
// row is no object of its own: the view asks for the rows it shows, and an entry is a piece of its
// group's packed text, so that a group of thousands costs that text and no more.
class Texplorer_model : public QAbstractItemModel {
public:
  Texplorer_model(const std::vector<QIcon>& images, QObject* parent) : QAbstractItemModel(parent), images_(images) {}

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    if (column != 0 || row < 0 || row >= rowCount(parent)) return {};
    return createIndex(row, 0, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    if (!parent.isValid()) return erCount;
    if (parent.internalId() != 0) return 0;
    const TExplorerEntries* entries = entries_[size_t(parent.row())];
    return entries ? int(entries->size()) : 0;
  }
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  // A root shows that it can open while its group has entries, made or not.
  bool hasChildren(const QModelIndex& parent = {}) const override {
    if (!parent.isValid()) return true;
    return parent.internalId() == 0 && source_ && source_->HasEntries(TExplorerRoot(parent.row()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const bool entry = index.internalId() != 0;
    const int root = entry ? int(index.internalId() - 1) : index.row();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return entry ? entries_[size_t(root)]->at(index.row()) : explorer_root_names()[size_t(root)];
    if (role == Qt::DecorationRole) return images_[size_t(entry ? entry_images[root] : root_images[root])];
    return {};
  }
  // As the tree's items always had.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
  }

  bool Made(int root) const { return made_[size_t(root)]; }
  TExplorerSource* Source() const { return source_.get(); }

  // The entries of every root go, the roots show whether the new source has any.
  void SetSource(std::shared_ptr<TExplorerSource> source) {
    for (int r = 0; r < erCount; ++r) {
      made_[size_t(r)] = false;
      if (const int n = rowCount(index(r, 0)); n > 0) {
        beginRemoveRows(index(r, 0), 0, n - 1);
        entries_[size_t(r)] = nullptr;
        endRemoveRows();
      }
    }
    // The roots' open marks follow the new source.
    emit layoutAboutToBeChanged();
    source_ = std::move(source);
    emit layoutChanged();
  }
  void MakeEntries(int root) {
    if (made_[size_t(root)]) return;
    made_[size_t(root)] = true;
    if (!source_) return;
    const TExplorerEntries& entries = source_->Group(TExplorerRoot(root));
    if (entries.isEmpty()) return;
    // Told in one step: one by one, the view would be told of every single row.
    beginInsertRows(index(root, 0), 0, int(entries.size()) - 1);
    entries_[size_t(root)] = &entries;
    endInsertRows();
  }

private:
  const std::vector<QIcon>& images_;
  std::shared_ptr<TExplorerSource> source_;
  std::array<bool, erCount> made_{};
  // The made groups, held by the source.
  std::array<const TExplorerEntries*, erCount> entries_{};
};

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

  tvCodeExplorer = new QTreeView(body);
  tvCodeExplorer->setObjectName(QStringLiteral("tvCodeExplorer"));
  tvCodeExplorer->setHeaderHidden(true);
  tvCodeExplorer->setIndentation(19);
  tvCodeExplorer->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvCodeExplorer->setExpandsOnDoubleClick(false);
  // Every row is one line of text beside an image of the same size: the view need not measure
  // thousands of rows one by one.
  tvCodeExplorer->setUniformRowHeights(true);
  model_ = new Texplorer_model(images_, this);
  tvCodeExplorer->setModel(model_);
  tvCodeExplorer->header()->setSectionsClickable(false);
  layout->addWidget(tvCodeExplorer, 1);
  setWidget(body);

  connect(sbExpandAll, &QToolButton::clicked, this, &TfrmCodeExplorer::ExpandAll);
  connect(sbCollapse, &QToolButton::clicked, this, &TfrmCodeExplorer::CollapseAll);
  connect(tvCodeExplorer->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) tvCodeExplorer->expand(current);
          });
  connect(tvCodeExplorer, &QTreeView::doubleClicked, this, &TfrmCodeExplorer::OnDoubleClick);
  connect(tvCodeExplorer, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    // A failed scan leaves the group empty.
    try {
      if (!index.parent().isValid()) MakeEntries(index.row());
    } catch (...) {
    }
  });
}

QModelIndex TfrmCodeExplorer::Root(TExplorerRoot root) {
  MakeEntries(root);
  return model_->index(root, 0);
}

void TfrmCodeExplorer::SetSource(std::shared_ptr<TExplorerSource> source) {
  model_->SetSource(std::move(source));
  for (int r = 0; r < erCount; ++r)
    if (tvCodeExplorer->isExpanded(model_->index(r, 0))) MakeEntries(r);
}

void TfrmCodeExplorer::MakeEntries(int root) { model_->MakeEntries(root); }

QStringList TfrmCodeExplorer::Entries(TExplorerRoot root) const {
  TExplorerSource* source = model_->Source();
  return source ? source->Group(root).list() : QStringList();
}

void TfrmCodeExplorer::ClearAll() { SetSource(nullptr); }

void TfrmCodeExplorer::ExpandAll() {
  for (int r = 0; r < erCount; ++r) MakeEntries(r);
  tvCodeExplorer->expandAll();
}
void TfrmCodeExplorer::CollapseAll() { tvCodeExplorer->collapseAll(); }

void TfrmCodeExplorer::OnDoubleClick(const QModelIndex& index) {
  if (!index.isValid() || !index.parent().isValid()) return;
  emit EntryActivated(TExplorerRoot(index.parent().row()), index.data().toString());
}
