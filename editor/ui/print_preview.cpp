#include "print_preview.h"

#include "print_component.h"
#include "print_request.h"

#include "logic/page_setup_rules.h"

#include <QAction>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "Text|Status" hints: the tool tip before the bar, the status text after it.
void set_hint(QAction* a, const QString& hint) {
  const int bar = hint.indexOf(QLatin1Char('|'));
  a->setToolTip(bar < 0 ? hint : hint.left(bar));
  a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace

TfrmPrintPreview::TfrmPrintPreview(QWidget* parent, TSynEditPrint& print) : QDialog(parent), print_(print) {
  setObjectName(QStringLiteral("frmPrintPreview"));
  setWindowTitle(QStringLiteral("Print Preview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QToolBar(this);
  layout->addWidget(tools);
  const auto command = [&](const char* name, const char* caption, const char* hint, const char* key) {
    auto* a = new QAction(QString::fromLatin1(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    set_hint(a, QString::fromLatin1(hint));
    a->setShortcut(QKeySequence(QString::fromLatin1(key)));
    tools->addAction(a);
    return a;
  };
  FirstCmd = command("FirstCmd", "First", "First|Go to first page", "Alt+F");
  PrevCmd = command("PrevCmd", "Previous", "Previous|Go to previous page", "Alt+P");
  NextCmd = command("NextCmd", "Next", "Next|Go to next page", "Alt+N");
  LastCmd = command("LastCmd", "Last", "Last|Go to last page", "Alt+L");
  ZoomCmd = command("ZoomCmd", "Zoom", "Zoom|Zoom In/Out", "Alt+Z");
  PrintCmd = command("PrintCmd", "Print", "Print|Print the document", "Ctrl+P");
  CloseCmd = command("CloseCmd", "Close", "Close|Close Print Preview", "Alt+C");

  auto* zoom_menu = new QMenu(this);
  zoom_menu->addAction(QStringLiteral("Whole page"), this, &TfrmPrintPreview::SetWholePage);
  zoom_menu->addAction(QStringLiteral("Page width"), this, &TfrmPrintPreview::SetPageWidth);
  for (int p : {25, 50, 100, 200, 400})
    zoom_menu->addAction(QStringLiteral("%1%").arg(p), this, [this, p] { SetScale(p); });
  if (auto* b = qobject_cast<QToolButton*>(tools->widgetForAction(ZoomCmd))) {
    b->setMenu(zoom_menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }

  SynEditPrintPreview = new QPrintPreviewWidget(&print_.Printer(), this);
  SynEditPrintPreview->setObjectName(QStringLiteral("SynEditPrintPreview"));
  layout->addWidget(SynEditPrintPreview, 1);
  connect(SynEditPrintPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { print_.PrintOn(*p); });
  connect(SynEditPrintPreview, &QPrintPreviewWidget::previewChanged, this, &TfrmPrintPreview::UpdatePagePanel);
  // Clicks on the page reach the preview's inner view.
  if (auto* view = SynEditPrintPreview->findChild<QGraphicsView*>()) {
    page_view_ = view->viewport();
    page_view_->installEventFilter(this);
  }

  auto* status = new QStatusBar(this);
  for (int i = 0; i < 2; ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    status->addWidget(StatusPanels[i], i == 0 ? 1 : 0);
  }
  layout->addWidget(status);

  connect(FirstCmd, &QAction::triggered, this, [this] {
    SynEditPrintPreview->setCurrentPage(1);
    UpdatePagePanel();
  });
  connect(PrevCmd, &QAction::triggered, this, [this] {
    SynEditPrintPreview->setCurrentPage(SynEditPrintPreview->currentPage() - 1);
    UpdatePagePanel();
  });
  connect(NextCmd, &QAction::triggered, this, [this] {
    SynEditPrintPreview->setCurrentPage(SynEditPrintPreview->currentPage() + 1);
    UpdatePagePanel();
  });
  connect(LastCmd, &QAction::triggered, this, [this] {
    SynEditPrintPreview->setCurrentPage(SynEditPrintPreview->pageCount());
    UpdatePagePanel();
  });
  connect(ZoomCmd, &QAction::triggered, this, &TfrmPrintPreview::SetWholePage);
  connect(PrintCmd, &QAction::triggered, this, [this] { print_for_user(print_, this); });
  connect(CloseCmd, &QAction::triggered, this, &QDialog::accept);
  // The first panel shows the hint of the command under the mouse.
  for (QAction* a : {FirstCmd, PrevCmd, NextCmd, LastCmd, ZoomCmd, PrintCmd, CloseCmd})
    connect(a, &QAction::hovered, this, [this, a] { StatusPanels[0]->setText("  " + a->statusTip()); });
  setWindowState(Qt::WindowMaximized);
}

void TfrmPrintPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SetPageWidth();
  SynEditPrintPreview->updatePreview();
  SynEditPrintPreview->setCurrentPage(1);
  const QString printer = QPrinterInfo::defaultPrinter().printerName();
  if (!printer.isEmpty()) set_hint(PrintCmd, "Print (" + printer + ")|Print the document on " + printer);
  UpdatePagePanel();
}

void TfrmPrintPreview::SetScale(int percent) {
  whole_page_ = false;
  scale_ = percent;
  SynEditPrintPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
  SynEditPrintPreview->setZoomFactor(percent / 100.0);
}

void TfrmPrintPreview::SetWholePage() {
  whole_page_ = true;
  SynEditPrintPreview->fitInView();
}

void TfrmPrintPreview::SetPageWidth() {
  whole_page_ = false;
  SynEditPrintPreview->fitToWidth();
  scale_ = qBound(25, int(SynEditPrintPreview->zoomFactor() * 100), 400);
}

void TfrmPrintPreview::PageClicked(bool left_button) {
  SetScale(preview_zoom_after_click(scale_, whole_page_, left_button));
}

bool TfrmPrintPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched && watched == page_view_ && event->type() == QEvent::MouseButtonPress) {
    PageClicked(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmPrintPreview::UpdatePagePanel() {
  StatusPanels[1]->setText(QStringLiteral(" Page: %1").arg(SynEditPrintPreview->currentPage()));
}
