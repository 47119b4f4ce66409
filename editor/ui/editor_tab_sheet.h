#pragma once
// A page of the main window's page control holding one document window. Its
// hint is the document's full file name, the identity the main window looks
// documents up by (also the tab's hint text); its highlight marks the main
// JAL file, with a dot before its name.

#include <QString>
#include <QWidget>

class QTabWidget;

class TEditorTabSheet : public QWidget {
  Q_OBJECT
public:
  // Puts the new sheet on the page control, which owns it.
  explicit TEditorTabSheet(QTabWidget* page_control);

  QTabWidget* PageControl() const { return page_control_; }
  int PageIndex() const;

  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  void SetCaption(const QString& caption);
  QString Caption() const;
  bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool highlighted);

public slots:
  // WM_TABSHEET_RELEASE: frees the sheet and the document window it owns.
  void Release();

private:
  // The tab's colour, mark and hint text from the highlight and the hint.
  void ShowMark();
  QTabWidget* page_control_;
  QString hint_;
  bool highlighted_ = false;
};
