#include "page_setup.h"

#include "named_widgets.h"
#include "print_component.h"

#include "qt/qt_colour.h"
#include "qt/message_box.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {


void fill_box(QTextEdit* box, const THeaderFooter& hf, THFAlign align) {
  QVector<THeaderFooterItem> items;
  for (const THeaderFooterItem& i : hf.Items)
    if (i.Alignment == align) items.push_back(i);
  std::stable_sort(items.begin(), items.end(),
                   [](const THeaderFooterItem& a, const THeaderFooterItem& b) { return a.LineNumber < b.LineNumber; });
  QTextCursor c(box->document());
  bool first = true;
  for (const THeaderFooterItem& i : items) {
    if (!first) c.insertBlock();
    first = false;
    QTextCharFormat f;
    f.setFont(print_qfont(i.Font));
    c.insertText(i.Text, f);
  }
}

void read_box(const QTextEdit* box, THeaderFooter& hf, THFAlign align) {
  QStringList lines;
  QVector<TPrintFont> fonts;
  if (box->document()->isEmpty()) return;
  for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
    lines << b.text();
    QTextCursor c(b);
    c.movePosition(QTextCursor::NextCharacter);
    fonts << print_font_of(b.length() > 1 ? c.charFormat().font() : b.charFormat().font());
  }
  hf.AddLines(lines, fonts, align);
}

}  // namespace

TfrmPageSetup::TfrmPageSetup(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPageSetup"));
  setWindowTitle(QStringLiteral("Page Setup"));
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl);

  // Margins && Options
  auto* margins_page = new QWidget;
  auto* grid = new QGridLayout(margins_page);
  const char* captions[meCount] = {"Left:",
                                   "Right:",
                                   "Top:",
                                   "Bottom:",
                                   "Gutter",
                                   "Header:",
                                   "Footer:",
                                   "LeftHFTextIndent:",
                                   "RightHFTextIndent:",
                                   "HFInternalMargin:"};
  const char* names[meCount] = {"ELeft",   "ERight",  "ETop",        "EBottom",      "EGutter",
                                "EHeader", "EFooter", "ELeftIndent", "ERightIndent", "EHFInternalMargin"};
  for (int i = 0; i < meCount; ++i) {
    Edits[size_t(i)] = new QLineEdit(margins_page);
    Edits[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
    grid->addWidget(new QLabel(QString::fromLatin1(captions[i]), margins_page), i % 5, (i / 5) * 2);
    grid->addWidget(Edits[size_t(i)], i % 5, (i / 5) * 2 + 1);
  }
  CBUnits = new QComboBox(margins_page);
  CBUnits->setObjectName(QStringLiteral("CBUnits"));
  CBUnits->addItems(unit_captions());
  grid->addWidget(CBUnits, 5, 1);
  const auto check = [&](QWidget* page, const char* name, const char* caption) {
    return add_named<QCheckBox>(nullptr, page, name, caption);
  };
  CBMirrorMargins = check(margins_page, "CBMirrorMargins", "Mirror margins");
  CBLineNumbers = check(margins_page, "CBLineNumbers", "Line numbers");
  CBLineNumbersInMargin = check(margins_page, "CBLineNumbersInMargin", "Print line numbers in margin");
  CBHighlight = check(margins_page, "CBHighlight", "Syntax print");
  CBColors = check(margins_page, "CBColors", "Use colors");
  CBWrap = check(margins_page, "CBWrap", "Wrap lines");
  int row = 6;
  for (QCheckBox* c : {CBMirrorMargins, CBLineNumbers, CBLineNumbersInMargin, CBHighlight, CBColors, CBWrap})
    grid->addWidget(c, row++, 0, 1, 4);
  PageControl->addTab(margins_page, QStringLiteral("Margins && Options"));

  // Header && Footer
  auto* hf_page = new QWidget;
  auto* hf = new QVBoxLayout(hf_page);
  auto* tools = new QToolBar(hf_page);
  const struct {
    QAction** slot;
    const char* name;
    const char* caption;
  } commands[] = {{&PageNumCmd, "PageNumCmd", "Page number"},
                  {&PagesCmd, "PagesCmd", "Num. pages"},
                  {&TimeCmd, "TimeCmd", "Time"},
                  {&DateCmd, "DateCmd", "Date"},
                  {&TitleCmd, "TitleCmd", "Title"},
                  {&FontCmd, "FontCmd", "Font"},
                  {&BoldCmd, "BoldCmd", "Bold"},
                  {&ItalicCmd, "ItalicCmd", "Italic"},
                  {&UnderlineCmd, "UnderlineCmd", "Underline"}};
  for (const auto& c : commands) *c.slot = add_named_action(tools, c.name, c.caption);
  hf->addWidget(tools);
  const auto block = [&](const char* title, int first_box, bool header) {
    auto* group = new QGroupBox(QString::fromLatin1(title), hf_page);
    auto* g = new QGridLayout(group);
    const char* box_captions[3] = {"Left", "Center", "Right"};
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
      auto* box = new QTextEdit(group);
      box->setObjectName(QStringLiteral("RE%1%2").arg(header ? "Header" : "Footer", box_captions[i]));
      box->setAlignment(aligns[i]);
      box->setFixedHeight(60);
      box->installEventFilter(this);
      Boxes[size_t(first_box + i)] = box;
      g->addWidget(new QLabel(QString::fromLatin1(box_captions[i]), group), 0, i);
      g->addWidget(box, 1, i);
    }
    QCheckBox* mirror = check(group, header ? "CBHeaderMirror" : "CBFooterMirror", "Mirror position");
    g->addWidget(mirror, 2, 0);
    auto* appearance = new QGroupBox(QStringLiteral("Appearance"), group);
    auto* a = new QGridLayout(appearance);
    QCheckBox* line = check(appearance, header ? "CBHeaderLine" : "CBFooterLine", header ? "Line under" : "Line above");
    QCheckBox* box = check(appearance, header ? "CBHeaderBox" : "CBFooterBox", "Box");
    QCheckBox* shadow = check(appearance, header ? "CBHeaderShadow" : "CBFooterShadow", "Shadow");
    a->addWidget(line, 0, 0);
    a->addWidget(box, 1, 0);
    a->addWidget(shadow, 2, 0);
    int* colours[2] = {header ? &HeaderLineColor : &FooterLineColor, header ? &HeaderShadowColor : &FooterShadowColor};
    const char* button_captions[2] = {"Line color", "Shadow color"};
    for (int i = 0; i < 2; ++i) {
      auto* b = new QPushButton(QString::fromLatin1(button_captions[i]), appearance);
      auto* swatch = new QFrame(appearance);
      swatch->setFixedSize(24, 16);
      swatch->setFrameStyle(QFrame::Box);
      swatch->setAutoFillBackground(true);
      int* colour = colours[i];
      const auto paint = [swatch, colour] {
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, pqt::to_qcolor(*colour));
        swatch->setPalette(p);
      };
      connect(b, &QPushButton::clicked, this, [this, colour, paint] {
        const QColor c = QColorDialog::getColor(pqt::to_qcolor(*colour), this);
        if (c.isValid()) {
          *colour = pqt::from_qcolor(c);
          paint();
        }
      });
      swatch_painters_.push_back(paint);
      a->addWidget(b, i, 1);
      a->addWidget(swatch, i, 2);
    }
    g->addWidget(appearance, 2, 1, 1, 2);
    hf->addWidget(group);
    if (header) {
      CBHeaderMirror = mirror;
      CBHeaderLine = line;
      CBHeaderBox = box;
      CBHeaderShadow = shadow;
    } else {
      CBFooterMirror = mirror;
      CBFooterLine = line;
      CBFooterBox = box;
      CBFooterShadow = shadow;
    }
  };
  block("Header", 0, true);
  block("Footer", 3, false);
  PageControl->addTab(hf_page, QStringLiteral("Header && Footer"));

  connect(PageNumCmd, &QAction::triggered, this, [this] { InsertMacro(QStringLiteral("$PAGENUM$")); });
  connect(PagesCmd, &QAction::triggered, this, [this] { InsertMacro(QStringLiteral("$PAGECOUNT$")); });
  connect(TimeCmd, &QAction::triggered, this, [this] { InsertMacro(QStringLiteral("$TIME$")); });
  connect(DateCmd, &QAction::triggered, this, [this] { InsertMacro(QStringLiteral("$DATE$")); });
  connect(TitleCmd, &QAction::triggered, this, [this] { InsertMacro(QStringLiteral("$TITLE$")); });
  connect(BoldCmd, &QAction::triggered, this, [this] { ToggleStyle(1); });
  connect(ItalicCmd, &QAction::triggered, this, [this] { ToggleStyle(2); });
  connect(UnderlineCmd, &QAction::triggered, this, [this] { ToggleStyle(4); });
  connect(FontCmd, &QAction::triggered, this, [this] {
    if (!current_) return;
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, current_->textCursor().charFormat().font(), this);
    if (ok) ApplyToCaretLine([&](QFont& font) { font = f; });
  });
  connect(CBUnits, &QComboBox::currentIndexChanged, this, &TfrmPageSetup::UnitChanged);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  PageControl->setCurrentIndex(0);
  current_ = Boxes[0];
  UpdateCommands();
}

void TfrmPageSetup::FillEdits(const TSynEditPrintMargins& m) {
  const double values[meCount] = {m.Left,
                                  m.Right,
                                  m.Top,
                                  m.Bottom,
                                  m.Gutter,
                                  m.Header,
                                  m.Footer,
                                  m.LeftHFTextIndent,
                                  m.RightHFTextIndent,
                                  m.HFInternalMargin};
  for (int i = 0; i < meCount; ++i) Edits[size_t(i)]->setText(unit_text(values[i], m.UnitSystem));
}

int TfrmPageSetup::ReadEdits(TSynEditPrintMargins& m, TUnits u) {
  double* fields[meCount] = {&m.Left,
                             &m.Right,
                             &m.Top,
                             &m.Bottom,
                             &m.Gutter,
                             &m.Header,
                             &m.Footer,
                             &m.LeftHFTextIndent,
                             &m.RightHFTextIndent,
                             &m.HFInternalMargin};
  for (int i = 0; i < meCount; ++i) {
    const auto v = parse_decimal(Edits[size_t(i)]->text());
    if (!v) return i;
    *fields[i] = from_unit(*v, u);
  }
  return -1;
}

void TfrmPageSetup::UnitChanged(int index) {
  if (index < 0) return;
  TSynEditPrintMargins scratch = margins_;
  const int bad = ReadEdits(scratch, shown_unit_);
  if (bad >= 0) {
    pqt::show_error(this, QStringLiteral("Error"), QStringLiteral("Invalid number!"));
    Edits[size_t(bad)]->setFocus();
    const QSignalBlocker block(CBUnits);
    CBUnits->setCurrentIndex(int(shown_unit_));
    return;
  }
  scratch.UnitSystem = TUnits(index);
  shown_unit_ = scratch.UnitSystem;
  FillEdits(scratch);
}

void TfrmPageSetup::SetValues(const TPrintSettings& s) {
  for (QTextEdit* b : Boxes) b->clear();
  margins_ = s.Margins;
  shown_unit_ = s.Margins.UnitSystem;
  {
    const QSignalBlocker block(CBUnits);
    CBUnits->setCurrentIndex(int(shown_unit_));
  }
  FillEdits(s.Margins);
  CBMirrorMargins->setChecked(s.Margins.MirrorMargins);
  CBLineNumbers->setChecked(s.LineNumbers);
  CBLineNumbersInMargin->setChecked(s.LineNumbersInMargin);
  CBHighlight->setChecked(s.Highlight);
  CBColors->setChecked(s.Colors);
  CBWrap->setChecked(s.Wrap);
  for (int i = 0; i < 6; ++i)
    Boxes[size_t(i)]->setCurrentFont(print_qfont(i < 3 ? s.Header.DefaultFont : s.Footer.DefaultFont));
  CBHeaderLine->setChecked(s.Header.FrameTypes & ftLine);
  CBHeaderBox->setChecked(s.Header.FrameTypes & ftBox);
  CBHeaderShadow->setChecked(s.Header.FrameTypes & ftShaded);
  CBFooterLine->setChecked(s.Footer.FrameTypes & ftLine);
  CBFooterBox->setChecked(s.Footer.FrameTypes & ftBox);
  CBFooterShadow->setChecked(s.Footer.FrameTypes & ftShaded);
  HeaderLineColor = s.Header.LineColor;
  HeaderShadowColor = s.Header.ShadedColor;
  FooterLineColor = s.Footer.LineColor;
  FooterShadowColor = s.Footer.ShadedColor;
  CBHeaderMirror->setChecked(s.Header.MirrorPosition);
  CBFooterMirror->setChecked(s.Footer.MirrorPosition);
  const THFAlign aligns[3] = {THFAlign::Left, THFAlign::Center, THFAlign::Right};
  for (int i = 0; i < 3; ++i) {
    fill_box(Boxes[size_t(i)], s.Header, aligns[i]);
    fill_box(Boxes[size_t(i + 3)], s.Footer, aligns[i]);
  }
  for (const auto& paint : swatch_painters_) paint();
}

bool TfrmPageSetup::GetValues(TPrintSettings& s) {
  s.Margins.UnitSystem = TUnits(qMax(0, CBUnits->currentIndex()));
  const int bad = ReadEdits(s.Margins, s.Margins.UnitSystem);
  if (bad >= 0) pqt::show_error(this, QStringLiteral("Error"), QStringLiteral("Invalid number!"));
  s.Margins.MirrorMargins = CBMirrorMargins->isChecked();
  s.LineNumbers = CBLineNumbers->isChecked();
  s.LineNumbersInMargin = CBLineNumbersInMargin->isChecked();
  s.Highlight = CBHighlight->isChecked();
  s.Colors = CBColors->isChecked();
  s.Wrap = CBWrap->isChecked();
  const auto frames = [](QCheckBox* line, QCheckBox* box, QCheckBox* shadow) {
    return (line->isChecked() ? ftLine : 0) | (box->isChecked() ? ftBox : 0) | (shadow->isChecked() ? ftShaded : 0);
  };
  s.Header.FrameTypes = frames(CBHeaderLine, CBHeaderBox, CBHeaderShadow);
  s.Footer.FrameTypes = frames(CBFooterLine, CBFooterBox, CBFooterShadow);
  s.Header.LineColor = HeaderLineColor;
  s.Header.ShadedColor = HeaderShadowColor;
  s.Footer.LineColor = FooterLineColor;
  s.Footer.ShadedColor = FooterShadowColor;
  s.Header.MirrorPosition = CBHeaderMirror->isChecked();
  s.Footer.MirrorPosition = CBFooterMirror->isChecked();
  s.Header.Items.clear();
  s.Footer.Items.clear();
  const THFAlign aligns[3] = {THFAlign::Left, THFAlign::Center, THFAlign::Right};
  for (int i = 0; i < 3; ++i) read_box(Boxes[size_t(i)], s.Header, aligns[i]);
  for (int i = 0; i < 3; ++i) read_box(Boxes[size_t(i + 3)], s.Footer, aligns[i]);
  return bad < 0;
}

void TfrmPageSetup::InsertMacro(const QString& macro) {
  if (current_) current_->textCursor().insertText(macro);
}

void TfrmPageSetup::ApplyToCaretLine(const std::function<void(QFont&)>& change) {
  if (!current_) return;
  QTextCursor caret = current_->textCursor();
  const int at = caret.position();
  QTextCursor line = caret;
  line.movePosition(QTextCursor::StartOfBlock);
  line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  QFont f = line.charFormat().font();
  if (line.hasSelection()) {
    QTextCursor first(line.block());
    first.movePosition(QTextCursor::NextCharacter);
    f = first.charFormat().font();
  }
  change(f);
  QTextCharFormat format;
  format.setFont(f);
  line.mergeCharFormat(format);
  current_->mergeCurrentCharFormat(format);
  caret.setPosition(at);
  current_->setTextCursor(caret);
}

void TfrmPageSetup::ToggleStyle(int style_bit) {
  ApplyToCaretLine([style_bit](QFont& f) {
    if (style_bit == 1) f.setBold(!f.bold());
    if (style_bit == 2) f.setItalic(!f.italic());
    if (style_bit == 4) f.setUnderline(!f.underline());
  });
}

void TfrmPageSetup::UpdateCommands() {
  for (QAction* a : {PageNumCmd, PagesCmd, TimeCmd, DateCmd, TitleCmd, FontCmd, BoldCmd, ItalicCmd, UnderlineCmd})
    a->setEnabled(box_focused_);
}

bool TfrmPageSetup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    auto* box = qobject_cast<QTextEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) current_ = box;
    // The tool bar's own buttons take no focus; leaving a box for another
    // control switches the commands off.
    box_focused_ = event->type() == QEvent::FocusIn;
    UpdateCommands();
  }
  return QDialog::eventFilter(watched, event);
}
