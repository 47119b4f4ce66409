#include "search_dialogs.h"

#include "named_widgets.h"

#include "logic/search_dialog_rules.h"
#include "qt/combo_completion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStringList combo_items(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

void set_combo_items(QComboBox* c, const QStringList& items) {
  const QString text = c->currentText();
  c->clear();
  c->addItems(items);
  c->setCurrentText(text);
}

// Moves the shown text to the top of the combo box's history.
void push_combo_history(QComboBox* c) {
  const QString text = c->currentText();
  if (text.isEmpty()) return;
  QStringList items = combo_items(c);
  push_history(items, text);
  set_combo_items(c, items);
  c->setCurrentText(text);
}

// An editable text box whose drop-down list is a history kept by the dialog.
QComboBox* history_combo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  pqt::offer_completion(*c);
  return c;
}

}  // namespace

TTextSearchDialog::TTextSearchDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TextSearchDialog"));
  setWindowTitle(QStringLiteral("Search Text"));
  auto* layout = new QVBoxLayout(this);
  fields_ = new QGridLayout;
  cbSearchText = history_combo(this, "cbSearchText");
  cbSearchText->setMinimumWidth(260);
  auto* label = new QLabel(QStringLiteral("&Search for:"), this);
  label->setBuddy(cbSearchText);
  fields_->addWidget(label, 0, 0);
  fields_->addWidget(cbSearchText, 0, 1);
  layout->addLayout(fields_);

  auto* row = new QHBoxLayout;
  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* ol = new QVBoxLayout(options);
  cbSearchCaseSensitive = add_named<QCheckBox>(ol, options, "cbSearchCaseSensitive", "C&ase sensitivity");
  cbSearchWholeWords = add_named<QCheckBox>(ol, options, "cbSearchWholeWords", "&Whole words only");
  cbSearchFromCursor = add_named<QCheckBox>(ol, options, "cbSearchFromCursor", "Search from &caret");
  cbSearchSelectedOnly = add_named<QCheckBox>(ol, options, "cbSearchSelectedOnly", "&Selected text only");
  row->addWidget(options);
  auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
  direction->setObjectName(QStringLiteral("rgSearchDirection"));
  auto* dl = new QVBoxLayout(direction);
  rbForward = new QRadioButton(QStringLiteral("&Forward"), direction);
  rbBackward = new QRadioButton(QStringLiteral("&Backward"), direction);
  rbForward->setChecked(true);
  dl->addWidget(rbForward);
  dl->addWidget(rbBackward);
  dl->addStretch();
  row->addWidget(direction);
  layout->addLayout(row);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QString TTextSearchDialog::SearchText() const { return cbSearchText->currentText(); }
void TTextSearchDialog::SetSearchText(const QString& text) { cbSearchText->setCurrentText(text); }
QString TTextSearchDialog::SearchTextHistory() const {
  return history_to_text(history_result(combo_items(cbSearchText)));
}
void TTextSearchDialog::SetSearchTextHistory(const QString& history) {
  set_combo_items(cbSearchText, history_from_text(history));
}
bool TTextSearchDialog::SearchBackwards() const { return rbBackward->isChecked(); }
void TTextSearchDialog::SetSearchBackwards(bool on) { (on ? rbBackward : rbForward)->setChecked(true); }
bool TTextSearchDialog::SearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
void TTextSearchDialog::SetSearchCaseSensitive(bool on) { cbSearchCaseSensitive->setChecked(on); }
bool TTextSearchDialog::SearchFromCursor() const { return cbSearchFromCursor->isChecked(); }
void TTextSearchDialog::SetSearchFromCursor(bool on) { cbSearchFromCursor->setChecked(on); }
bool TTextSearchDialog::SearchInSelectionOnly() const { return cbSearchSelectedOnly->isChecked(); }
void TTextSearchDialog::SetSearchInSelectionOnly(bool on) { cbSearchSelectedOnly->setChecked(on); }
bool TTextSearchDialog::SearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
void TTextSearchDialog::SetSearchWholeWords(bool on) { cbSearchWholeWords->setChecked(on); }

void TTextSearchDialog::done(int result) {
  if (result == QDialog::Accepted) push_combo_history(cbSearchText);
  QDialog::done(result);
}

TTextReplaceDialog::TTextReplaceDialog(QWidget* parent) : TTextSearchDialog(parent) {
  setObjectName(QStringLiteral("TextReplaceDialog"));
  setWindowTitle(QStringLiteral("Replace text"));
  cbReplaceText = history_combo(this, "cbReplaceText");
  auto* label = new QLabel(QStringLiteral("&Replace with:"), this);
  label->setBuddy(cbReplaceText);
  fields_->addWidget(label, 1, 0);
  fields_->addWidget(cbReplaceText, 1, 1);
  // Made after the search dialog's controls, it would come last: Tab goes from the text to
  // search for to the replacement, then on to the options.
  QWidget::setTabOrder(cbSearchText, cbReplaceText);
  QWidget::setTabOrder(cbReplaceText, cbSearchCaseSensitive);
}

QString TTextReplaceDialog::ReplaceText() const { return cbReplaceText->currentText(); }
void TTextReplaceDialog::SetReplaceText(const QString& text) { cbReplaceText->setCurrentText(text); }
QString TTextReplaceDialog::ReplaceTextHistory() const {
  return history_to_text(history_result(combo_items(cbReplaceText)));
}
void TTextReplaceDialog::SetReplaceTextHistory(const QString& history) {
  set_combo_items(cbReplaceText, history_from_text(history));
}

void TTextReplaceDialog::done(int result) {
  if (result == QDialog::Accepted) push_combo_history(cbReplaceText);
  TTextSearchDialog::done(result);
}

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConfirmReplaceDialog"));
  setWindowTitle(QStringLiteral("Confirm replace"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  top->addWidget(icon);
  lblConfirmation = new QLabel(this);
  lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
  lblConfirmation->setWordWrap(true);
  top->addWidget(lblConfirmation, 1);
  layout->addLayout(top);
  auto* row = new QHBoxLayout;
  const auto button = [&](const char* name, const char* caption, int answer) {
    auto* b = add_named<QPushButton>(row, this, name, caption);
    connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
    return b;
  };
  btnReplace = button("btnReplace", "&Yes", Yes);
  btnSkip = button("btnSkip", "&No", No);
  btnCancel = button("btnCancel", "Cancel", Cancel);
  btnReplaceAll = button("btnReplaceAll", "Yes to &all", YesToAll);
  btnReplace->setDefault(true);
  layout->addLayout(row);
  resize(340, 110);
}

void TConfirmReplaceDialog::PrepareShow(const QRect& editor_rect, int x, int y1, int y2, const QString& found) {
  lblConfirmation->setText(confirm_replace_text(found));
  editor_rect_ = editor_rect;
  caret_x_ = x;
  caret_top_ = y1;
  caret_bottom_ = y2;
  placed_frame_ = {};
  if (isVisible()) Place();
}

void TConfirmReplaceDialog::Place() {
  // The whole window, title bar included, stays off the found text.
  placed_frame_ = frameGeometry().size();
  move(confirm_dialog_position(editor_rect_, caret_x_, caret_top_, caret_bottom_, placed_frame_));
}

bool TConfirmReplaceDialog::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      // The frame arrives from the window manager after the show.
      if (isVisible() && frameGeometry().size() != placed_frame_) Place();
      break;
    default: break;
  }
  return handled;
}
