/*
 * Runs the editor settings dialog: colours and fonts, editor and gutter options, and three word
 * lists, tried out on a sample text. open_on_colours loads the stored settings through activate,
 * shows the dialog and ends in close_with, which writes them on OK and then reloads what is
 * stored. Editor and gutter options are edited in dummy_, but token attributes are changed
 * directly in the highlighter shared with the terminal's editor. The word lists go their own way,
 * to text files written when their page is left. updating_ keeps the controls' signals from
 * writing back while code is filling them.
 */
#include "tolvern_prefs.h"

#include "base/ini.h"
#include "dev_rs232_tolvern_form.h"
#include "host.h"
#include "keylist_lexer.h"
#include "qt/message_box.h"
#include "qt/qt_colour.h"
#include "sim_values.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// The order matters: a position here is the index the grid and the dialog pass around, 0 (black)
// and 15 (white) serve as fallbacks in apply_colours, and the grid writes its labels in white on
// the first eight.
const std::array<int32_t, 16> colour_grid_colours = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                     0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// An exact match only: 0xC0C0C0 gives 8, while a shade between the cells gives -1, which the grid
// draws as no mark.
int colour_grid_index(int32_t colour) {
  for (size_t i = 0; i < colour_grid_colours.size(); ++i)
    if (colour_grid_colours[i] == colour) return int(i);
  return -1;
}

namespace {

constexpr const char* placement = "Editor Settings";
// Has to equal the number of attributes the highlighter lists, because a row of lbElements below
// it indexes them directly. Row 14 is 14 - 12 = 2, the gutter.
constexpr int first_extra_element = 12;  // after the highlighter's attributes
// In the order in which activate appends the four extra names to the list.
enum { element_background = 0, element_selection, element_gutter, element_right_margin };
// Indexed by list number, which is the tab index less 3.
const char* const word_names[3] = {"keywords", "commands", "constants"};
const char* const sample =
    "'This is comment\n"
    "10 FOR I = 1 TO 10\n"
    "20   PRINT \"count \"; I\n"
    "30 NEXT I\n"
    "/* a block\n"
    "   comment */\n"
    "40 GOTO 10\n";

QCheckBox* box(const char* name, const QString& text, QWidget* parent) {
  auto* b = new QCheckBox(text, parent);
  b->setObjectName(name);
  return b;
}

QSpinBox* spin(const char* name, int low, int high, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(low, high);
  return s;
}

}  // namespace

// Colour grid

Tcolour_grid::Tcolour_grid(QWidget* parent) : QWidget(parent) { setFixedSize(sizeHint()); }

void Tcolour_grid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int cell = width() / 4;
  for (int i = 0; i < 16; ++i) {
    const QRect r((i % 4) * cell, (i / 4) * cell, cell, cell);
    p.fillRect(r, pqt::to_qcolor(colour_grid_colours[size_t(i)]));
    const QColor ink = i < 8 ? Qt::white : Qt::black;
    p.setPen(ink);
    // The two labels sit in opposite corners, so both can be read when one cell is foreground and
    // background.
    if (i == foreground_index) p.drawText(r, Qt::AlignLeft | Qt::AlignTop, "FG");
    if (i == background_index) p.drawText(r, Qt::AlignRight | Qt::AlignBottom, "BG");
  }
}

void Tcolour_grid::mousePressEvent(QMouseEvent* e) {
  const int cell = width() / 4;
  // The division comes first and cuts to whole cells: with cells of 20 pixels, a click at x 45, y
  // 25 is 25 / 20 * 4 + 45 / 20 = 6, the third cell of the second row.
  const int i = int(e->position().y()) / cell * 4 + int(e->position().x()) / cell;
  if (i < 0 || i >= 16) return;
  if (e->button() == Qt::LeftButton) foreground_index = i;
  else background_index = i;
  // The index is stored before the signal goes out, because apply_colours reads it from the grid.
  update();
  emit clicked();
}

// Dialog

Tform_editor_tolvern_prefs::Tform_editor_tolvern_prefs(Tform_tolvern& terminal)
    : QDialog(&terminal), terminal_(terminal) {
  setObjectName("form_editor_tolvern_prefs");
  setWindowTitle("Editor Settings");
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  const char* names[6] = {"tab_general", "Tab_colors", "TabSheet3", "Tab_keywords", "tab_commands", "tab_constants"};
  const char* captions[6] = {"General", "Colors", "Editor", "Reserved Words", "Commands", "Constants"};
  std::array<QWidget*, 6> pages{};
  for (int i = 0; i < 6; ++i) {
    pages[size_t(i)] = new QWidget;
    pages[size_t(i)]->setObjectName(names[i]);
    PageControl1->addTab(pages[size_t(i)], captions[i]);
  }

  // "General": the port settings; the page itself is never shown.
  auto* general = new QVBoxLayout(pages[0]);
  auto* port = new QGroupBox("RS232 port", pages[0]);
  port->setObjectName("GroupBox_commport");
  auto* ports = new QGridLayout(port);
  for (int i = 0; i < 8; ++i) {
    rb_comm[size_t(i)] = new QRadioButton("Comm " + QString::number(i + 1), port);
    rb_comm[size_t(i)]->setObjectName("rb_comm" + QString::number(i + 1));
    connect(rb_comm[size_t(i)], &QRadioButton::clicked, this, [this, i] { rb_commClick(i + 1); });
    // Fills two columns downwards: "Comm 6" has i = 5 and lands in row 1, column 1.
    ports->addWidget(rb_comm[size_t(i)], i % 4, i / 4);
  }
  general->addWidget(port);
  combo_baudrate = new QComboBox(pages[0]);
  combo_baudrate->setObjectName("combo_baudrate");
  combo_baudrate->addItems({"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400",
                            "460800", "920000"});
  general->addWidget(combo_baudrate);
  cb_DTR = box("cb_DTR", "DTR inverting", pages[0]);
  general->addWidget(cb_DTR);
  auto* outlook = new QGroupBox("Default Email Program", pages[0]);
  outlook->setObjectName("rg_outlook");
  auto* ol = new QVBoxLayout(outlook);
  ol->addWidget(new QRadioButton("Outlook (not Outlook Express)", outlook));
  ol->addWidget(new QRadioButton("Other", outlook));
  general->addWidget(outlook);
  // Hidden rather than left out, so that the indexes hold: 1 for the colours, 2 for the editor and
  // 3 to 5 for the word lists, as page_changed and close_with count them.
  PageControl1->setTabVisible(0, false);

  build_colours_page(pages[1]);
  build_editor_page(pages[2]);
  for (int i = 0; i < 3; ++i) {
    auto* l = new QVBoxLayout(pages[size_t(3 + i)]);
    word_memos_[size_t(i)] = new QPlainTextEdit(pages[size_t(3 + i)]);
    word_memos_[size_t(i)]->setObjectName(i == 0 ? "Memo_keywords" : i == 1 ? "Memo_commands" : "Memo_constants");
    l->addWidget(word_memos_[size_t(i)]);
  }
  // Connected only now, so that adding and hiding tabs above does not run page_changed.
  connect(PageControl1, &QTabWidget::currentChanged, this, &Tform_editor_tolvern_prefs::page_changed);
  layout->addWidget(PageControl1, 1);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  // Rate and DTR go straight into the device here. The editor settings wait for close_with, which
  // runs once accept() has ended exec().
  connect(ok, &QPushButton::clicked, this, [this] {
    // A stored rate that the list does not hold stays as it is.
    if (combo_baudrate->currentIndex() >= 0 && terminal_.device())
      terminal_.device()->baud_rate = combo_baudrate->currentText().toInt();
    if (terminal_.device()) terminal_.device()->dtr_inverting = cb_DTR->isChecked();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

// Stores the dialog's position and size. The terminal must still be whole at this point, since it
// is asked for the settings file, and no exception may leave a destructor.
Tform_editor_tolvern_prefs::~Tform_editor_tolvern_prefs() {
  try {
    base::Tini_file(terminal_.program_settings_file().toStdString()).update([&](base::Tini_document& doc) {
      doc.erase_section(placement);
      doc.write_integer(placement, "left", x());
      doc.write_integer(placement, "top", y());
      doc.write_integer(placement, "width", width());
      doc.write_integer(placement, "height", height());
    });
  } catch (const std::exception&) {
    // The program is ending; the placement is not worth a message then.
  }
}

void Tform_editor_tolvern_prefs::build_colours_page(QWidget* page) {
  auto* row = new QHBoxLayout(page);
  lbElements = new QListWidget(page);
  lbElements->setObjectName("lbElements");
  connect(lbElements, &QListWidget::currentRowChanged, this, [this] { lbElementsClick(); });
  row->addWidget(lbElements);
  auto* column = new QVBoxLayout;
  cgColor = new Tcolour_grid(page);
  cgColor->setObjectName("cgColor");
  connect(cgColor, &Tcolour_grid::clicked, this, &Tform_editor_tolvern_prefs::apply_colours);
  column->addWidget(cgColor);
  grpTextAttributes = new QGroupBox("Text attributes", page);
  grpTextAttributes->setObjectName("grpTextAttributes");
  auto* attrs = new QVBoxLayout(grpTextAttributes);
  const char* names[4] = {"cb_Bold", "cb_Italic", "cb_Underline", "cb_strikeout"};
  const char* texts[4] = {"Bold", "Italic", "Underline", "Strikeout"};
  for (int i = 0; i < 4; ++i) {
    style_boxes_[size_t(i)] = box(names[i], texts[i], grpTextAttributes);
    // clicked, unlike toggled, comes only from the user, so ticking the boxes from code in
    // lbElementsClick does not set it off.
    connect(style_boxes_[size_t(i)], &QCheckBox::clicked, this, &Tform_editor_tolvern_prefs::apply_colours);
    attrs->addWidget(style_boxes_[size_t(i)]);
  }
  column->addWidget(grpTextAttributes);
  auto* font = new QPushButton("Font ...", page);
  font->setObjectName("knop_font");
  connect(font, &QPushButton::clicked, this, [this] {
    // The font dialog is modal and would wait for an answer when nobody is there to give one.
    if (pqt::noninteractive()) return;
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, QFont(QString::fromStdString(dummy_.font_name), dummy_.font_size), this,
                                         QString(), QFontDialog::MonospacedFonts | QFontDialog::ScalableFonts);
    if (!ok) return;
    dummy_.font_name = f.family().toStdString();
    // pointSize() is -1 for a font sized in pixels, which becomes 1 here.
    dummy_.font_size = std::max(f.pointSize(), 1);
    apply_to_editor(*Editor_dummy, *lexer_, dummy_);
    // apply_to_editor has just set the stored right edge, so the preview's own column must be put
    // back after each such call.
    Editor_dummy->setEdgeColumn(40);
  });
  column->addWidget(font);
  column->addStretch();
  row->addLayout(column);
  Editor_dummy = new QsciScintilla(page);
  Editor_dummy->setObjectName("Editor_dummy");
  // Runs on the terminal's own highlighter, so an attribute or word list changed in this dialog
  // shows up in the sample without being copied.
  lexer_ = new Tkeylist_lexer(terminal_.highlighter(), Editor_dummy);
  Editor_dummy->setLexer(lexer_);
  Editor_dummy->setText(sample);
  row->addWidget(Editor_dummy, 1);
}

void Tform_editor_tolvern_prefs::build_editor_page(QWidget* page) {
  auto* row = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  cb_HideSelection = box("cb_HideSelection", "Hide selection", page);
  left->addWidget(cb_HideSelection);
  const char* names[5] = {"cb_AutoIndent", "cb_DragDrop", "cb_HalfPageScroll", "cb_ScrollPastEOL", "cb_smarttab"};
  const char* texts[5] = {"&Automatically indent lines", "Dra&g and drop editing", "&HalfPage Scroll",
                          "Scroll Past &EOL", "Smart Tab"};
  // The position in option_boxes_ decides the meaning: fill_editor_page and editor_page_changed
  // use the same indexes, so a new box has to be added in all three places. The same goes for
  // gutter_boxes_.
  for (int i = 0; i < 5; ++i) {
    option_boxes_[size_t(i)] = box(names[i], texts[i], page);
    left->addWidget(option_boxes_[size_t(i)]);
  }
  auto* form = new QFormLayout;
  spin_TabWidth = spin("spin_TabWidth", 1, 16, page);
  spin_MaxUndo = spin("spin_MaxUndo", 0, 9999, page);
  spin_ExtraLineSpacing = spin("spin_ExtraLineSpacing", -99, 99, page);
  spin_RightMargin = spin("spin_RightMargin", 0, 999, page);
  form->addRow("Tab width", spin_TabWidth);
  form->addRow("Max undo", spin_MaxUndo);
  form->addRow("Extra line spacing", spin_ExtraLineSpacing);
  form->addRow("Right margin", spin_RightMargin);
  left->addLayout(form);
  list_scrollbars = new QListWidget(page);
  list_scrollbars->setObjectName("list_scrollbars");
  list_scrollbars->addItems({"None", "Horizontal", "Vertical", "Both"});
  left->addWidget(list_scrollbars);
  row->addLayout(left);

  auto* gutter = new QGroupBox("Gutter", page);
  gutter->setObjectName("grpGutter");
  auto* g = new QFormLayout(gutter);
  // Hidden and in no form row, yet it still carries gutter_width from fill_editor_page back to
  // editor_page_changed. Without it the stored width would be lost at the first change on the
  // page.
  spin_GutterWidth = spin("spin_GutterWidth", 0, 200, gutter);
  spin_GutterWidth->hide();
  spin_digitcount = spin("spin_digitcount", 1, 99, gutter);
  spin_leftoffset = spin("spin_leftoffset", 0, 100, gutter);
  spin_rightoffset = spin("spin_rightoffset", 1, 99, gutter);
  g->addRow("Digit count", spin_digitcount);
  g->addRow("Left offset", spin_leftoffset);
  g->addRow("Right offset", spin_rightoffset);
  const char* gnames[6] = {"cb_LineNumbers", "cb_LeadingZeros",  "cb_ZeroStart",
                           "cb_AutoSize",    "cb_GutterVisible", "cb_UseFontStyle"};
  const char* gtexts[6] = {"Line numbers", "Leading zeros", "Zero start", "Auto size", "Visible", "Use font style"};
  for (int i = 0; i < 6; ++i) {
    gutter_boxes_[size_t(i)] = box(gnames[i], gtexts[i], gutter);
    g->addRow(gutter_boxes_[size_t(i)]);
  }
  row->addWidget(gutter);

  // toggled and valueChanged also fire when code sets a value, which is why fill_editor_page needs
  // updating_ set around it.
  for (QCheckBox* b :
       {cb_HideSelection, option_boxes_[0], option_boxes_[1], option_boxes_[2], option_boxes_[3], option_boxes_[4],
        gutter_boxes_[0], gutter_boxes_[1], gutter_boxes_[2], gutter_boxes_[3], gutter_boxes_[4], gutter_boxes_[5]})
    connect(b, &QCheckBox::toggled, this, &Tform_editor_tolvern_prefs::editor_page_changed);
  for (QSpinBox* s : {spin_TabWidth, spin_MaxUndo, spin_ExtraLineSpacing, spin_RightMargin, spin_GutterWidth,
                      spin_digitcount, spin_leftoffset, spin_rightoffset})
    connect(s, &QSpinBox::valueChanged, this, &Tform_editor_tolvern_prefs::editor_page_changed);
  connect(list_scrollbars, &QListWidget::currentRowChanged, this, &Tform_editor_tolvern_prefs::editor_page_changed);
}

// Call it with updating_ set. Otherwise the first box that changes would run editor_page_changed,
// which copies every control into dummy_, including those not filled yet, and the loaded values
// would be overwritten by old ones.
void Tform_editor_tolvern_prefs::fill_editor_page() {
  const Ttolvern_editor_settings& s = dummy_;
  cb_HideSelection->setChecked(s.hide_selection);
  option_boxes_[0]->setChecked(s.options & opt_auto_indent);
  option_boxes_[1]->setChecked(s.options & opt_drag_drop);
  option_boxes_[2]->setChecked(s.options & opt_half_page_scroll);
  option_boxes_[3]->setChecked(s.options & opt_scroll_past_eol);
  // The stored bit says the opposite of the box: opt_no_smart_tabs is set when this one is not
  // ticked.
  option_boxes_[4]->setChecked(s.smart_tabs());
  // A spin box pulls a value into its range: a stored tab width of 20 shows as 16, and dummy_
  // takes the 16 at the next change on this page.
  spin_TabWidth->setValue(s.tab_width);
  spin_MaxUndo->setValue(s.undo_depth);
  spin_ExtraLineSpacing->setValue(s.extra_line_spacing);
  spin_RightMargin->setValue(s.right_edge);
  // The row number is the stored value itself: 0 none, 1 horizontal, 2 vertical, 3 both.
  list_scrollbars->setCurrentRow(s.scroll_bars);
  spin_GutterWidth->setValue(s.gutter_width);
  spin_digitcount->setValue(s.gutter_digits);
  spin_leftoffset->setValue(s.gutter_left_offset);
  spin_rightoffset->setValue(s.gutter_right_offset);
  const bool g[6] = {s.line_numbers,     s.leading_zeros,  s.zero_start,
                     s.gutter_auto_size, s.gutter_visible, s.gutter_font_style};
  for (int i = 0; i < 6; ++i) gutter_boxes_[size_t(i)]->setChecked(g[i]);
}

// Reads the whole page back into dummy_ whichever control changed, then redraws the sample.
// Nothing is stored until close_with.
void Tform_editor_tolvern_prefs::editor_page_changed() {
  if (updating_) return;
  Ttolvern_editor_settings& s = dummy_;
  s.hide_selection = cb_HideSelection->isChecked();
  s.tab_width = spin_TabWidth->value();
  s.undo_depth = spin_MaxUndo->value();
  s.extra_line_spacing = spin_ExtraLineSpacing->value();
  // Without a selected row currentRow() is -1, which counts as no scroll bars.
  s.scroll_bars = std::max(list_scrollbars->currentRow(), 0);
  // Built up from zero, so the result holds no bits but those of these five boxes.
  s.options = (option_boxes_[0]->isChecked() ? opt_auto_indent : 0) |
              (option_boxes_[1]->isChecked() ? opt_drag_drop : 0) |
              (option_boxes_[2]->isChecked() ? opt_half_page_scroll : 0) |
              (option_boxes_[3]->isChecked() ? opt_scroll_past_eol : 0) |
              (option_boxes_[4]->isChecked() ? 0 : opt_no_smart_tabs);
  // The right margin box sets the stored column; the preview keeps its column 40.
  s.right_edge = spin_RightMargin->value();
  s.gutter_width = spin_GutterWidth->value();
  s.gutter_digits = spin_digitcount->value();
  s.gutter_left_offset = spin_leftoffset->value();
  s.gutter_right_offset = spin_rightoffset->value();
  s.line_numbers = gutter_boxes_[0]->isChecked();
  s.leading_zeros = gutter_boxes_[1]->isChecked();
  s.zero_start = gutter_boxes_[2]->isChecked();
  s.gutter_auto_size = gutter_boxes_[3]->isChecked();
  s.gutter_visible = gutter_boxes_[4]->isChecked();
  s.gutter_font_style = gutter_boxes_[5]->isChecked();
  apply_to_editor(*Editor_dummy, *lexer_, dummy_);
  Editor_dummy->setEdgeColumn(40);
}

void Tform_editor_tolvern_prefs::activate() {
  Tdevice_RS232_tolvern* device = terminal_.device();
  if (first_activation_) {
    first_activation_ = false;
    // Only the first activation takes the stored placement; later ones leave the dialog where the
    // user put it.
    const base::Tini_document doc = base::Tini_file(terminal_.program_settings_file().toStdString()).load();
    auto number = [&](const char* key, int def) {
      const int64_t v = doc.read_integer(placement, key, def);
      // A number that does not fit an int, such as 3000000000, gives way to the present value
      // instead of being cut down.
      return v >= INT32_MIN && v <= INT32_MAX ? int(v) : def;
    };
    setGeometry(number("left", x()), number("top", y()), number("width", width()), number("height", height()));
    for (QRadioButton* b : rb_comm) b->setEnabled(false);
  }
  // Loads the stored settings into dummy_ and the shared highlighter, so it must come before the
  // controls are filled from them.
  terminal_.apply_editor_settings(*Editor_dummy, *lexer_, dummy_);
  if (device) {
    if (device->port_number >= 1 && device->port_number <= 8)
      rb_comm[size_t(device->port_number - 1)]->setChecked(true);
    // findText gives -1 for a rate outside the list, say 14400. The box then shows nothing, and OK
    // leaves the device's rate alone.
    combo_baudrate->setCurrentIndex(combo_baudrate->findText(QString::number(device->baud_rate)));
  }
  // Clearing and refilling the list moves its current row, and each move would run lbElementsClick
  // on a half-filled list. It is called once by hand when the list is complete.
  updating_ = true;
  fill_editor_page();
  lbElements->clear();
  for (const auto* a : terminal_.highlighter().attributes()) lbElements->addItem(QString::fromStdString(a->name));
  lbElements->addItems({"BackGround", "Selection", "Gutter", "RightMargin"});
  lbElements->setCurrentRow(0);
  updating_ = false;
  lbElementsClick();
  Editor_dummy->setEdgeColumn(40);
}

// Shows the chosen element's colours and style in the controls, then hands over to apply_colours,
// which works the other way, from the controls to the element.
void Tform_editor_tolvern_prefs::lbElementsClick() {
  if (updating_) return;
  updating_ = true;
  const int row = lbElements->currentRow();
  const auto& attributes = terminal_.highlighter().attributes();
  const bool attribute = row >= 0 && row < first_extra_element;
  grpTextAttributes->setEnabled(attribute);
  for (QCheckBox* b : style_boxes_) b->setEnabled(attribute);
  if (attribute) {
    const TSynHighlighterAttributes& a = *attributes[size_t(row)];
    cgColor->foreground_index = colour_grid_index(a.foreground);
    cgColor->background_index = colour_grid_index(a.background);
    // Box i stands for bit i: a style of 5 ticks Bold and Underline.
    for (int i = 0; i < 4; ++i) style_boxes_[size_t(i)]->setChecked(a.style & (1 << i));
  } else {
    switch (row - first_extra_element) {
      case element_selection:
        cgColor->foreground_index = colour_grid_index(selection_foreground_);
        cgColor->background_index = colour_grid_index(selection_background_);
        break;
      case element_gutter:
        cgColor->foreground_index = colour_grid_index(dummy_.gutter_colour);
        // The gutter and the right margin have a single colour, held as the foreground; -1 removes
        // the BG mark.
        cgColor->background_index = -1;
        break;
      case element_right_margin:
        cgColor->foreground_index = colour_grid_index(dummy_.right_edge_colour);
        cgColor->background_index = -1;
        break;
      default: break;
    }
  }
  cgColor->update();
  // Must be cleared before apply_colours, which returns at once while it is set.
  updating_ = false;
  apply_colours();
}

void Tform_editor_tolvern_prefs::apply_colours() {
  if (updating_) return;
  const int row = lbElements->currentRow();
  if (row < 0) return;
  // References into the grid, so that a fallback chosen below is also what the grid shows after
  // update().
  int& fg = cgColor->foreground_index;
  int& bg = cgColor->background_index;
  if (row < first_extra_element) {
    TSynHighlighterAttributes& a = *terminal_.highlighter().attributes()[size_t(row)];
    // -1 stands for a colour the grid does not have. The element then gets black on white, cells 0
    // and 15, because a table index cannot be negative.
    if (fg < 0) fg = 0;
    if (bg < 0) bg = 15;
    a.foreground = colour_grid_colours[size_t(fg)];
    a.background = colour_grid_colours[size_t(bg)];
    a.style = 0;
    for (int i = 0; i < 4; ++i)
      if (style_boxes_[size_t(i)]->isChecked()) a.style |= 1 << i;
  } else {
    switch (row - first_extra_element) {
      case element_background:
        if (fg < 0) fg = 15;
        terminal_.highlighter().SpaceAttri.foreground = colour_grid_colours[size_t(fg)];
        bg = -1;
        break;
      case element_selection:
        if (fg < 0) fg = 0;
        if (bg < 0) bg = 15;
        selection_foreground_ = colour_grid_colours[size_t(fg)];
        selection_background_ = colour_grid_colours[size_t(bg)];
        Editor_dummy->setSelectionForegroundColor(pqt::to_qcolor(selection_foreground_));
        Editor_dummy->setSelectionBackgroundColor(pqt::to_qcolor(selection_background_));
        break;
      case element_gutter:
        if (fg < 0) fg = 0;
        dummy_.gutter_colour = colour_grid_colours[size_t(fg)];
        bg = -1;
        break;
      default:
        if (fg < 0) fg = 0;
        dummy_.right_edge_colour = colour_grid_colours[size_t(fg)];
        bg = -1;
    }
  }
  cgColor->update();
  apply_to_editor(*Editor_dummy, *lexer_, dummy_);
  Editor_dummy->setEdgeColumn(40);
}

// Ends a session. The reload at the end runs after OK, Cancel and a failed write alike; since the
// colours page edits the shared highlighter in place, this is what takes unsaved colours back out
// of it.
void Tform_editor_tolvern_prefs::close_with(bool ok) {
  // Closing the dialog does not change the tab, so page_changed never sees an open word page being
  // left. Its list is written and taken over here, for either button.
  if (page_ >= 3) word_page_left(page_ - 3);
  if (ok) {
    dummy_.scroll_bars = std::max(list_scrollbars->currentRow(), 0);
    try {
      base::Tini_file(terminal_.program_settings_file().toStdString()).update([&](base::Tini_document& doc) {
        write_editor_settings(doc, dummy_, terminal_.highlighter());
      });
    } catch (const std::exception& e) {
      host().show_message(std::string("Cannot write the settings: ") + e.what());
    }
  }
  // In every case both editors take the stored settings again.
  terminal_.apply_editor_settings();
  terminal_.apply_editor_settings(*Editor_dummy, *lexer_, dummy_);
  Editor_dummy->setEdgeColumn(40);
}

void Tform_editor_tolvern_prefs::open_on_colours() {
  if (Tdevice_RS232_tolvern* d = terminal_.device()) cb_DTR->setChecked(d->dtr_inverting);
  // If the dialog was last closed on a word page, this runs page_changed and reads that list
  // again. Its memo no longer counts as modified, so nothing is written.
  PageControl1->setCurrentIndex(1);
  activate();
  // exec() would block without a user, so the dialog is loaded and closed again as if cancelled.
  if (pqt::noninteractive()) {
    close_with(false);
    return;
  }
  close_with(exec() == QDialog::Accepted);
}

void Tform_editor_tolvern_prefs::rb_commClick(int number) {
  if (Tdevice_RS232_tolvern* d = terminal_.device()) d->port_number = number;
}

QString Tform_editor_tolvern_prefs::word_file(int list) const {
  // No separator is added, so user_directory() has to end in one. List 1 gives qzw_commands.txt in
  // it.
  return QString::fromStdString(user_directory()) + "qzw_" + word_names[list] + ".txt";
}

void Tform_editor_tolvern_prefs::word_page_shown(int list) {
  QPlainTextEdit* memo = word_memos_[size_t(list)];
  const auto text = base::read_file(word_file(list).toStdString());
  // A file that cannot be read shows as an empty page. The upper case is for display: the memo is
  // marked unmodified below, so looking at a page does not rewrite its file.
  memo->setPlainText(text ? QString::fromStdString(*text).toUpper() : QString());
  memo->document()->setModified(false);
}

// Saves the page if it was edited, then gives the highlighter the words as read back from the
// file. After a failed write the words in use are therefore still those on disk, and the memo's
// text is replaced when the page is shown again.
void Tform_editor_tolvern_prefs::word_page_left(int list) {
  QPlainTextEdit* memo = word_memos_[size_t(list)];
  if (memo->document()->isModified()) {
    try {
      base::write_file_atomic(word_file(list).toStdString(), word_list_text(memo->toPlainText().toStdString()));
    } catch (const std::exception& e) {
      host().show_message("Cannot write " + word_file(list).toStdString() + ": " + e.what());
    }
    memo->document()->setModified(false);
  }
  TsynQzwsyn& h = terminal_.highlighter();
  std::vector<std::string> words = read_word_list(word_file(list).toStdString());
  if (list == 0) h.set_KeyWords(std::move(words));
  else if (list == 1) h.set_Commands(std::move(words));
  else h.set_Constants(std::move(words));
  // The word lists decide the token kinds, so both editors on this highlighter have to be styled
  // again.
  terminal_.editor()->recolor();
  Editor_dummy->recolor();
}

void Tform_editor_tolvern_prefs::page_changed(int index) {
  // The old page is dealt with before page_ is overwritten, as page_ is the only record of it.
  // Going from tab 4 to tab 5 saves list 1, the commands, and loads list 2, the constants.
  if (page_ >= 3) word_page_left(page_ - 3);
  page_ = index;
  if (index >= 3) word_page_shown(index - 3);
}
