#include "editor_prefs_dialog.h"

#include "commands_module.h"
#include "dialog_exec.h"
#include "document_options.h"
#include "edit_app_intfs.h"
#include "editor_form.h"
#include "jal_lexer.h"
#include "main_window.h"

#include "qt/combo_completion.h"
#include "qt/qt_colour.h"
#include "logic/file_association.h"
#include "logic/form_storage.h"
#include "logic/line_utils.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "qt/message_box.h"

#include <Qsci/qsciscintilla.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString& S() { return prefs_keys::section; }

QString key(const char* control, const char* property) {
  return TFormStorage::PropertyKey(QString::fromLatin1(control), QString::fromLatin1(property));
}

const char* const sample_text =
    "-- JAL sample: every kind of token\n"
    "include jlib\n"
    "pragma target clock 20_000_000\n"
    "const byte limit = 0x23\n"
    "var byte count = 123\n"
    "procedure show(byte in x) is\n"
    "   serial = \"H\"\n"
    "   if x > limit then count = high end if\n"
    "end procedure\n";

// Asks for a text; false when cancelled.
bool ask_text(QWidget* parent, const QString& caption, const QString& prompt, QString& value) {
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer(prompt);
    if (!a.confirmed) return false;
    value = a.text;
    return true;
  }
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = answer;
  return ok;
}

// Draws the word to replace at the left and the replacement from the middle.
class Tauto_correct_delegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const TAutoCorrectItem item = split_auto_correct_item(index.data().toString());
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    const QRect r = option.rect.adjusted(2, 0, -2, 0);
    painter->drawText(QRect(r.left(), r.top(), r.width() / 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, item.Word);
    painter->drawText(QRect(r.left() + r.width() / 2, r.top(), r.width() / 2, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, item.Replacement);
  }
};

}  // namespace

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
  setMinimumWidth(80);
  connect(this, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(pqt::to_qcolor(value_), this);
    if (!c.isValid()) return;
    SetColorValue(pqt::from_qcolor(c));
    emit ColorChanged();
  });
  SetColorValue(0);
}

void TColorButton::SetColorValue(int value) {
  value_ = value;
  setStyleSheet(QStringLiteral("background-color: %1;").arg(pqt::to_qcolor(value).name()));
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new QGroupBox(caption, this);
  outer->addWidget(box);
  auto* layout = new QVBoxLayout(box);
  group_ = new QButtonGroup(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box);
    group_->addButton(b, i);
    layout->addWidget(b);
  }
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

int TRadioGroup::Count() const { return int(group_->buttons().size()); }

void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
  else if (QAbstractButton* c = group_->checkedButton()) {
    group_->setExclusive(false);
    c->setChecked(false);
    group_->setExclusive(true);
  }
}

TfrmEditorPrefs::TfrmEditorPrefs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditorPrefs"));
  setWindowTitle(QStringLiteral("Editor Settings"));
  SynJALSyn = new TSynJALSyn(this);
  SynJALSyn->setObjectName(QStringLiteral("SynJALSyn"));
  Preview.TabWidth = 2;
  Preview.SmartTabs = true;

  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl, 1);
  BuildGeneralPage();
  BuildHighlighterPage();
  BuildBackupPage();
  BuildAutoCorrectPage();
  BuildCompletionPage();

  SynEditPrev = new QsciScintilla(this);
  SynEditPrev->setObjectName(QStringLiteral("SynEditPrev"));
  SynEditPrev->setUtf8(true);
  SynEditPrev->setLexer(new TJALLexer(*SynJALSyn, SynEditPrev));
  SynEditPrev->setText(QString::fromLatin1(sample_text));
  SynEditPrev->setMinimumHeight(170);
  layout->addWidget(SynEditPrev);

  auto* buttons = new QHBoxLayout;
  btnDefault = new QPushButton(QStringLiteral("&Default"), this);
  btnDefault->setObjectName(QStringLiteral("btnDefault"));
  buttons->addWidget(btnDefault);
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TfrmEditorPrefs::OkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnDefault, &QPushButton::clicked, this, [this] {
    SynJALSyn->set_attributes(TSynJALSyn::DefaultAttributes());
    const int item = current_item_;
    current_item_ = -1;
    ChooseItem(item < 0 ? 0 : item);
  });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1) ChooseItem(cmboItems->currentIndex() < 0 ? 0 : cmboItems->currentIndex());
  });
  ApplyViewOptions(*SynEditPrev, Preview);
}

void TfrmEditorPrefs::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const auto check = [&](QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    connect(c, &QCheckBox::toggled, this, &TfrmEditorPrefs::GeneralChanged);
    return c;
  };
  const auto spin = [&](QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    connect(s, &QSpinBox::valueChanged, this, &TfrmEditorPrefs::GeneralChanged);
    return s;
  };
  cbAssociateJAL = check(page, "cbAssociateJAL", "Associate .JAL files with Quillbay");
  cbQuillbayfromRun = check(page, "cbQuillbayfromRun", "Start Quillbay from Run by typing Quillbay ");
  cbLeftGutterVisible = check(page, "cbLeftGutterVisible", "Left Gutter Visible");
  gbLeftGutter = new QGroupBox(QStringLiteral("Left Gutter "), page);
  auto* g = new QFormLayout(gbLeftGutter);
  cmboGtrColor = new TColorButton(gbLeftGutter);
  cmboGtrColor->setObjectName(QStringLiteral("cmboGtrColor"));
  connect(cmboGtrColor, &TColorButton::ColorChanged, this, &TfrmEditorPrefs::GeneralChanged);
  g->addRow(QStringLiteral("Gutter Color"), cmboGtrColor);
  cbGutterAutoSize = check(gbLeftGutter, "cbGutterAutoSize", "Auto Size");
  cbGutterLeadingZeros = check(gbLeftGutter, "cbGutterLeadingZeros", "Leading Zeros");
  cbGutterZeroStart = check(gbLeftGutter, "cbGutterZeroStart", "Zero Start");
  g->addRow(cbGutterAutoSize);
  g->addRow(cbGutterLeadingZeros);
  g->addRow(cbGutterZeroStart);
  seGutterDigits = spin(gbLeftGutter, "seGutterDigits", 1, 12);
  seGutterLeftOffset = spin(gbLeftGutter, "seGutterLeftOffset", 0, 100);
  seGutterRightOffset = spin(gbLeftGutter, "seGutterRightOffset", 0, 100);
  seGutterWidth = spin(gbLeftGutter, "seGutterWidth", 0, 300);
  g->addRow(QStringLiteral("Digit Count"), seGutterDigits);
  g->addRow(QStringLiteral("Left Offset"), seGutterLeftOffset);
  g->addRow(QStringLiteral("Right Offset"), seGutterRightOffset);
  g->addRow(QStringLiteral("Width"), seGutterWidth);

  auto* edge = new QGroupBox(QStringLiteral("Right Edge"), page);
  auto* e = new QFormLayout(edge);
  cbRightMargin = check(edge, "cbRightMargin", "Show Right Edge");
  seRtMargin = spin(edge, "seRtMargin", 1, 1000);
  cmboRtMargin = new TColorButton(edge);
  cmboRtMargin->setObjectName(QStringLiteral("cmboRtMargin"));
  connect(cmboRtMargin, &TColorButton::ColorChanged, this, &TfrmEditorPrefs::GeneralChanged);
  e->addRow(cbRightMargin);
  e->addRow(QStringLiteral("Position"), seRtMargin);
  e->addRow(QStringLiteral("Right Margin Color"), cmboRtMargin);
  seTabWidth = spin(edge, "seTabWidth", 1, 64);
  cbSmarttab = check(edge, "cbSmarttab", "Smart Tabs");
  cbAutoIndent = check(edge, "cbAutoIndent", "Auto Indent Lines");
  e->addRow(QStringLiteral("Tab Width"), seTabWidth);
  e->addRow(cbSmarttab);
  e->addRow(cbAutoIndent);
  seFontSize = new QLineEdit(edge);
  seFontSize->setObjectName(QStringLiteral("seFontSize"));
  connect(seFontSize, &QLineEdit::textChanged, this, &TfrmEditorPrefs::GeneralChanged);
  cmboFont = new QFontComboBox(edge);
  cmboFont->setObjectName(QStringLiteral("cmboFont"));
  cmboFont->setEditable(true);
  pqt::offer_completion(*cmboFont);
  connect(cmboFont, &QFontComboBox::currentTextChanged, this, &TfrmEditorPrefs::GeneralChanged);
  e->addRow(QStringLiteral("Font Size"), seFontSize);
  e->addRow(QStringLiteral("Font Name"), cmboFont);

  rgMRU = new TRadioGroup(QStringLiteral("Open Most Recently Used  on appliction start"),
                          {QStringLiteral("Do not open any file "), QStringLiteral("Open All Recently used Files "),
                           QStringLiteral("Open only last Main JAL File ")},
                          page);
  rgMRU->setObjectName(QStringLiteral("rgMRU"));
  rgExpCollapse = new TRadioGroup(QStringLiteral("On Code Explorer Refresh "),
                                  {QStringLiteral("Collapse"), QStringLiteral("Expand"), QStringLiteral("Ignore")},
                                  page);
  rgExpCollapse->setObjectName(QStringLiteral("rgExpCollapse"));

  grid->addWidget(cbLeftGutterVisible, 0, 0);
  grid->addWidget(gbLeftGutter, 1, 0, 3, 1);
  grid->addWidget(edge, 0, 1, 4, 1);
  grid->addWidget(rgMRU, 0, 2);
  grid->addWidget(rgExpCollapse, 1, 2);
  grid->addWidget(cbAssociateJAL, 2, 2);
  grid->addWidget(cbQuillbayfromRun, 3, 2);
  PageControl->addTab(page, QStringLiteral("General"));
}

void TfrmEditorPrefs::BuildHighlighterPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cmboItems = new QComboBox(page);
  cmboItems->setObjectName(QStringLiteral("cmboItems"));
  cmboItems->addItems({"Comment", "Identifier", "KeyWord (Reserved)", "PreProcessor", "Space", "String(Field)",
                       "Symbol", "Number", "Command", "Constant"});
  cmboItems->setCurrentIndex(-1);
  connect(cmboItems, &QComboBox::currentIndexChanged, this, &TfrmEditorPrefs::ChooseItem);
  lblItemProp = new QLabel(QStringLiteral("Item Properties"), page);
  lblItemProp->setObjectName(QStringLiteral("lblItemProp"));
  mValues = new QPlainTextEdit(page);
  mValues->setObjectName(QStringLiteral("mValues"));
  mValues->installEventFilter(this);
  const auto check = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), page);
    c->setObjectName(QString::fromLatin1(name));
    connect(c, &QCheckBox::clicked, this, &TfrmEditorPrefs::StyleOrColourChanged);
    return c;
  };
  cbBold = check("cbBold", "Bold");
  cbItalic = check("cbItalic", "Italic");
  cbUnderline = check("cbUnderline", "Underline");
  cbStrikeout = check("cbStrikeout", "Strikeout");
  cmboForeGround = new TColorButton(page);
  cmboForeGround->setObjectName(QStringLiteral("cmboForeGround"));
  cmboBackGround = new TColorButton(page);
  cmboBackGround->setObjectName(QStringLiteral("cmboBackGround"));
  connect(cmboForeGround, &TColorButton::ColorChanged, this, &TfrmEditorPrefs::StyleOrColourChanged);
  connect(cmboBackGround, &TColorButton::ColorChanged, this, &TfrmEditorPrefs::StyleOrColourChanged);
  grid->addWidget(cmboItems, 0, 0);
  grid->addWidget(lblItemProp, 1, 0);
  grid->addWidget(mValues, 2, 0, 6, 1);
  grid->addWidget(cbBold, 0, 1);
  grid->addWidget(cbItalic, 1, 1);
  grid->addWidget(cbUnderline, 2, 1);
  grid->addWidget(cbStrikeout, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("ForeGround Color"), page), 4, 1);
  grid->addWidget(cmboForeGround, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("Background Color"), page), 6, 1);
  grid->addWidget(cmboBackGround, 7, 1);
  PageControl->addTab(page, QStringLiteral("Highlighter"));
}

void TfrmEditorPrefs::BuildBackupPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  rgBackup = new TRadioGroup(QStringLiteral("Backup files on Save"),
                             {QStringLiteral("No Backup"), QStringLiteral("Replace extensions with .bak.jal"),
                              QStringLiteral("Append .bak.jal to existing filename"),
                              QStringLiteral(
                                  "Date Time stamp + Filename   (DateTime Format                                )"),
                              QStringLiteral("Backup Project To Zip File (Not implemented fully)")},
                             page);
  rgBackup->setObjectName(QStringLiteral("rgBackup"));
  edtFormat = new QLineEdit(page);
  edtFormat->setObjectName(QStringLiteral("edtFormat"));
  rgDefaultBackupFolder = new TRadioGroup(QStringLiteral("Default Backup Folder"),
                                          {QStringLiteral("Backup folder inside the file's folder"),
                                           QStringLiteral("Location ")},
                                          page);
  rgDefaultBackupFolder->setObjectName(QStringLiteral("rgDefaultBackupFolder"));
  deBackup = new QLineEdit(page);
  deBackup->setObjectName(QStringLiteral("deBackup"));
  layout->addWidget(rgBackup);
  layout->addWidget(edtFormat);
  layout->addWidget(
      new QLabel(QStringLiteral("Do not use \"/\" or other characters that a file name cannot hold in the format."),
                 page));
  layout->addWidget(rgDefaultBackupFolder);
  layout->addWidget(deBackup);
  layout->addStretch();
  PageControl->addTab(page, QStringLiteral("BackUp"));
}

void TfrmEditorPrefs::BuildAutoCorrectPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  lbxItems = new QListWidget(page);
  lbxItems->setObjectName(QStringLiteral("lbxItems"));
  lbxItems->setItemDelegate(new Tauto_correct_delegate(lbxItems));
  grid->addWidget(lbxItems, 0, 0, 6, 1);
  const auto button = [&](const char* name, const char* caption, const char* hint, int row) {
    auto* b = new QPushButton(QString::fromLatin1(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    if (*hint) b->setToolTip(QString::fromLatin1(hint));
    grid->addWidget(b, row, 1);
    return b;
  };
  btnAdd = button("btnAdd", "Add", "Adds a new item to the auto-correction list.", 0);
  btnEdit = button("btnEdit", "&Edit", "", 1);
  btnDelete = button("btnDelete", "Delete", "", 2);
  btnClear = button("btnClear", "Clear", "Clears the entire list.", 3);
  connect(btnAdd, &QPushButton::clicked, this, &TfrmEditorPrefs::AddItem);
  connect(btnEdit, &QPushButton::clicked, this, &TfrmEditorPrefs::EditItem);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmEditorPrefs::DeleteItem);
  connect(btnClear, &QPushButton::clicked, this, &TfrmEditorPrefs::ClearItems);
  connect(lbxItems, &QListWidget::currentRowChanged, this, [this](int row) {
    btnEdit->setEnabled(row >= 0);
    btnDelete->setEnabled(row >= 0);
  });
  const auto check = [&](const char* name, const char* caption, int row) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), page);
    c->setObjectName(QString::fromLatin1(name));
    grid->addWidget(c, 6 + row, 0, 1, 2);
    return c;
  };
  cbAutoCorrect = check("cbAutoCorrect", "Enable Auto Correct", 0);
  cbBeepOnAutoCorrect = check("cbBeepOnAutoCorrect", "Beep on Auto Correct", 1);
  cbIgnoreCase = check("cbIgnoreCase", "Ignore Case", 2);
  cbMaintainCase = check("cbMaintainCase", "Maintain Case", 3);
  cbpromptOnAutoCorrect = check("cbpromptOnAutoCorrect", "Prompt on Auto Correct", 4);
  PageControl->addTab(page, QStringLiteral("Auto Correct"));
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::BuildCompletionPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  cbCodeCompletion = new QCheckBox(QStringLiteral("Enable Code Completion"), page);
  cbCodeCompletion->setObjectName(QStringLiteral("cbCodeCompletion"));
  cbGetProcs = new QCheckBox(QStringLiteral("Get Procedure,function and constant names from open file (experimental)"),
                             page);
  cbGetProcs->setObjectName(QStringLiteral("cbGetProcs"));
  mCodeCompletion = new QPlainTextEdit(page);
  mCodeCompletion->setObjectName(QStringLiteral("mCodeCompletion"));
  layout->addWidget(cbCodeCompletion);
  layout->addWidget(cbGetProcs);
  layout->addWidget(mCodeCompletion, 1);
  PageControl->addTab(page, QStringLiteral("Code Completion"));
}

void TfrmEditorPrefs::GeneralChanged() {
  if (restoring_) return;
  gbLeftGutter->setEnabled(cbLeftGutterVisible->isChecked());
  TGutterOptions& g = Preview.Gutter;
  g.Visible = cbLeftGutterVisible->isChecked();
  g.Color = cmboGtrColor->ColorValue();
  g.AutoSize = cbGutterAutoSize->isChecked();
  g.LeadingZeros = cbGutterLeadingZeros->isChecked();
  g.ZeroStart = cbGutterZeroStart->isChecked();
  g.DigitCount = seGutterDigits->value();
  g.LeftOffset = seGutterLeftOffset->value();
  g.RightOffset = seGutterRightOffset->value();
  g.Width = seGutterWidth->value();
  Preview.RightEdge = cbRightMargin->isChecked() ? seRtMargin->value() : 0;
  Preview.RightEdgeColor = cmboRtMargin->ColorValue();
  Preview.SmartTabs = cbSmarttab->isChecked();
  Preview.AutoIndent = cbAutoIndent->isChecked();
  Preview.TabWidth = seTabWidth->value();
  bool ok = false;
  const int size = seFontSize->text().trimmed().toInt(&ok);
  Preview.FontSize = ok && size > 0 ? size : 11;
  Preview.FontName = cmboFont->currentText();
  ApplyViewOptions(*SynEditPrev, Preview);
}

TSynHighlighterAttributes* TfrmEditorPrefs::ItemAttribute(int item) {
  static constexpr TJALAttribute map[] = {atComment, atIdentifier, atKey,    atPreprocessor, atSpace,
                                          atField,   atSymbol,     atNumber, atCommand,      atConstant};
  if (item < 0 || item >= int(std::size(map))) return nullptr;
  return &SynJALSyn->attribute(map[item]);
}

void TfrmEditorPrefs::ChooseItem(int index) {
  if (index < 0) return;
  if (cmboItems->currentIndex() != index) {
    const QSignalBlocker b(cmboItems);
    cmboItems->setCurrentIndex(index);
  }
  if (index != current_item_ && current_item_ >= 0) UpdatemValues(current_item_);
  current_item_ = index;
  lblItemProp->setText(QStringLiteral("Item Properties"));
  mValues->clear();
  switch (index) {
    case 0: mValues->setPlainText(QStringLiteral("-- comment")); break;
    case 1: mValues->setPlainText(QStringLiteral("identifier")); break;
    case 2:
      mValues->setPlainText(SynJALSyn->KeyWords().join('\n'));
      lblItemProp->setText(QStringLiteral("Item Properties             Keywords"));
      break;
    case 3: mValues->setPlainText(QStringLiteral("pragma")); break;
    case 4: break;
    case 5: mValues->setPlainText(QStringLiteral("A = \"H\"")); break;
    case 6: mValues->setPlainText(QStringLiteral("=,(,),>").split(',').join('\n')); break;
    case 7: mValues->setPlainText(QStringLiteral("0x23,123").split(',').join('\n')); break;
    case 8:
      mValues->setPlainText(SynJALSyn->Commands().join('\n'));
      lblItemProp->setText(QStringLiteral("Item Properties             Commands"));
      break;
    case 9:
      mValues->setPlainText(SynJALSyn->Constants().join('\n'));
      lblItemProp->setText(QStringLiteral("Item Properties             Constants"));
      break;
  }
  const TSynHighlighterAttributes* a = ItemAttribute(index);
  if (!a) return;
  for (auto [box, bit] : {std::pair{cbBold, fsBold}, std::pair{cbItalic, fsItalic}, std::pair{cbUnderline, fsUnderline},
                          std::pair{cbStrikeout, fsStrikeOut}}) {
    const QSignalBlocker b(box);
    box->setChecked(a->Style & bit);
  }
  cmboBackGround->SetColorValue(a->Background == clNone ? clWhite : a->Background);
  cmboForeGround->SetColorValue(a->Foreground == clNone ? clBlack : a->Foreground);
}

void TfrmEditorPrefs::UpdatemValues(int item) {
  QStringList lines = mValues->toPlainText().split('\n');
  QStringList kept;
  for (const QString& l : lines)
    if (!trim_blanks(l).isEmpty()) kept << trim_blanks(l);
  if (kept.isEmpty()) return;
  if (item == 2) SynJALSyn->SetKeyWords(kept);
  else if (item == 8) SynJALSyn->SetCommands(kept);
  else if (item == 9) SynJALSyn->SetConstants(kept);
}

void TfrmEditorPrefs::StyleOrColourChanged() {
  TSynHighlighterAttributes* a = ItemAttribute(current_item_);
  if (!a) return;
  a->Style = (cbBold->isChecked() ? fsBold : 0) | (cbItalic->isChecked() ? fsItalic : 0) |
             (cbUnderline->isChecked() ? fsUnderline : 0) | (cbStrikeout->isChecked() ? fsStrikeOut : 0);
  a->Background = cmboBackGround->ColorValue();
  a->Foreground = cmboForeGround->ColorValue();
  SynJALSyn->attributes_changed();
}

bool TfrmEditorPrefs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mValues && event->type() == QEvent::FocusOut) UpdatemValues(current_item_);
  return QDialog::eventFilter(watched, event);
}

void TfrmEditorPrefs::ShowAutoCorrectList() {
  const int row = lbxItems->currentRow();
  lbxItems->clear();
  lbxItems->addItems(AutoCorrectItems);
  if (row >= 0 && row < lbxItems->count()) lbxItems->setCurrentRow(row);
  btnEdit->setEnabled(lbxItems->currentRow() >= 0);
  btnDelete->setEnabled(lbxItems->currentRow() >= 0);
}

void TfrmEditorPrefs::AddItem() {
  QString word, replacement;
  if (!ask_text(this, QStringLiteral("Add..."), QStringLiteral("Replace:"), word)) return;
  if (!ask_text(this, QStringLiteral("Add..."), QStringLiteral("With:"), replacement)) return;
  if (word.isEmpty() || replacement.isEmpty()) return;
  AutoCorrectItems << auto_correct_item_text(word, replacement);
  ShowAutoCorrectList();
}

int TfrmEditorPrefs::SelectedItemOrComplain() {
  const int row = lbxItems->currentRow();
  if (row >= 0 && row < AutoCorrectItems.size()) return row;
  pqt::message_box(this, QStringLiteral("Error"),
                   QStringLiteral("Please select an item before executing this command!"), QMessageBox::Critical,
                   QMessageBox::Ok, QMessageBox::Ok);
  return -1;
}

void TfrmEditorPrefs::EditItem() {
  const int row = SelectedItemOrComplain();
  if (row < 0) return;
  const TAutoCorrectItem item = split_auto_correct_item(AutoCorrectItems[row]);
  QString word = item.Word, replacement = item.Replacement;
  if (!ask_text(this, QStringLiteral("Edit..."), QStringLiteral("Replace:"), word)) return;
  if (!ask_text(this, QStringLiteral("Edit..."), QStringLiteral("With:"), replacement)) return;
  AutoCorrectItems[row] = auto_correct_item_text(word, replacement);
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::DeleteItem() {
  const int row = SelectedItemOrComplain();
  if (row < 0) return;
  AutoCorrectItems.removeAt(row);
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::ClearItems() {
  if (pqt::message_box(this, QStringLiteral("Confirmation"),
                       QStringLiteral("Are you sure you want to clear the entire list?"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  AutoCorrectItems.clear();
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::RestoreStoredProperties() {
  restoring_ = true;
  const base::Tini_document ini = base::Tini_file(settings_file_path().toStdString()).load();
  const auto b = [&](const char* control, bool def) { return read_form_bool(ini, S(), key(control, "Checked"), def); };
  const auto i = [&](const char* control, const char* prop, int def) {
    return read_form_integer(ini, S(), key(control, prop), def);
  };
  const auto t = [&](const char* control, const char* prop, const QString& def) {
    return read_form_string(ini, S(), key(control, prop), def);
  };
  // A stored choice that names no item (a hand-edited file) is the default,
  // rather than no choice at all, which OK would then store.
  const auto choice = [&](TRadioGroup* g, const char* control, int def) {
    const int v = i(control, "ItemIndex", def);
    g->SetItemIndex(v >= 0 && v < g->Count() ? v : def);
  };
  cbAssociateJAL->setChecked(b("cbAssociateJAL", true));
  cbQuillbayfromRun->setChecked(b("cbQuillbayfromRun", true));
  cbLeftGutterVisible->setChecked(b("cbLeftGutterVisible", true));
  cmboGtrColor->SetColorValue(i("cmboGtrColor", "ColorValue", clSilver));
  cbRightMargin->setChecked(b("cbRightMargin", true));
  seRtMargin->setValue(i("seRtMargin", "Value", 80));
  cmboRtMargin->SetColorValue(i("cmboRtMargin", "ColorValue", clSilver));
  seTabWidth->setValue(i("seTabWidth", "Value", 2));
  cbSmarttab->setChecked(b("cbSmarttab", true));
  cbAutoIndent->setChecked(b("cbAutoIndent", true));
  choice(rgMRU, "rgMRU", 2);
  choice(rgExpCollapse, "rgExpCollapse", 0);
  seFontSize->setText(QString::number(i("seFontSize", "Value", 11)));
  cmboFont->setCurrentText(t("cmboFont", "FontName", QStringLiteral("Courier New")));
  choice(rgBackup, "rgBackup", 0);
  choice(rgDefaultBackupFolder, "rgDefaultBackupFolder", 0);
  deBackup->setText(t("deBackup", "Text", QDir::homePath() + QStringLiteral("/jal/backup")));
  edtFormat->setText(t("edtFormat", "Text", QStringLiteral("mmmdd-hhnn_")));
  cbAutoCorrect->setChecked(b("cbAutoCorrect", false));
  cbBeepOnAutoCorrect->setChecked(b("cbBeepOnAutoCorrect", true));
  cbIgnoreCase->setChecked(b("cbIgnoreCase", true));
  cbMaintainCase->setChecked(b("cbMaintainCase", false));
  cbpromptOnAutoCorrect->setChecked(b("cbpromptOnAutoCorrect", true));
  cbCodeCompletion->setChecked(b("cbCodeCompletion", true));
  cbGetProcs->setChecked(b("cbGetProcs", true));
  // The preview's own properties, then the controls show them.
  Preview = read_preview_options(ini, Preview);
  const TGutterOptions& g = Preview.Gutter;
  cbGutterAutoSize->setChecked(g.AutoSize);
  cbGutterLeadingZeros->setChecked(g.LeadingZeros);
  cbGutterZeroStart->setChecked(g.ZeroStart);
  seGutterDigits->setValue(g.DigitCount);
  seGutterLeftOffset->setValue(g.LeftOffset);
  seGutterRightOffset->setValue(g.RightOffset);
  seGutterWidth->setValue(g.Width);
  restoring_ = false;
  GeneralChanged();

  // The restore step: completion memo, auto-correct list and flags.
  if (const auto list = read_completion_list(data_file_path(completion_file_name())))
    mCodeCompletion->setPlainText(list->join('\n'));
  const QString ac = data_file_path(auto_correct_file_name());
  AutoCorrectItems = read_auto_correct_list(ac);
  const TAutoCorrectFlags f = read_auto_correct_flags(ac, true);
  cbAutoCorrect->setChecked(f.Enabled);
  cbBeepOnAutoCorrect->setChecked(f.Beep);
  cbIgnoreCase->setChecked(f.IgnoreCase);
  cbMaintainCase->setChecked(f.MaintainCase);
  cbpromptOnAutoCorrect->setChecked(f.Prompt);
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::SaveSettings() {
  if (current_item_ >= 0) UpdatemValues(current_item_);
  const QString ac = writable_file_path(auto_correct_file_name());
  write_auto_correct_list(ac, AutoCorrectItems);
  write_auto_correct_flags(ac, {cbAutoCorrect->isChecked(), cbBeepOnAutoCorrect->isChecked(), cbIgnoreCase->isChecked(),
                                cbMaintainCase->isChecked(), cbpromptOnAutoCorrect->isChecked()});
  write_completion_list(writable_file_path(completion_file_name()), mCodeCompletion->toPlainText().split('\n'));

  TFormStorage(settings_file_path()).update([&](base::Tini_document& ini) {
    const auto b = [&](const char* control, const QCheckBox* c) {
      write_form_bool(ini, S(), key(control, "Checked"), c->isChecked());
    };
    const auto i = [&](const char* control, const char* prop, int v) {
      write_form_integer(ini, S(), key(control, prop), v);
    };
    const auto t = [&](const char* control, const char* prop, const QString& v) {
      write_form_string(ini, S(), key(control, prop), v);
    };
    b("cbAssociateJAL", cbAssociateJAL);
    b("cbQuillbayfromRun", cbQuillbayfromRun);
    b("cbLeftGutterVisible", cbLeftGutterVisible);
    i("cmboGtrColor", "ColorValue", cmboGtrColor->ColorValue());
    b("cbRightMargin", cbRightMargin);
    i("seRtMargin", "Value", seRtMargin->value());
    i("cmboRtMargin", "ColorValue", cmboRtMargin->ColorValue());
    i("seTabWidth", "Value", seTabWidth->value());
    b("cbSmarttab", cbSmarttab);
    b("cbAutoIndent", cbAutoIndent);
    i("rgMRU", "ItemIndex", rgMRU->ItemIndex());
    i("rgExpCollapse", "ItemIndex", rgExpCollapse->ItemIndex());
    i("seFontSize", "Value", Preview.FontSize);
    t("cmboFont", "FontName", cmboFont->currentText());
    b("cbBold", cbBold);
    b("cbItalic", cbItalic);
    b("cbUnderline", cbUnderline);
    b("cbStrikeout", cbStrikeout);
    i("cmboForeGround", "ColorValue", cmboForeGround->ColorValue());
    i("cmboBackGround", "Color", cmboBackGround->ColorValue());
    i("rgBackup", "ItemIndex", rgBackup->ItemIndex());
    i("rgDefaultBackupFolder", "ItemIndex", rgDefaultBackupFolder->ItemIndex());
    t("deBackup", "Text", deBackup->text());
    t("edtFormat", "Text", edtFormat->text());
    b("cbAutoCorrect", cbAutoCorrect);
    b("cbBeepOnAutoCorrect", cbBeepOnAutoCorrect);
    b("cbIgnoreCase", cbIgnoreCase);
    b("cbMaintainCase", cbMaintainCase);
    b("cbpromptOnAutoCorrect", cbpromptOnAutoCorrect);
    b("cbCodeCompletion", cbCodeCompletion);
    b("cbGetProcs", cbGetProcs);
    TEditorViewOptions stored = Preview;
    stored.RightEdge = seRtMargin->value();  // the position is kept even while the edge is hidden
    write_view_options(ini, stored);
    write_form_integer(ini, S(), QStringLiteral("FormVersion"), 0);
  });
}

void TfrmEditorPrefs::OkClicked() {
  // A registration that fails is reported; the settings are saved all the same.
  try {
    apply_shell_registrations(cbAssociateJAL->isChecked(), cbQuillbayfromRun->isChecked(),
                              QCoreApplication::applicationFilePath());
  } catch (const std::exception& e) {
    pqt::show_error(this, application_title(), QString::fromLocal8Bit(e.what()));
  }
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    pqt::show_error(this, application_title(), QString::fromLocal8Bit(e.what()));
    return;
  }
  accept();
}

void RunEditorPreferences(QWidget* owner) {
  TfrmEditorPrefs dialog(owner);
  if (CommandsDataModule) CommandsDataModule->LoadHighlighterFiles(*dialog.SynJALSyn);
  dialog.RestoreStoredProperties();
  if (exec_dialog(dialog) == QDialog::Accepted) {
    try {
      if (CommandsDataModule) {
        CommandsDataModule->SaveHighlighterFiles(*dialog.SynJALSyn);
        CommandsDataModule->LoadHighlighterFiles(*CommandsDataModule->SynJALSyn);
        CommandsDataModule->SynJALSyn->attributes_changed();
      }
    } catch (const std::exception& e) {
      pqt::show_error(owner, application_title(), QString::fromLocal8Bit(e.what()));
    }
    if (EditorCollection)
      for (int i = EditorCollection->GetEditorCount() - 1; i >= 0; --i)
        if (const auto doc = EditorCollection->GetEditor(i)) {
          doc->ApplyEditorOptions(dialog.Preview);
          doc->ReloadCompletionAndAutoCorrect();
        }
  }
  if (auto* main = qobject_cast<TfrmSecMain*>(FindMainWindow())) {
    main->ActivateEditor();
    main->RefreshCodeExplorer();
  }
}
