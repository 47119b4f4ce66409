#include "scope_form.h"

#include "base/numbers.h"
#include "base/paths.h"
#include "host.h"
#include "qt/window_fit.h"
#include "main_window.h"
#include "pickers.h"
#include "qt/qt_colour.h"
#include "shapemore.h"
#include "sim_values.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

enum { colour_background, colour_high, colour_low, colour_analog, colour_baseline, colour_left, colour_right };

int32_t round_int(double v) { return base::round_half_even_32(v); }

// The x step before bit i (most significant first) of a signal of `bits`
// bits: a wider gap starts each group of four.
int bit_step(int bits, int i) { return (bits - i) % 4 == 0 ? 8 : 4; }

// Width of a signal's column: its bits (or the analog trace) and the gap.
int column_width(const tsignals& s) {
  if (s.analog()) return 61;
  const int bits = s.draw_bits();
  int x = 0;
  for (int i = 0; i < bits; ++i) x += bit_step(bits, i);
  return x + 10;
}

// A mark from row y0 to y1; one pixel when they are the same row.
void mark(QPainter& p, int x, int y0, int y1) {
  if (y0 == y1) p.drawPoint(x, y0);
  else p.drawLine(x, y0, x, y1);
}

// The condition cell edits through its mask; every keystroke reaches the
// grid at once, so that leaving the page or the tab never loses an edit.
class Tcondition_delegate : public QStyledItemDelegate {
public:
  Tcondition_delegate(TForm_scope& form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    const int n = index.row();
    if (n >= 0 && n < form_.scope().table.count)
      edit->setInputMask(TForm_scope::condition_mask(form_.scope().table.records[size_t(n)]));
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit] { emit const_cast<Tcondition_delegate*>(this)->commitData(edit); });
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The shown text keeps the blanks of unfilled places: they free their bits.
    model->setData(index, static_cast<QLineEdit*>(editor)->displayText());
  }

private:
  TForm_scope& form_;
};

// The enabled list marks the sets that fired: yellow, or red when inverted.
class Tbreak_list_delegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    o.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(p, o, index);
    const int mark = index.data(Qt::UserRole).toInt();
    if (mark == 0 || index.data(Qt::CheckStateRole).toInt() != Qt::Checked) return;
    // The bar stands just before the caption, from 5 pixels left of the
    // text area to 1 pixel into it.
    QStyleOptionViewItem text_option = option;
    initStyleOption(&text_option, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int left = style->subElementRect(QStyle::SE_ItemViewItemText, &text_option, option.widget).left();
    const QRect r = option.rect;
    p->fillRect(QRect(QPoint(left - 5, r.top() + 1), QPoint(left + 1, r.bottom() - 2)),
                mark == 2 ? QColor(255, 0, 0) : QColor(255, 255, 0));
  }
};

QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  return l;
}

}  // namespace

// Header

Tscope_header::Tscope_header(TForm_scope& form, QWidget* parent) : QWidget(parent), form_(form) {
  setFixedHeight(fontMetrics().height() + 6);
}

int Tscope_header::section_at(int x) const {
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].left < x && sections[i].left + sections[i].width > x) return int(i);
  return -1;
}

void Tscope_header::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  for (const Tsection& s : sections) {
    const QRect r(s.left, 0, s.width, height());
    if (s.owner_drawn) p.fillRect(r, QColor(0, 255, 255));
    p.setPen(palette().windowText().color());
    p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, s.text);
    p.setPen(palette().mid().color());
    p.drawLine(r.right(), 0, r.right(), height());
  }
}

void Tscope_header::mousePressEvent(QMouseEvent* e) {
  const int x = int(e->position().x());
  if (e->button() == Qt::RightButton) {
    form_.header_popup(section_at(x), e->globalPosition().toPoint());
    return;
  }
  drag_from_ = section_at(x);
}

void Tscope_header::mouseReleaseEvent(QMouseEvent* e) {
  const int to = section_at(int(e->position().x()));
  if (e->button() == Qt::LeftButton && drag_from_ >= 0 && to >= 0 && to != drag_from_)
    form_.header_drag(drag_from_, to);
  drag_from_ = -1;
}

// Images

Tscope_image::Tscope_image(TForm_scope& form, bool position_bar, QWidget* parent)
    : QWidget(parent), form_(form), position_bar_(position_bar) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (position_bar) setFixedWidth(10);
  else setMinimumSize(60, 60);
}

void Tscope_image::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (position_bar_) {
    p.drawImage(0, 0, form_.position_image_);
    return;
  }
  if (form_.image_.isNull()) return;
  // The markers invert what lies under them, as an XOR pen does.
  QImage shown = form_.image_;
  QPainter q(&shown);
  q.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const Tscope& s = form_.scope_;
  if (s.view.left_marker >= 0) {
    q.setPen(pqt::to_qcolor(s.table.colours[colour_left]));
    q.drawLine(0, s.view.left_marker, shown.width(), s.view.left_marker);
  }
  if (s.view.right_marker >= 0) {
    q.setPen(pqt::to_qcolor(s.table.colours[colour_right]));
    q.drawLine(0, s.view.right_marker, shown.width(), s.view.right_marker);
  }
  q.end();
  p.drawImage(0, 0, shown);
}

void Tscope_image::mousePressEvent(QMouseEvent* e) {
  const int y = int(e->position().y());
  if (position_bar_) form_.position_bar_click(y);
  else form_.image_mouse_down(e->button(), y);
}

void Tscope_image::mouseMoveEvent(QMouseEvent* e) {
  if (!position_bar_) form_.image_mouse_move(int(e->position().y()));
}

void Tscope_image::mouseReleaseEvent(QMouseEvent*) {
  if (!position_bar_) form_.image_mouse_up();
}

void Tscope_image::resizeEvent(QResizeEvent*) {
  if (position_bar_) {
    form_.position_image_ = QImage(size(), QImage::Format_RGB32);
    form_.draw_position_bar();
  } else {
    form_.image_resized(size());
  }
}

// Colour dialog

TForm_scope_colors::TForm_scope_colors(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_scope_colors");
  setWindowTitle("Scope Colors");
  const char* names[7] = {"Panel_background",       "Panel_logical_high",    "Panel_logical_low",
                          "panel_analog_signal",    "panel_analog_baseline", "Panel_leftmouse_marker",
                          "Panel_rightmouse_marker"};
  const char* captions[7] = {"Background",      "Logical High",     "Logical Low",      "Analog Signal",
                             "Analog Baseline", "LeftMouse Marker", "RightMouse Marker"};
  auto* layout = new QVBoxLayout(this);
  // The background panel is the frame that holds the six others.
  auto* background = new QFrame(this);
  background->setFrameShape(QFrame::Box);
  auto* inner = new QGridLayout(background);
  inner->addWidget(label(captions[0], background), 0, 0, 1, 2);
  for (int i = 0; i < 7; ++i) {
    QFrame* panel = i == 0 ? background : new QFrame(background);
    panel->setObjectName(names[i]);
    panel->setAutoFillBackground(true);
    panel->installEventFilter(this);
    panels_[size_t(i)] = panel;
    if (i == 0) continue;
    panel->setFixedSize(40, 20);
    panel->setFrameShape(QFrame::Box);
    inner->addWidget(panel, i, 0);
    inner->addWidget(label(captions[i], background), i, 1);
  }
  layout->addWidget(background);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("knop_ok");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("knop_cancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  choose_colour = [this](QColor& c) {
    const QColor chosen = QColorDialog::getColor(c, this);
    if (!chosen.isValid()) return false;
    c = chosen;
    return true;
  };
}

void TForm_scope_colors::set_colours(const std::array<int32_t, 7>& colours) {
  for (size_t i = 0; i < 7; ++i) {
    QPalette pal = panels_[i]->palette();
    pal.setColor(QPalette::Window, pqt::to_qcolor(colours[i]));
    panels_[i]->setPalette(pal);
  }
}

std::array<int32_t, 7> TForm_scope_colors::colours() const {
  std::array<int32_t, 7> c{};
  for (size_t i = 0; i < 7; ++i) c[i] = pqt::from_qcolor(panels_[i]->palette().color(QPalette::Window));
  return c;
}

void TForm_scope_colors::Panel_logical_highClick(int i) {
  if (i < 0 || i >= 7) return;
  QColor c = panels_[size_t(i)]->palette().color(QPalette::Window);
  if (!choose_colour(c)) return;
  QPalette pal = panels_[size_t(i)]->palette();
  pal.setColor(QPalette::Window, c);
  panels_[size_t(i)]->setPalette(pal);
}

bool TForm_scope_colors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (size_t i = 0; i < 7; ++i)
      if (watched == panels_[i]) {
        Panel_logical_highClick(int(i));
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}

// The scope window

TForm_scope::TForm_scope(Tscope& scope, Tscope_actions actions, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      scope_(scope),
      actions_(std::move(actions)) {
  setObjectName("Form_scope");
  setWindowTitle("Simulator Scope");
  QFont f("Arial");
  f.setPointSize(8);
  setFont(f);
  resize(436, 430);
  run_colour_dialog = [](TForm_scope_colors& d) { return d.exec() == QDialog::Accepted; };
  build();
  scope_.view.forget_markers();
  scope_.view.zoom_value = 1.0;
  live_timer_ = new QTimer(this);
  live_timer_->setInterval(40);
  connect(live_timer_, &QTimer::timeout, this, &TForm_scope::paint_live_rows);
  scope_.set_view(this);
  header_changed();
  update_labels();
}

TForm_scope::~TForm_scope() { scope_.set_view(nullptr); }

void TForm_scope::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The key-capture edit is the window's active control.
  Edit_dummy->setFocus();
}

void TForm_scope::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  auto* scope_page = new QWidget;
  scope_page->setObjectName("TabSheet1");
  auto* break_page = new QWidget;
  break_page->setObjectName("TabSheet2");
  PageControl->addTab(scope_page, "Scope");
  PageControl->addTab(break_page, "BreakPoints");
  build_scope_page(scope_page);
  build_breakpoint_page(break_page);
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) { page_changed(i); });
  layout->addWidget(PageControl, 1);

  auto* buttons = new QHBoxLayout;
  auto* colours = new QPushButton("Colors", this);
  colours->setObjectName("knop_colors");
  connect(colours, &QPushButton::clicked, this, &TForm_scope::show_scope_colors);
  auto* help = new QPushButton("?", this);
  help->setObjectName("knop_help");
  connect(help, &QPushButton::clicked, this, &TForm_scope::knop_helpClick);
  buttons->addStretch();
  buttons->addWidget(colours);
  buttons->addWidget(help);
  layout->addLayout(buttons);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  const char* texts[4] = {"Time", "Samples", "Break=", "Space=SS"};
  const int widths[4] = {100, 100, 50, 50};
  for (int i = 0; i < 4; ++i) {
    panels_[size_t(i)] = new QLabel(texts[i], StatusBar);
    panels_[size_t(i)]->setMinimumWidth(widths[i]);
    StatusBar->addWidget(panels_[size_t(i)], i < 2 ? 1 : 0);
  }
  panels_[0]->clear();
  panels_[1]->clear();
  layout->addWidget(StatusBar);
}

void TForm_scope::build_scope_page(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(2, 2, 2, 2);
  auto* display = new QWidget(page);
  display->setObjectName("Panel_display");
  auto* row = new QHBoxLayout(display);
  row->setContentsMargins(0, 0, 0, 0);

  auto* image_panel = new QWidget(display);
  image_panel->setObjectName("Panel_image");
  auto* grid = new QGridLayout(image_panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(1);
  HeaderControl1 = new Tscope_header(*this, image_panel);
  HeaderControl1->setObjectName("HeaderControl1");
  Image_pos = new Tscope_image(*this, true, image_panel);
  Image_pos->setObjectName("Image_pos");
  Image = new Tscope_image(*this, false, image_panel);
  Image->setObjectName("Image");
  grid->addWidget(HeaderControl1, 0, 1);
  grid->addWidget(Image_pos, 1, 0);
  grid->addWidget(Image, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);

  // The zoom arrows under the position bar.
  UpDown_button = new QWidget(image_panel);
  UpDown_button->setObjectName("UpDown_button");
  auto* arrows = new QVBoxLayout(UpDown_button);
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(0);
  for (bool up : {true, false}) {
    auto* b = new QToolButton(UpDown_button);
    b->setObjectName(up ? "UpDown_button_up" : "UpDown_button_down");
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(14, 12);
    connect(b, &QToolButton::clicked, this, [this, up] { UpDown_buttonClick(up); });
    arrows->addWidget(b);
  }
  label_compression = label("C=1", image_panel, "label_compression");
  auto* zoom_column = new QVBoxLayout;
  zoom_column->addWidget(UpDown_button);
  zoom_column->addWidget(label_compression);
  grid->addLayout(zoom_column, 2, 0, 3, 1, Qt::AlignTop);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  Label_names = label(" ", image_panel, "Label_names");
  label_left = label("", image_panel, "label_left");
  Label_right = label("", image_panel, "Label_right");
  for (QLabel* l : {Label_names, label_left, Label_right}) l->setFont(fixed);
  Shape_left = new TShapemore(image_panel);
  Shape_left->setObjectName("Shape_left");
  Shape_right = new TShapemore(image_panel);
  Shape_right->setObjectName("Shape_right");
  for (TShapemore* s : {Shape_left, Shape_right}) {
    s->SetShape(stCircle);
    s->setFixedSize(12, 12);
  }
  Shape_left->set_brush_colour(32768);
  Shape_left->set_pen_colour(65280);
  Shape_right->set_brush_colour(128);
  Shape_right->set_pen_colour(255);
  grid->addWidget(Label_names, 2, 1);
  auto* left_row = new QHBoxLayout;
  left_row->addWidget(Shape_left);
  left_row->addWidget(label_left, 1);
  auto* right_row = new QHBoxLayout;
  right_row->addWidget(Shape_right);
  right_row->addWidget(Label_right, 1);
  grid->addLayout(left_row, 3, 1);
  grid->addLayout(right_row, 4, 1);
  row->addWidget(image_panel, 1);

  auto* side = new QWidget(display);
  side->setObjectName("Panel3");
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(2, 0, 2, 0);
  auto* triangles = new QHBoxLayout;
  shape_IO0 = new TShapemore(side);
  shape_IO0->setObjectName("shape_IO0");
  shape_IO1 = new TShapemore(side);
  shape_IO1->setObjectName("shape_IO1");
  for (TShapemore* s : {shape_IO0, shape_IO1}) {
    s->SetShape(sttriangle_down);
    s->setFixedSize(14, 14);
    s->setToolTip("Add a signal");
    connect(s, &TShapemore::mouse_down, this, [this](TShapemore*, QMouseEvent*) {
      if (actions_.pick_signal) actions_.pick_signal();
    });
    triangles->addWidget(s);
  }
  shape_IO0->set_brush_colour(65280);
  shape_IO1->set_brush_colour(65535);
  column->addLayout(triangles);
  column->addWidget(label("Breaks", side));
  clb_break_enabled = new QListWidget(side);
  clb_break_enabled->setObjectName("clb_break_enabled");
  clb_break_enabled->setItemDelegate(new Tbreak_list_delegate(clb_break_enabled));
  clb_break_enabled->setFixedWidth(60);
  connect(clb_break_enabled, &QListWidget::itemChanged, this, &TForm_scope::clb_break_enabledClickCheck);
  connect(clb_break_enabled, &QListWidget::itemClicked, this, [this] { clb_break_enabled->clearSelection(); });
  column->addWidget(clb_break_enabled, 1);
  auto* reduction = new QHBoxLayout;
  reduction->addWidget(label("SR", side));
  spin_sample_reduction = new QSpinBox(side);
  spin_sample_reduction->setObjectName("spin_sample_reduction");
  spin_sample_reduction->setRange(0, 14);
  spin_sample_reduction->setEnabled(false);
  connect(spin_sample_reduction, &QSpinBox::valueChanged, this, [this](int q) {
    if (restoring_) return;
    scope_.set_sample_reduction_position(q);
    Label_sample_reduction->setText(QString::number(scope_.recorder.sample_reduction));
  });
  reduction->addWidget(spin_sample_reduction);
  column->addLayout(reduction);
  Label_sample_reduction = label("1", side, "Label_sample_reduction");
  column->addWidget(Label_sample_reduction);
  row->addWidget(side);
  outer->addWidget(display, 1);

  auto* under = new QHBoxLayout;
  const char* names[4] = {"sb_start", "sb_single_step", "sb_loop", "sb_stop"};
  const char* captions[4] = {"Run", "Single Step", "Loop", "Stop"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(page);
    b->setObjectName(names[i]);
    b->setText(captions[i]);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    run_buttons_[size_t(i)] = b;
    under->addWidget(b);
  }
  run_buttons_[3]->setChecked(true);
  connect(run_buttons_[0], &QToolButton::clicked, this, &TForm_scope::sb_startClick);
  connect(run_buttons_[1], &QToolButton::clicked, this, &TForm_scope::sb_single_stepClick);
  connect(run_buttons_[2], &QToolButton::clicked, this, &TForm_scope::sb_loopClick);
  connect(run_buttons_[3], &QToolButton::clicked, this, &TForm_scope::sb_stopClick);
  under->addWidget(label("sec | msec", page));
  Label1 = label("", page, "Label1");
  // The run's millisecond counter changes at every live paint: at a fixed
  // size its new text repaints the label alone, not the whole window
  // through a new layout.
  Label1->setFixedSize(Label1->fontMetrics().horizontalAdvance("4294967295") + 4, Label1->sizeHint().height());
  under->addWidget(Label1);
  under->addStretch();
  Edit_dummy = new QLineEdit("7", page);
  Edit_dummy->setObjectName("Edit_dummy");
  Edit_dummy->setFixedWidth(14);
  Edit_dummy->installEventFilter(this);
  under->addWidget(Edit_dummy);
  outer->addLayout(under);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  QAction* del = PopupMenu1->addAction("Delete");
  del->setObjectName("Delete1");
  connect(del, &QAction::triggered, this, &TForm_scope::Delete1Click);
  PopupMenu1->addSeparator();
  Analog1 = PopupMenu1->addAction("Analog");
  Analog1->setObjectName("Analog1");
  connect(Analog1, &QAction::triggered, this, &TForm_scope::Analog1Click);
}

void TForm_scope::build_breakpoint_page(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  Tabs_breakpoints = new QTabBar(page);
  Tabs_breakpoints->setObjectName("Tabs_breakpoints");
  connect(Tabs_breakpoints, &QTabBar::currentChanged, this, [this](int i) { tab_changed(i); });
  layout->addWidget(Tabs_breakpoints);
  sg_breakpoints = new QTableWidget(0, 2, page);
  sg_breakpoints->setObjectName("sg_breakpoints");
  sg_breakpoints->setHorizontalHeaderLabels({"Connection", "Breakpoint Condition"});
  sg_breakpoints->verticalHeader()->setDefaultSectionSize(16);
  sg_breakpoints->verticalHeader()->hide();
  sg_breakpoints->horizontalHeader()->setStretchLastSection(true);
  sg_breakpoints->setItemDelegateForColumn(1, new Tcondition_delegate(*this, sg_breakpoints));
  sg_breakpoints->setEditTriggers(QAbstractItemView::AllEditTriggers);
  layout->addWidget(sg_breakpoints, 1);
  cb_breakpoint_toggle = new QCheckBox("Toggle invert-breakpoint", page);
  cb_breakpoint_toggle->setObjectName("cb_breakpoint_toggle");
  cb_breakpoint_interrupt = new QCheckBox("Breakpoint on Interrupt", page);
  cb_breakpoint_interrupt->setObjectName("cb_breakpoint_interrupt");
  cb_breakpoint_interrupt->setEnabled(false);
  layout->addWidget(cb_breakpoint_toggle);
  layout->addWidget(cb_breakpoint_interrupt);
  auto* form = new QFormLayout;
  Edit_compression_sampling = new QLineEdit("1003", page);
  Edit_compression_sampling->setObjectName("Edit_compression_sampling");
  Edit_posttrigger = new QLineEdit("1003", page);
  Edit_posttrigger->setObjectName("Edit_posttrigger");
  form->addRow("Display Compression during Sampling", Edit_compression_sampling);
  form->addRow("Posttriggering", Edit_posttrigger);
  connect(Edit_compression_sampling, &QLineEdit::returnPressed, this, [this] {
    scope_.table.edit_compression_sampling = Edit_compression_sampling->text().toStdString();
    scope_.commit_compression();
  });
  connect(Edit_posttrigger, &QLineEdit::returnPressed, this, [this] {
    scope_.table.edit_posttrigger = Edit_posttrigger->text().toStdString();
    scope_.commit_posttrigger();
  });
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton("Add", page);
  add->setObjectName("knop_add");
  auto* del = new QPushButton("Delete", page);
  del->setObjectName("knop_delete");
  connect(add, &QPushButton::clicked, this, &TForm_scope::knop_addClick);
  connect(del, &QPushButton::clicked, this, &TForm_scope::knop_deleteClick);
  buttons->addWidget(add);
  buttons->addWidget(del);
  buttons->addStretch();
  layout->addLayout(buttons);
}

// Drawing

void TForm_scope::fill_background() {
  if (!image_.isNull()) image_.fill(pqt::to_qcolor(scope_.table.colours[colour_background]));
}

void TForm_scope::draw_position_bar() {
  scope_.view.clamp_view();
  if (position_image_.isNull()) return;
  position_image_.fill(Qt::black);
  QPainter p(&position_image_);
  const int length = std::max(scope_.view.position_bar_length(), 1);
  p.fillRect(0, scope_.view.view_position, position_image_.width(), length, QColor(0, 255, 255));
  p.end();
  Image_pos->update();
}

TForm_scope::Tpens TForm_scope::pens() const {
  const auto& c = scope_.table.colours;
  return {pqt::to_qcolor(c[colour_background]), pqt::to_qcolor(c[colour_high]), pqt::to_qcolor(c[colour_low]),
          pqt::to_qcolor(c[colour_analog]), pqt::to_qcolor(c[colour_baseline])};
}

void TForm_scope::paint_sample(QPainter& p, const Tpens& c, int32_t sample, int from_y, int y0, int y1,
                               std::array<int32_t, scope_max_signals>& last_analog) {
  const auto hist = [&](int32_t n) -> const std::vector<int32_t>& { return scope_.recorder.history(n); };
  int x = 0;
  for (int32_t n = 0; n < scope_.table.count; ++n) {
    const tsignals& s = scope_.table.records[size_t(n)];
    const int32_t v = hist(n)[size_t(sample)];
    if (s.analog()) {
      const int32_t to = v / 20;
      p.setPen(c.analog);
      p.drawLine(x + last_analog[size_t(n)], from_y, x + to, y1);
      last_analog[size_t(n)] = to;
      p.setPen(c.baseline);
      mark(p, x + 25, y0, y1);
      x += 61;
      continue;
    }
    const int bits = s.draw_bits();
    const uint32_t mask = s.draw_mask();
    const uint32_t value = uint16_t(v);
    for (int i = 0; i < bits; ++i) {
      x += bit_step(bits, i);
      p.setPen((value << i) & mask ? c.high : c.low);
      mark(p, x, y0, y1);
    }
    x += 10;
  }
}

void TForm_scope::redraw() {
  if (!simulation_running) live_timer_->stop();
  draw_position_bar();
  if (image_.isNull()) return;
  fill_background();
  const int h = scope_.view.live.image_height;
  int32_t m = scope_.view.first_sample_of_view();
  int step = 1, rows = h, per_row = 1;
  if (scope_.view.zoom_value >= 1) {
    per_row = std::max(round_int(scope_.view.zoom_value), 1);
  } else {
    step = std::max(round_int(1 / scope_.view.zoom_value), 1);
    rows = h / step;
  }
  std::array<int32_t, scope_max_signals> last = scope_.view.last_analog;
  const Tpens c = pens();
  QPainter p(&image_);
  for (int row = 0; row < rows; ++row) {
    paint_sample(p, c, m, row * step, row * step, row * step + step, last);
    m = (m + per_row) % scope_history;
  }
  p.end();
  scope_.view.last_analog = last;
  Label1->setText(QString::number(ms_count));
  label_compression->setText(QString::fromStdString(scope_.view.compression_caption()));
  Image->update();
}

void TForm_scope::paint_live_rows() {
  Label1->setText(QString::number(ms_count));
  const uint64_t fresh = scope_.view.live.rows_drawn - rows_painted_;
  rows_painted_ = scope_.view.live.rows_drawn;
  if (fresh == 0 || image_.isNull()) return;
  const int h = scope_.view.live.image_height;
  const int n = int(std::min<uint64_t>(fresh, uint64_t(h)));
  const Tpens c = pens();
  QPainter p(&image_);
  for (int i = n - 1; i >= 0; --i) {
    const int row = ((scope_.view.live.live_row - 1 - i) % h + h) % h;
    const int32_t sample = scope_.view.live.row_sample[size_t(row) % scope_.view.live.row_sample.size()];
    p.setPen(c.background);
    p.drawLine(0, row, image_.width() - 1, row);
    paint_sample(p, c, sample, row - 1, row, row, scope_.view.last_analog);
  }
  p.end();
  Image->update();
}

void TForm_scope::image_resized(const QSize& size) {
  image_ = QImage(size, QImage::Format_RGB32);
  // The live rows remember their samples for at most this many rows.
  scope_.view.live.image_height = std::clamp(size.height(), 1, int(scope_.view.live.row_sample.size()));
  scope_.view.forget_markers();
  update_labels();
  fill_background();
  if (!simulation_running) redraw();
}

// Model notifications

void TForm_scope::run_starting() {
  if (PageControl->currentIndex() != 0) PageControl->setCurrentIndex(0);
}

void TForm_scope::run_started() {
  fill_background();
  draw_position_bar();
  rows_painted_ = scope_.view.live.rows_drawn;
  fill_break_list();
  update_labels();
  Image->update();
  live_timer_->start();
}

void TForm_scope::update_labels() {
  label_left->setText(QString::fromStdString(scope_.view.label_left));
  Label_right->setText(QString::fromStdString(scope_.view.label_right));
  panels_[0]->setText(QString::fromStdString(scope_.view.status_time));
  panels_[1]->setText(QString::fromStdString(scope_.view.status_samples));
  panels_[2]->setText(QString::fromStdString(scope_.view.status_break));
  Shape_left->set_brush_colour(scope_.view.shape_left_colour);
  Shape_right->set_brush_colour(scope_.view.shape_right_colour);
  label_compression->setText(QString::fromStdString(scope_.view.compression_caption()));
}

void TForm_scope::markers_changed() {
  update_labels();
  Image->update();
}

void TForm_scope::header_changed() {
  HeaderControl1->sections.clear();
  int x = 0;
  for (int32_t n = 1; n <= scope_.table.count; ++n) {
    const tsignals& s = scope_.table.records[size_t(n - 1)];
    Tscope_header::Tsection section;
    section.text = QString::fromStdString(scope_.table.section_text(n));
    section.left = x;
    section.width = column_width(s);
    section.owner_drawn = s.d2a;
    x += section.width;
    HeaderControl1->sections.push_back(section);
  }
  // The header starts where the chart does.
  HeaderControl1->setContentsMargins(0, 0, 0, 0);
  HeaderControl1->update();
  Label_names->setText(QString::fromStdString(scope_.table.names_line()));
  if (page_ == 1) fill_breakpoint_grid();
}

void TForm_scope::table_changing() {
  if (page_ == 1) commit_grid_set();
}

void TForm_scope::enable_sample_reduction(bool enabled) { spin_sample_reduction->setEnabled(enabled); }

void TForm_scope::result_shown() {
  update_labels();
  fill_break_list();
  run_buttons_[3]->setChecked(true);
}

void TForm_scope::settings_loaded() {
  restoring_ = true;
  pqt::place_window(*this, QRect(scope_.table.left, scope_.table.top, std::max(scope_.table.width, 100),
                                 std::max(scope_.table.height, 100)));
  Edit_compression_sampling->setText(QString::fromStdString(scope_.table.edit_compression_sampling));
  Edit_posttrigger->setText(QString::fromStdString(scope_.table.edit_posttrigger));
  spin_sample_reduction->setValue(scope_.table.spin_sample_reduction);
  Label_sample_reduction->setText(QString::number(scope_.recorder.sample_reduction));
  restoring_ = false;
  grid_set_ = 0;
  fill_breakpoint_grid();
  fill_break_list();
}

void TForm_scope::store_placement() {
  const QRect g = geometry();
  scope_.table.left = g.x();
  scope_.table.top = g.y();
  scope_.table.width = g.width();
  scope_.table.height = g.height();
  scope_.table.edit_compression_sampling = Edit_compression_sampling->text().toStdString();
  scope_.table.edit_posttrigger = Edit_posttrigger->text().toStdString();
}

// Break sets

QString TForm_scope::condition_mask(const tsignals& s) {
  QString m;
  switch (s.k) {
    case signal_kind_pin: m = ">A"; break;
    case signal_kind_register:
    case signal_kind_eeprom: m = ">AAAA  AAAA"; break;
    case signal_kind_stack: m = ">AAAA"; break;
    case signal_kind_mcu: {
      const int q = s.bitsize / 4, r = s.bitsize % 4;
      m = ">" + QString(r, 'A');
      if (r > 0) m += "  ";
      QStringList groups;
      if (q >= 1 && q <= 4)
        for (int i = 0; i < q; ++i) groups << "AAAA";
      m += groups.join("  ");
      break;
    }
    default: return QString();
  }
  // Qt's mask letter for "a letter or digit" is N; unfilled places show "_".
  m.replace('A', 'N');
  return m + ";_";
}

void TForm_scope::fill_breakpoint_grid() {
  {
    const QSignalBlocker block(Tabs_breakpoints);
    while (Tabs_breakpoints->count() < scope_.table.break_count)
      Tabs_breakpoints->addTab(QString::number(Tabs_breakpoints->count() + 1));
    while (Tabs_breakpoints->count() > scope_.table.break_count)
      Tabs_breakpoints->removeTab(Tabs_breakpoints->count() - 1);
    for (int i = 0; i < Tabs_breakpoints->count(); ++i) Tabs_breakpoints->setTabText(i, QString::number(i + 1));
  }
  const QSignalBlocker block(sg_breakpoints);
  sg_breakpoints->setRowCount(scope_.table.count);
  for (int r = 0; r < scope_.table.count; ++r)
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem;
      if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      sg_breakpoints->setItem(r, c, item);
    }
  const int tab = Tabs_breakpoints->currentIndex();
  grid_set_ = tab >= 0 ? tab + 1 : 0;
  if (grid_set_ == 0) return;
  for (int r = 0; r < scope_.table.count; ++r) {
    sg_breakpoints->item(r, 0)->setText(QString::fromStdString(scope_.table.section_text(r + 1)));
    sg_breakpoints->item(r, 1)->setText(
        QString::fromStdString(scope_.table.records[size_t(r)].break_conditions[size_t(grid_set_ - 1)]));
  }
  cb_breakpoint_toggle->setChecked(scope_.table.sets[size_t(grid_set_ - 1)].invert);
}

void TForm_scope::commit_grid_set() {
  if (grid_set_ < 1 || grid_set_ > scope_.table.break_count) return;
  for (int r = 0; r < scope_.table.count && r < sg_breakpoints->rowCount(); ++r)
    if (QTableWidgetItem* item = sg_breakpoints->item(r, 1))
      scope_.table.records[size_t(r)].break_conditions[size_t(grid_set_ - 1)] = item->text().toStdString();
  scope_.table.sets[size_t(grid_set_ - 1)].invert = cb_breakpoint_toggle->isChecked();
}

void TForm_scope::commit_breakpoint_grid() {
  commit_grid_set();
  scope_.table.edit_compression_sampling = Edit_compression_sampling->text().toStdString();
  scope_.table.edit_posttrigger = Edit_posttrigger->text().toStdString();
}

void TForm_scope::parse_break_conditions() {
  scope_.table.parse_break_conditions();
  fill_break_list();
}

void TForm_scope::fill_break_list() {
  filling_list_ = true;
  clb_break_enabled->clear();
  for (int32_t n = 1; n <= scope_.table.break_count; ++n) {
    auto* item = new QListWidgetItem(QString::fromStdString(scope_.table.set_caption(n)), clb_break_enabled);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(scope_.table.sets[size_t(n - 1)].enabled ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, scope_.table.sets[size_t(n - 1)].fired);
  }
  filling_list_ = false;
}

void TForm_scope::clb_break_enabledClickCheck(QListWidgetItem* item) {
  if (filling_list_ || !item) return;
  const int n = clb_break_enabled->row(item) + 1;
  const bool checked = item->checkState() == Qt::Checked;
  if (n >= 1 && n <= scope_.table.break_count && scope_.table.sets[size_t(n - 1)].enabled != checked) {
    scope_.table.set_enabled(n, checked);
    filling_list_ = true;
    item->setText(QString::number(n));
    filling_list_ = false;
  }
  clb_break_enabled->clearSelection();
  Edit_dummy->setFocus();
}

void TForm_scope::page_changed(int index) {
  // A change of page by the user during a run stops it first; the run's own
  // change to the chart page does not.
  if (simulation_running && index != 0) sb_stopClick();
  if (page_ == 1) {
    scope_.commit_breakpoint_grid();
    parse_break_conditions();
  }
  page_ = index;
  if (index == 1) fill_breakpoint_grid();
}

void TForm_scope::tab_changed(int) {
  scope_.commit_breakpoint_grid();
  parse_break_conditions();
  fill_breakpoint_grid();
}

void TForm_scope::knop_addClick() {
  if (scope_.table.break_count >= scope_break_sets) return;
  commit_grid_set();
  scope_.add_break_set();
  {
    const QSignalBlocker block(Tabs_breakpoints);
    Tabs_breakpoints->addTab(QString::number(scope_.table.break_count));
    if (Tabs_breakpoints->count() == 1) Tabs_breakpoints->setCurrentIndex(0);
  }
  fill_breakpoint_grid();
  fill_break_list();
}

void TForm_scope::knop_deleteClick() {
  const int tab = Tabs_breakpoints->currentIndex();
  if (Tabs_breakpoints->count() == 0 || tab < 0) return;
  commit_grid_set();
  if (!scope_.remove_break_set(tab + 1)) return;
  {
    const QSignalBlocker block(Tabs_breakpoints);
    Tabs_breakpoints->removeTab(tab);
    if (Tabs_breakpoints->count() > 0) Tabs_breakpoints->setCurrentIndex(std::min(tab, Tabs_breakpoints->count() - 1));
  }
  fill_breakpoint_grid();
  fill_break_list();
}

// Signals in the header

void TForm_scope::header_popup(int section, const QPoint& global) {
  if (section < 0 || section >= scope_.table.count) {
    popup_signal_ = -1;
    return;
  }
  popup_signal_ = section + 1;
  const tsignals& s = scope_.table.records[size_t(section)];
  Analog1->setEnabled(s.k == signal_kind_mcu);
  Analog1->setText(s.d2a ? "Digital" : "Analog");
  PopupMenu1->popup(global);
}

void TForm_scope::Delete1Click() {
  if (popup_signal_ > 0) scope_.delete_signal(popup_signal_);
}

void TForm_scope::Analog1Click() {
  if (popup_signal_ <= 0) return;
  scope_.toggle_analog(popup_signal_);
  // The sections follow the columns, which an analog trace widens: the
  // chart is laid out again under them.
  if (!simulation_running) redraw();
}

void TForm_scope::header_drag(int from, int to) { scope_.move_signal(from + 1, to + 1); }

// View, markers and keys

void TForm_scope::position_bar_click(int y) {
  if (simulation_running) return;
  scope_.view.view_position = y;
  redraw();
  scope_.redraw_markers();
}

void TForm_scope::image_mouse_down(Qt::MouseButton button, int y) {
  if (simulation_running) return;
  dragging_ = true;
  drag_left_ = button == Qt::LeftButton;
  scope_.view.draw_marker(drag_left_, y);
  Edit_compression_sampling->setEnabled(false);
  Edit_dummy->setFocus();
}

void TForm_scope::image_mouse_move(int y) {
  if (dragging_ && !simulation_running) scope_.view.draw_marker(drag_left_, y);
}

void TForm_scope::image_mouse_up() { dragging_ = false; }

void TForm_scope::UpDown_buttonClick(bool up) {
  const int position = scope_.view.updown_position + (up ? 1 : -1);
  if (!simulation_running && position < -5) return;
  scope_.view.updown_click(position);
  label_compression->setText(QString::fromStdString(scope_.view.compression_caption()));
}

bool TForm_scope::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit_dummy && event->type() == QEvent::KeyPress) {
    Edit_dummyKeyDown(static_cast<QKeyEvent*>(event)->key());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm_scope::Edit_dummyKeyDown(int key) {
  switch (key) {
    case Qt::Key_Space:
      if (run_buttons_[1]->isChecked()) sb_single_stepClick();
      else if (run_buttons_[2]->isChecked()) sb_loopClick();
      else if (run_buttons_[0]->isChecked()) {
        run_buttons_[3]->setChecked(true);
        sb_stopClick();
      } else {
        run_buttons_[0]->setChecked(true);
        sb_startClick();
      }
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: scope_.view.page(key == Qt::Key_PageDown); break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!simulation_running) scope_.view.arrow(key == Qt::Key_Up);
      break;
    default: break;
  }
}

void TForm_scope::sb_startClick() {
  scope_.view.status_time.clear();
  scope_.view.status_samples.clear();
  update_labels();
  if (actions_.run) actions_.run();
}

void TForm_scope::sb_single_stepClick() {
  scope_.view.status_time.clear();
  scope_.view.status_samples.clear();
  update_labels();
  if (actions_.single_step) actions_.single_step();
}

void TForm_scope::sb_loopClick() {
  scope_.view.status_time.clear();
  scope_.view.status_samples.clear();
  update_labels();
  if (actions_.loop) actions_.loop();
}

void TForm_scope::sb_stopClick() {
  scope_.view.updown_position = round_int(std::log2(scope_.view.zoom_value));
  if (actions_.stop) actions_.stop();
}

void TForm_scope::knop_helpClick() { open_help_file(doc_directory + "Benchora_devices_scope.htm"); }

void TForm_scope::show_scope_colors() {
  TForm_scope_colors dialog(this);
  dialog.set_colours(scope_.table.colours);
  if (run_colour_dialog(dialog)) scope_.table.colours = dialog.colours();
}

TForm_scope* create_scope_window(TForm_Benchora& main_window) {
  Tscope_actions actions;
  TForm_Benchora* m = &main_window;
  actions.run = [m] { m->sb_startClick(); };
  actions.single_step = [m] { m->sb_single_stepClick(); };
  actions.loop = [m] { m->sb_loopClick(); };
  actions.stop = [m] { m->sb_stopClick(); };
  actions.pick_signal = [m] { select_scope_signal(m->scope()); };
  return new TForm_scope(main_window.scope(), std::move(actions));
}
