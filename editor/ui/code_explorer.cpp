#include "code_explorer.h"

#include "standard_icons.h"

#include "qt/deferred_icons.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <array>
#include <cstring>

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

// Draws each row as the style does, with its text shaped once. The common style shapes a row's
// text six times: three times for the row's rectangles, to elide it, to lay it out and to draw it;
// a screen of rows cost more than finding a group's entries. Here the style draws the row without
// its text (the text's rectangle is the rest of the row with or without it, as a tree's rows are
// selected whole), and the text is drawn as the common style draws a text that fits. Rows of other
// styles, and selected, focused, elided, wrapped or checkable rows, the style draws whole.
class Texplorer_delegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!PlainRow(opt, *style) || !DrawPlainRow(painter, opt, *style))
      style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  }

private:
  static bool PlainRow(const QStyleOptionViewItem& opt, const QStyle& style) {
    if (!ExplorerDrawsPlainRows(style)) return false;
    const auto features = opt.features;
    return !opt.text.isEmpty() && (features & QStyleOptionViewItem::HasDisplay) &&
           !(features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator)) &&
           opt.showDecorationSelected && opt.decorationPosition == QStyleOptionViewItem::Left &&
           opt.direction == Qt::LeftToRight &&
           !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing));
  }

  // False, with nothing drawn, for a text that does not fit on one line.
  static bool DrawPlainRow(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle& style) {
    const QWidget* widget = opt.widget;
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text_rect = style.subElementRect(QStyle::SE_ItemViewItemText, &bare, widget)
                                .adjusted(margin, 0, -margin, 0);
    QTextOption text_option;
    text_option.setWrapMode(QTextOption::ManualWrap);
    text_option.setTextDirection(opt.direction);
    text_option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(text_option);
    // Kept for the drawing, which would otherwise shape the text again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool one_line = line.isValid();
    if (one_line) {
      line.setLineWidth(text_rect.width());
      line.setPosition(QPointF(0, 0));
      one_line = !layout.createLine().isValid();
    }
    layout.endLayout();
    if (!one_line || line.naturalTextWidth() > text_rect.width()) return false;

    style.drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    painter->save();
    painter->setClipRegion(painter->hasClipping() ? painter->clipRegion() & opt.rect : QRegion(opt.rect));
    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, QPalette::Text));
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                             layout.boundingRect().size().toSize(), text_rect);
    layout.draw(painter, QPointF(text_rect.x(), placed.top()));
    painter->restore();
    return true;
  }
};

bool ExplorerDrawsPlainRows(const QStyle& style) {
  // Only these draw a row with the common style's code (a style sheet's or another proxy's style
  // has another class); the program's style defers pictures only and draws as the one behind it.
  const char* name = pqt::drawing_style(style).metaObject()->className();
  return std::strcmp(name, "QFusionStyle") == 0 || std::strcmp(name, "QWindowsStyle") == 0;
}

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
  tvCodeExplorer->setItemDelegate(new Texplorer_delegate(tvCodeExplorer));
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
