/*
 * Builds the scope window and turns its controls into calls on the scope model or on the actions
 * its creator supplied. The window holds a reference to the model and registers itself as its
 * view; the model's texts, marker state and run state come back through the notification methods,
 * which copy them to the labels and ask for a repaint. Starting, stepping, looping and stopping
 * leave through Tscope_actions, and create_scope_window ties those to the main window. While
 * simulation_running is set, a timer paints the new rows, and the handlers that would move the
 * view or the markers over stored samples do nothing.
 */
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
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

int32_t round_int(double v) { return base::round_half_even_32(v); }

// Without a name the label keeps an empty object name, which suits plain captions.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  return l;
}

}  // namespace

// The scope window

TForm_scope::TForm_scope(Tscope& scope, Tscope_actions actions, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      scope_(scope),
      actions_(std::move(actions)) {
  setObjectName("Form_scope");
  setWindowTitle("Simulator Scope");
  QFont f("Arial");
  f.setPointSize(8);
  setFont(f);
  resize(436, 430);
  run_colour_dialog = [](TForm_scope_colors& d) { return d.exec() == QDialog::Accepted; };
  // Everything below depends on build(): header_changed and update_labels write straight to the
  // widgets it makes, without testing for null.
  build();
  scope_.view.forget_markers();
  scope_.view.zoom_value = 1.0;
  live_timer_ = new QTimer(this);
  // A tick every 40 ms gives at most 25 paints a second; each one paints all the rows added since
  // the last, not one row. The timer is only set up here, and run_started starts it.
  live_timer_->setInterval(40);
  connect(live_timer_, &QTimer::timeout, this, &TForm_scope::paint_live_rows);
  scope_.set_view(this);
  header_changed();
  update_labels();
}

// The scope is not owned here, so the window takes itself out as its view; otherwise the scope
// would be left with a pointer to a destroyed window.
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
  // Connected after both pages are added and built: adding the first tab already emits
  // currentChanged, and page_changed would then run on a half-built window.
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
    // The first two labels, time and samples, share the spare width; the other two stay near their
    // minimum.
    StatusBar->addWidget(panels_[size_t(i)], i < 2 ? 1 : 0);
  }
  panels_[0]->clear();
  panels_[1]->clear();
  layout->addWidget(StatusBar);
}

// The image panel is a grid. Column 0 holds the position bar with the zoom arrows under it, and
// column 1 holds, from the top, the header, the chart, the names line, and the left and right
// marker lines. The breakpoint list, the sample reduction and the signal triangles stand in a side
// column, and the run buttons in a row below.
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
  // Only the chart's cell stretches, so resizing the window resizes the image, which then gets a
  // new pixel buffer through image_resized.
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
  // Spans rows 2 to 4, so the arrows and the compression text stand beside the names and marker
  // lines without making any of those rows taller.
  grid->addLayout(zoom_column, 2, 0, 3, 1, Qt::AlignTop);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  Label_names = label(" ", image_panel, "Label_names");
  label_left = label("", image_panel, "label_left");
  Label_right = label("", image_panel, "Label_right");
  // With one fixed-width font, characters at the same place in the three lines stand under each
  // other.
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
  // Both triangles do the same thing; they differ only in their colour. The action is tested
  // first, since a window may be made without it.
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
  clb_break_enabled->setItemDelegate(break_list_delegate(clb_break_enabled));
  clb_break_enabled->setFixedWidth(60);
  // itemChanged also comes when code changes an item, so filling the list can reach the handler
  // just as a click does.
  connect(clb_break_enabled, &QListWidget::itemChanged, this, &TForm_scope::clb_break_enabledClickCheck);
  // Only the check marks count in this list, so a clicked row does not stay highlighted.
  connect(clb_break_enabled, &QListWidget::itemClicked, this, [this] { clb_break_enabled->clearSelection(); });
  column->addWidget(clb_break_enabled, 1);
  auto* reduction = new QHBoxLayout;
  reduction->addWidget(label("SR", side));
  spin_sample_reduction = new QSpinBox(side);
  spin_sample_reduction->setObjectName("spin_sample_reduction");
  spin_sample_reduction->setRange(0, 14);
  spin_sample_reduction->setEnabled(false);
  // The spin box holds a position, not the reduction itself: the model works out the reduction and
  // the label shows the result. While settings_loaded puts a stored position back, the handler
  // stays out of it.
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
  // The index is the button's meaning elsewhere: 0 run, 1 single step, 2 loop, 3 stop. Being
  // auto-exclusive under one parent, checking one releases the others, so the checked button also
  // records the current mode for the space key.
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
  // clicked is not emitted by setChecked, so code can press a button down without starting or
  // stopping anything. Where the handler must run too, as in Edit_dummyKeyDown, it is called by
  // name.
  connect(run_buttons_[0], &QToolButton::clicked, this, &TForm_scope::sb_startClick);
  connect(run_buttons_[1], &QToolButton::clicked, this, &TForm_scope::sb_single_stepClick);
  connect(run_buttons_[2], &QToolButton::clicked, this, &TForm_scope::sb_loopClick);
  connect(run_buttons_[3], &QToolButton::clicked, this, &TForm_scope::sb_stopClick);
  under->addWidget(label("sec | msec", page));
  Label1 = label("", page, "Label1");
  // Opaque, it repaints without the page and the tabs behind it.
  Label1->setAutoFillBackground(true);
  // The run's millisecond counter changes at every live paint: at a fixed
  // size its new text repaints the label alone, not the whole window
  // through a new layout.
  Label1->setFixedSize(Label1->fontMetrics().horizontalAdvance("4294967295") + 4, Label1->sizeHint().height());
  under->addWidget(Label1);
  under->addStretch();
  Edit_dummy = new QLineEdit("7", page);
  Edit_dummy->setObjectName("Edit_dummy");
  Edit_dummy->setFixedWidth(14);
  // The edit exists to hold the keyboard focus. The filter takes its key presses before it sees
  // them, so typing does not alter its text.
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
  // This entry and Delete act on popup_signal_, which header_popup sets before it opens the menu.
  connect(Analog1, &QAction::triggered, this, &TForm_scope::Analog1Click);
}

// Model notifications

void TForm_scope::run_starting() {
  // Changing the tab emits currentChanged, so page_changed runs just as it does when the user
  // picks the tab.
  if (PageControl->currentIndex() != 0) PageControl->setCurrentIndex(0);
}

void TForm_scope::run_started() {
  fill_background();
  draw_position_bar();
  // The live painter draws the difference between rows_drawn and this count. With 500 rows drawn
  // at the start and 530 at the first tick, it paints 30; without this line, rows from before the
  // run would be counted as new.
  rows_painted_ = scope_.view.live.rows_drawn;
  fill_break_list();
  update_labels();
  Image->update();
  // The timer goes on until redraw is called with simulation_running cleared.
  live_timer_->start();
}

// The texts and colours belong to the view and the widgets only mirror them, so code that changes
// one writes it to the view and then calls this.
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
  // The markers are not part of image_: the paint event inverts them onto a copy, so a repaint
  // moves them without drawing the samples again.
  Image->update();
}

// While the breakpoint page is open, its grid set is committed before the table changes;
// header_changed is the counterpart that fills the grid again.
void TForm_scope::table_changing() {
  if (page_ == 1) commit_grid_set();
}

void TForm_scope::enable_sample_reduction(bool enabled) { spin_sample_reduction->setEnabled(enabled); }

void TForm_scope::result_shown() {
  update_labels();
  fill_break_list();
  // Releases whichever run button was down; as this emits no clicked, sb_stopClick does not run.
  run_buttons_[3]->setChecked(true);
}

// Copies the loaded table into the widgets; store_placement goes the other way for the placement
// and the two edits. Stored sizes below 100 are raised to 100, so a width of 0 still gives a
// window that can be seen.
void TForm_scope::settings_loaded() {
  restoring_ = true;
  pqt::place_window(*this, QRect(scope_.table.left, scope_.table.top, std::max(scope_.table.width, 100),
                                 std::max(scope_.table.height, 100)));
  Edit_compression_sampling->setText(QString::fromStdString(scope_.table.edit_compression_sampling));
  Edit_posttrigger->setText(QString::fromStdString(scope_.table.edit_posttrigger));
  spin_sample_reduction->setValue(scope_.table.spin_sample_reduction);
  // Set by hand, because the spin box handler that normally does it returns early while restoring_
  // is set.
  Label_sample_reduction->setText(QString::number(scope_.recorder.sample_reduction));
  restoring_ = false;
  grid_set_ = 0;
  fill_breakpoint_grid();
  fill_break_list();
}

void TForm_scope::store_placement() {
  // geometry() leaves out the window frame, so these are the position and size of the inner area.
  const QRect g = geometry();
  scope_.table.left = g.x();
  scope_.table.top = g.y();
  scope_.table.width = g.width();
  scope_.table.height = g.height();
  scope_.table.edit_compression_sampling = Edit_compression_sampling->text().toStdString();
  scope_.table.edit_posttrigger = Edit_posttrigger->text().toStdString();
}

// Signals in the header

void TForm_scope::header_popup(int section, const QPoint& global) {
  // A click beside the sections arrives as -1. Clearing popup_signal_ keeps the menu actions from
  // using the signal of an earlier click.
  if (section < 0 || section >= scope_.table.count) {
    popup_signal_ = -1;
    return;
  }
  // Sections count from 0 and signals from 1: section 2 becomes signal 3, whose record is
  // records[2]. Values of 0 or less mean no signal.
  popup_signal_ = section + 1;
  const tsignals& s = scope_.table.records[size_t(section)];
  Analog1->setEnabled(s.k == signal_kind_mcu);
  // The caption names the state the click leads to, not the present one.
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

// Both ends shift from sections to signal numbers: a drag from section 0 to section 2 becomes
// move_signal(1, 3).
void TForm_scope::header_drag(int from, int to) { scope_.move_signal(from + 1, to + 1); }

// View, markers and keys

void TForm_scope::position_bar_click(int y) {
  if (simulation_running) return;
  // The row goes in unchecked, because redraw begins with draw_position_bar, which clamps the view
  // before the first sample is looked up. The markers follow last, once the view has its final
  // position.
  scope_.view.view_position = y;
  redraw();
  scope_.redraw_markers();
}

void TForm_scope::image_mouse_down(Qt::MouseButton button, int y) {
  if (simulation_running) return;
  dragging_ = true;
  // Any button other than the left one moves the right marker.
  drag_left_ = button == Qt::LeftButton;
  scope_.view.draw_marker(drag_left_, y);
  Edit_compression_sampling->setEnabled(false);
  // Gives the keyboard back to the key-capture edit, so the space and arrow keys work right after
  // a click in the chart.
  Edit_dummy->setFocus();
}

void TForm_scope::image_mouse_move(int y) {
  // A run that starts in the middle of a drag freezes the marker, while dragging_ stays set until
  // the button is released.
  if (dragging_ && !simulation_running) scope_.view.draw_marker(drag_left_, y);
}

void TForm_scope::image_mouse_up() { dragging_ = false; }

void TForm_scope::UpDown_buttonClick(bool up) {
  const int position = scope_.view.updown_position + (up ? 1 : -1);
  // With no run going, the zoom stops at position -5. By the log2 in sb_stopClick that is a zoom
  // of 1/32, where redraw gives each sample 32 rows.
  if (!simulation_running && position < -5) return;
  scope_.view.updown_click(position);
  label_compression->setText(QString::fromStdString(scope_.view.compression_caption()));
}

// Swallows every key press of the edit, known or not; even Tab does not move the focus away.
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
      // The checked button decides what space does: single step and loop are repeated, a run is
      // stopped, and from stop a run starts. For the last two the button is switched first, since
      // the mode changes.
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
    // Paging is passed to the view during a run as well; the arrows wait until it has ended.
    case Qt::Key_PageDown: scope_.view.page(key == Qt::Key_PageDown); break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!simulation_running) scope_.view.arrow(key == Qt::Key_Up);
      break;
    default: break;
  }
}

// The old time and sample count are cleared before the action is called, so whatever the action
// reports is not wiped afterwards. The step and loop handlers keep the same order.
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
  // Brings the arrows' position back in line with the zoom in use: a zoom of 8 gives 3, and 0.25
  // gives -2. The zoom must be above zero for the logarithm to be finite.
  scope_.view.updown_position = round_int(std::log2(scope_.view.zoom_value));
  if (actions_.stop) actions_.stop();
}

void TForm_scope::knop_helpClick() { open_help_file(doc_directory + "Benchora_devices_scope.htm"); }

// Each action calls the main window's own handler, so a button here takes the same path as that
// handler does there. The lambdas keep a plain pointer to the main window, which is also the new
// window's parent and so deletes it; the caller must not assume sole ownership of the result.
TForm_scope* create_scope_window(TForm_Benchora& main_window) {
  Tscope_actions actions;
  TForm_Benchora* m = &main_window;
  actions.run = [m] { m->sb_startClick(); };
  actions.single_step = [m] { m->sb_single_stepClick(); };
  actions.loop = [m] { m->sb_loopClick(); };
  actions.stop = [m] { m->sb_stopClick(); };
  actions.pick_signal = [m] { select_scope_signal(m->scope()); };
  // A tool window of the main window: the desktop keeps it above that
  // window, and other programs' windows may come before it.
  return new TForm_scope(main_window.scope(), std::move(actions), &main_window);
}
