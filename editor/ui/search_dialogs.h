#pragma once
// The search, replace and replace-confirmation dialogs. They only collect and
// hand back values; the document runs the search.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TTextSearchDialog : public QDialog {
  Q_OBJECT
public:
  explicit TTextSearchDialog(QWidget* parent);

  QString SearchText() const;
  void SetSearchText(const QString& text);
  // One entry a line, CR LF between; the getter gives at most ten.
  QString SearchTextHistory() const;
  void SetSearchTextHistory(const QString& history);
  bool SearchBackwards() const;
  void SetSearchBackwards(bool on);
  bool SearchCaseSensitive() const;
  void SetSearchCaseSensitive(bool on);
  bool SearchFromCursor() const;
  void SetSearchFromCursor(bool on);
  bool SearchInSelectionOnly() const;
  void SetSearchInSelectionOnly(bool on);
  bool SearchWholeWords() const;
  void SetSearchWholeWords(bool on);

  void done(int result) override;

  QComboBox* cbSearchText;
  QCheckBox* cbSearchCaseSensitive;
  QCheckBox* cbSearchWholeWords;
  QCheckBox* cbSearchFromCursor;
  QCheckBox* cbSearchSelectedOnly;
  QRadioButton* rbForward;
  QRadioButton* rbBackward;

protected:
  // The row for the replace text sits under the search text.
  class QGridLayout* fields_;
};

class TTextReplaceDialog : public TTextSearchDialog {
  Q_OBJECT
public:
  explicit TTextReplaceDialog(QWidget* parent);
  QString ReplaceText() const;
  void SetReplaceText(const QString& text);
  QString ReplaceTextHistory() const;
  void SetReplaceTextHistory(const QString& history);
  void done(int result) override;

  QComboBox* cbReplaceText;
};

class TConfirmReplaceDialog : public QDialog {
  Q_OBJECT
public:
  enum TAnswer { Yes = 100, No, Cancel, YesToAll };
  explicit TConfirmReplaceDialog(QWidget* parent);
  // Text and placement next to the found text (screen coordinates). The
  // place is taken once shown, when the dialog's own size and its window
  // frame are known, and again whenever the frame changes.
  void PrepareShow(const QRect& editor_rect, int x, int y1, int y2, const QString& found);
  QLabel* lblConfirmation;
  QPushButton* btnReplace;
  QPushButton* btnSkip;
  QPushButton* btnCancel;
  QPushButton* btnReplaceAll;

protected:
  bool event(QEvent* e) override;

private:
  void Place();
  QRect editor_rect_;
  int caret_x_ = 0, caret_top_ = 0, caret_bottom_ = 0;
  QSize placed_frame_;
};
