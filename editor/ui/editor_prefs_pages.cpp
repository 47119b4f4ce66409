// The pages of the "Editor Settings" dialog and its two small controls: how
// each page is laid out and which change of a control the dialog follows.
#include "editor_prefs_dialog.h"

#include "qt/combo_completion.h"
#include "qt/qt_colour.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

// Draws the word to replace at the left and the replacement from the middle.
class Tauto_correct_delegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Lets the style draw the row without its text, then draws the two parts itself. Clearing the
  // text keeps the background and selection mark in the usual look without the raw joined line
  // showing beneath the two columns.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const TAutoCorrectItem item = split_auto_correct_item(index.data().toString());
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    // Two pixels are left free at each side and the rest is halved: a row 204 wide leaves 200, so
    // the word gets the first 100 and the replacement starts at 100 within that area.
    const QRect r = option.rect.adjusted(2, 0, -2, 0);
    painter->drawText(QRect(r.left(), r.top(), r.width() / 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, item.Word);
    painter->drawText(QRect(r.left() + r.width() / 2, r.top(), r.width() / 2, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, item.Replacement);
  }
};

}  // namespace

// A click opens the colour picker on the current value. ColorChanged is sent only after the user
// has picked a colour, never by SetColorValue, so code can load a colour without starting the
// handlers that write it back.
TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
  setMinimumWidth(80);
  connect(this, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(pqt::to_qcolor(value_), this);
    // A cancelled picker returns an invalid colour; the old value then stays and no signal is
    // sent.
    if (!c.isValid()) return;
    SetColorValue(pqt::from_qcolor(c));
    emit ColorChanged();
  });
  // Gives the button a background that matches value_ from the start.
  SetColorValue(0);
}

// Keeps the number and the visible colour together; setting value_ by itself would leave the old
// colour on the button. The style sheet receives the colour as "#rrggbb".
void TColorButton::SetColorValue(int value) {
  value_ = value;
  setStyleSheet(QStringLiteral("background-color: %1;").arg(pqt::to_qcolor(value).name()));
}

// Each button gets its position in the list as its group id, which lets the id serve directly as
// the item index. The order of the captions therefore decides the meaning of a stored number, so
// inserting a caption in the middle would shift the settings of existing users.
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

// Gives -1 while no button is checked, which is the state right after construction.
int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

int TRadioGroup::Count() const { return int(group_->buttons().size()); }

// Checks the button with this id, and the exclusive group clears the previous one. An index
// without a button, such as -1, clears the choice instead.
void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
  else if (QAbstractButton* c = group_->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so the rule is switched off
    // for that one step and restored right after.
    group_->setExclusive(false);
    c->setChecked(false);
    group_->setExclusive(true);
  }
}

// Lays out the General page and connects its editor options to GeneralChanged. That method reads
// controls from all over the page, including ones made near the end here, so each control is
// connected only after its own set-up and no value may be changed while the page is being built.
void TfrmEditorPrefs::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const auto check = [&](QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    // Follows toggled rather than clicked, so changes made by code count too;
    // RestoreStoredProperties holds them back with its flag.
    connect(c, &QCheckBox::toggled, this, &TfrmEditorPrefs::GeneralChanged);
    return c;
  };
  const auto spin = [&](QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // The range is set before the signal is connected. A new spin box holds 0, so a range of 1 to
    // 12 moves it to 1, and that change would otherwise call GeneralChanged while later controls
    // do not exist yet.
    s->setRange(lo, hi);
    connect(s, &QSpinBox::valueChanged, this, &TfrmEditorPrefs::GeneralChanged);
    return s;
  };
  // The object names match the names used for the stored keys in RestoreStoredProperties and
  // SaveSettings, but those methods spell them out themselves, so renaming one here does not
  // rename its key.
  cbAssociateJAL = check(page, "cbAssociateJAL", "Associate .JAL files with Quillbay");
  cbQuillbayfromRun = check(page, "cbQuillbayfromRun", "Start Quillbay from Run by typing Quillbay ");
  cbLeftGutterVisible = check(page, "cbLeftGutterVisible", "Left Gutter Visible");
  // GeneralChanged enables this box only while "Left Gutter Visible" is ticked. That check box is
  // placed on the page itself, since inside the group it would be disabled together with it and
  // could not be ticked again.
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
  // These limits also apply to restored values, as a spin box pulls a number outside its range to
  // the nearest end: a stored digit count of 20 would show as 12.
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
  // A plain text field, so it may be empty or hold letters while the user types. GeneralChanged
  // runs on each keystroke and uses 11 until the text is a positive number.
  seFontSize = new QLineEdit(edge);
  seFontSize->setObjectName(QStringLiteral("seFontSize"));
  connect(seFontSize, &QLineEdit::textChanged, this, &TfrmEditorPrefs::GeneralChanged);
  cmboFont = new QFontComboBox(edge);
  cmboFont->setObjectName(QStringLiteral("cmboFont"));
  // Being editable lets the box hold a font name that is not in its list, for example a stored one
  // that is not installed here. The signal is connected after this set-up, so the preparation
  // itself does not reach GeneralChanged.
  cmboFont->setEditable(true);
  pqt::offer_completion(*cmboFont);
  connect(cmboFont, &QFontComboBox::currentTextChanged, this, &TfrmEditorPrefs::GeneralChanged);
  e->addRow(QStringLiteral("Font Size"), seFontSize);
  e->addRow(QStringLiteral("Font Name"), cmboFont);

  // The position of the choice is what gets stored: 0 opens nothing, 1 opens all recent files and
  // 2, the default used on restoring, opens the last main file.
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
  // The gutter box covers rows 1 to 3 and the edge box rows 0 to 3, which lines them up with the
  // four single-row widgets in the third column.
  grid->addWidget(gbLeftGutter, 1, 0, 3, 1);
  grid->addWidget(edge, 0, 1, 4, 1);
  grid->addWidget(rgMRU, 0, 2);
  grid->addWidget(rgExpCollapse, 1, 2);
  grid->addWidget(cbAssociateJAL, 2, 2);
  grid->addWidget(cbQuillbayfromRun, 3, 2);
  PageControl->addTab(page, QStringLiteral("General"));
}

// Lays out the Highlighter page, which edits one item at a time: ChooseItem fills the controls,
// StyleOrColourChanged takes back style and colours, and UpdatemValues takes back the words. The
// controls stay unfilled until the tab is opened for the first time.
void TfrmEditorPrefs::BuildHighlighterPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cmboItems = new QComboBox(page);
  cmboItems->setObjectName(QStringLiteral("cmboItems"));
  // The order of these rows is shared with the table in ItemAttribute and the switch in
  // ChooseItem, and UpdatemValues knows rows 2, 8 and 9 by number. A new or moved row has to be
  // changed in all of them.
  cmboItems->addItems({"Comment", "Identifier", "KeyWord (Reserved)", "PreProcessor", "Space", "String(Field)",
                       "Symbol", "Number", "Command", "Constant"});
  // Adding rows to an empty combo box selects the first one, so the choice is taken back here.
  // Both steps come before the connection, because ChooseItem would otherwise run while the memo
  // and the boxes do not exist yet.
  cmboItems->setCurrentIndex(-1);
  connect(cmboItems, &QComboBox::currentIndexChanged, this, &TfrmEditorPrefs::ChooseItem);
  lblItemProp = new QLabel(QStringLiteral("Item Properties"), page);
  lblItemProp->setObjectName(QStringLiteral("lblItemProp"));
  mValues = new QPlainTextEdit(page);
  mValues->setObjectName(QStringLiteral("mValues"));
  // Lets the dialog's eventFilter see the memo lose the focus, which is when an edited word list
  // is stored.
  mValues->installEventFilter(this);
  const auto check = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), page);
    c->setObjectName(QString::fromLatin1(name));
    // Follows clicked, which only the user causes, not toggled. ChooseItem sets the boxes one
    // after another, and reacting to each would write a mixture of two items into the attribute.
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
  // The memo spans rows 2 to 7, beside the last two style boxes and the colour buttons with their
  // labels.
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

// Lays out the BackUp page. Nothing here is connected to a handler: the values have no effect on
// the preview and are simply read by SaveSettings on OK.
void TfrmEditorPrefs::BuildBackupPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // The chosen position is stored, with 0 for no backup as the default. The text field below
  // belongs to position 3, whose caption mentions the date and time format.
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
  // Position 0 uses a folder beside the file; position 1 goes with the path typed in deBackup.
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

// Lays out the Auto Correct page. The buttons change AutoCorrectItems and show the result through
// ShowAutoCorrectList; the check boxes below are connected to nothing and are read when the
// settings are saved.
void TfrmEditorPrefs::BuildAutoCorrectPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  lbxItems = new QListWidget(page);
  lbxItems->setObjectName(QStringLiteral("lbxItems"));
  // Each row still holds the joined text of its entry; the delegate only splits it for display, so
  // the widget can be filled straight from AutoCorrectItems.
  lbxItems->setItemDelegate(new Tauto_correct_delegate(lbxItems));
  grid->addWidget(lbxItems, 0, 0, 6, 1);
  const auto button = [&](const char* name, const char* caption, const char* hint, int row) {
    auto* b = new QPushButton(QString::fromLatin1(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    // An empty hint means no tooltip, as for Edit and Delete.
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
  // Edit and Delete need a row to work on. When the selection goes away the row is -1 and both are
  // disabled.
  connect(lbxItems, &QListWidget::currentRowChanged, this, [this](int row) {
    btnEdit->setEnabled(row >= 0);
    btnDelete->setEnabled(row >= 0);
  });
  const auto check = [&](const char* name, const char* caption, int row) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), page);
    c->setObjectName(QString::fromLatin1(name));
    // The list takes rows 0 to 5, so the check boxes start at row 6 and span both columns: the
    // last one, with row 4, lands in grid row 10.
    grid->addWidget(c, 6 + row, 0, 1, 2);
    return c;
  };
  cbAutoCorrect = check("cbAutoCorrect", "Enable Auto Correct", 0);
  cbBeepOnAutoCorrect = check("cbBeepOnAutoCorrect", "Beep on Auto Correct", 1);
  cbIgnoreCase = check("cbIgnoreCase", "Ignore Case", 2);
  cbMaintainCase = check("cbMaintainCase", "Maintain Case", 3);
  cbpromptOnAutoCorrect = check("cbpromptOnAutoCorrect", "Prompt on Auto Correct", 4);
  PageControl->addTab(page, QStringLiteral("Auto Correct"));
  // The list is still empty here, so this call leaves Edit and Delete disabled until a row is
  // selected. It needs both buttons and the list widget, hence its place at the end.
  ShowAutoCorrectList();
}

// Lays out the Code Completion page. The memo holds one entry to a line: RestoreStoredProperties
// joins the list with line breaks and SaveSettings splits it at them again.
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
  // The stretch of 1 gives the memo all the spare height, while the two boxes above keep their
  // own.
  layout->addWidget(mCodeCompletion, 1);
  PageControl->addTab(page, QStringLiteral("Code Completion"));
}
