#pragma once
// The print preview window around a document's print component.

#include <QDialog>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QToolButton;
class TSynEditPrint;

class TfrmPrintPreview : public QDialog {
  Q_OBJECT
public:
  TfrmPrintPreview(QWidget* parent, TSynEditPrint& print);

  QPrintPreviewWidget* SynEditPrintPreview;
  QAction* FirstCmd;
  QAction* PrevCmd;
  QAction* NextCmd;
  QAction* LastCmd;
  QAction* ZoomCmd;
  QAction* PrintCmd;
  QAction* CloseCmd;
  QLabel* StatusPanels[2];

  // Current scale in per cent; whole page and page width are modes.
  int Scale() const { return scale_; }
  bool WholePage() const { return whole_page_; }
  void SetScale(int percent);
  void SetWholePage();
  void SetPageWidth();
  // A click on the page (left button or another one).
  void PageClicked(bool left_button);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void UpdatePagePanel();
  TSynEditPrint& print_;
  QObject* page_view_ = nullptr;
  int scale_ = 100;
  bool whole_page_ = false;
};
