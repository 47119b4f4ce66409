// Tform_PIC14's "PIC" page: the two markers and the label of every pin, the
// reset and sleep banners, the crystal box, the program file line, RST and
// "?"; a click on a marker and a change of the crystal.
#include "pic14_form.h"

#include "device_forms.h"
#include "main_window.h"
#include "pic14_form_internal.h"
#include "pin_levels.h"
#include "shapemore.h"
#include "sim_values.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

using pic14_form::colour_not_connected;
using pic14_form::qs;

namespace {

// Marker template: the a marker outside, the b marker inside, then the label.
constexpr int template_top = 6, a_left = 2, b_left = 13, label_left = 25, row_pitch = 16, marker_size = 10;
constexpr int label_width = 62;

// "RB1-Rx" shows as "Rx-RB1" in the right column.
QString mirrored_name(const std::string& name) {
  // Only the first dash splits the name, so "A-B-C" becomes "B-C-A". A name without a dash stays
  // as it is.
  const size_t dash = name.find('-');
  if (dash == std::string::npos) return qs(name);
  return qs(name.substr(dash + 1) + "-" + name.substr(0, dash));
}

// Pins of the left column: 0..7 of the 18-pin chips, 0..15 of the others.
int32_t left_column(const tPIC_14_coreform& d) { return d.pin_count <= 16 ? 8 : 16; }

}  // namespace

// "PIC": markers, crystal, file, RST and help.
void Tform_PIC14::create_pic_page() {
  // The page has no layout. Its children are created here without a position, and place_markers
  // computes all of them from the page's size.
  page_pic_ = new QWidget;
  page_pic_->setObjectName("TabSheet_PIC");
  PageControl1->addTab(page_pic_, "PIC");
  Static_reset = new QLabel("Reading File Reset PIC", page_pic_);
  Static_reset->setObjectName("Static_reset");
  Static_reset->setAutoFillBackground(true);
  Static_reset->setStyleSheet("background-color: aqua; color: black;");
  Static_reset->setAlignment(Qt::AlignCenter);
  Static_reset->hide();
  Static_sleep = new QLabel("SLEEP", page_pic_);
  Static_sleep->setObjectName("Static_sleep");
  Static_sleep->setAutoFillBackground(true);
  Static_sleep->setStyleSheet("background-color: navy; color: white;");
  Static_sleep->setAlignment(Qt::AlignCenter);
  // Both banners start hidden. on_gui_timer shows this one while the device sleeps.
  Static_sleep->hide();
  edit_xtal = new QLineEdit(qs(device_->crystal_text), page_pic_);
  edit_xtal->setObjectName("edit_xtal");
  edit_xtal->setToolTip("Crystal frequency in Hz");
  edit_xtal->installEventFilter(this);
  // Return only moves the focus to the focus box; the typed text reaches the chip in
  // edit_xtalExit.
  connect(edit_xtal, &QLineEdit::returnPressed, this, [this] { focus_box(); });
  Label_file = new QLabel(page_pic_);
  Label_file->setObjectName("Label_file");
  Label_file->setCursor(Qt::PointingHandCursor);
  Label_file->installEventFilter(this);
  knop_help = new QPushButton("?", page_pic_);
  knop_help->setObjectName("knop_help");
  connect(knop_help, &QPushButton::clicked, this, &Tform_PIC14::knop_helpClick);
  knop_reset = new QPushButton("RST", page_pic_);
  knop_reset->setObjectName("knop_reset");
  connect(knop_reset, &QPushButton::clicked, this, &Tform_PIC14::knop_resetClick);
  create_markers();
  page_pic_->installEventFilter(this);
  {
    const int32_t left = left_column(*device_);
    // The taller column sets the height. With 16 pins both columns have 8 rows, giving 6 + 8 * 16
    // + 42 = 176; with 33 pins the right one has 17 rows, giving 320. The 42 leaves room for the
    // two lines that place_markers puts at the bottom.
    const int rows = std::max(left, device_->pin_count - left);
    page_pic_->setMinimumSize(150, template_top + rows * row_pitch + 42);
  }
}

void Tform_PIC14::create_markers() {
  const int32_t n = device_->pin_count;
  const int32_t left = left_column(*device_);
  for (int32_t i = 0; i < n; ++i) {
    auto* a = new TShapemore(page_pic_);
    // The name carries the pin number: ShapeIOa0MouseDown reads it back from the ninth character
    // on. A prefix of another length, for a or b, would break that.
    a->setObjectName(QString("ShapeIOa%1").arg(i));
    auto* b = new TShapemore(page_pic_);
    b->setObjectName(QString("ShapeIOb%1").arg(i));
    const bool right = i >= left;
    a->SetShape(right ? sttriangle_right : sttriangle_left);
    b->SetShape(right ? sttriangle_left : sttriangle_right);
    for (TShapemore* m : {a, b}) {
      m->resize(marker_size, marker_size);
      m->setToolTip("Not Connected");
      m->setCursor(Qt::PointingHandCursor);
      // Both markers of a pin share one handler, which tells them apart by their names.
      connect(m, &TShapemore::mouse_down, this,
              [this](TShapemore* marker, QMouseEvent*) { guarded([&] { ShapeIOa0MouseDown(marker); }); });
    }
    a->set_brush_colour(128);
    a->set_pen_colour(128);
    b->set_brush_colour(colour_not_connected);
    auto* label = new QLabel(page_pic_);
    label->setObjectName(i == 0 ? QString("label_IO0") : QString("Label_IO%1").arg(i));
    const std::string& pin_name = device_->pins[size_t(i)].name;
    label->setText(right ? mirrored_name(pin_name) : qs(pin_name));
    label->setAlignment(right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    label->resize(label_width, 14);
    // The three vectors grow together and are indexed by pin number. place_markers and
    // show_markers take an index checked against markers_a_ for the others too, so they must keep
    // the same length.
    markers_a_.push_back(a);
    markers_b_.push_back(b);
    labels_.push_back(label);
  }
  was_connected_.assign(size_t(n), false);
}

void Tform_PIC14::place_markers() {
  if (!device_ && markers_a_.empty()) return;
  const int width = page_pic_->width();
  const int32_t left = device_ ? left_column(*device_) : 8;
  for (size_t i = 0; i < markers_a_.size(); ++i) {
    const bool right = int32_t(i) >= left;
    const int row = right ? int(i) - left : int(i);
    const int top = template_top + row * row_pitch;
    // The right column mirrors the left. On a page 150 wide, a marker 10 wide with template_left 2
    // goes to x = 2 on the left and to 150 - 2 - 10 = 138 on the right. Labels are 14 high and
    // move up by 2, which centres them on the 10 high markers.
    auto place = [&](QWidget* w, int template_left) {
      w->move(right ? width - template_left - w->width() : template_left, top + (w->height() < 12 ? 0 : -2));
    };
    place(markers_a_[i], a_left);
    place(markers_b_[i], b_left);
    place(labels_[i], label_left);
  }
  // The file label at the bottom, the crystal box above it, RST and "?"
  // at the crystal box's height on the right.
  const int h = page_pic_->height();
  const int line = 18;
  // Everything here is measured from the bottom edge: with a height of 176 the file line starts at
  // 158 and the crystal line at 138.
  Label_file->setGeometry(0, h - line, width, line);
  knop_help->setGeometry(width - 22, h - 2 * line - 2, 22, line);
  knop_reset->setGeometry(width - 22 - 34, h - 2 * line - 2, 32, line);
  // Takes its width from the position of RST, so knop_reset must be placed first. On a page 150
  // wide RST starts at 94 and the box gets 92.
  edit_xtal->setGeometry(0, h - 2 * line - 2, knop_reset->x() - 2, line);
  Static_reset->setGeometry(0, h / 2 - 12, width, 24);
  Static_sleep->setGeometry(0, h / 2 - 12, width, 24);
}

// Returns null for a pin number outside the chip's range, as do the two methods below, so callers
// can pass an unchecked number but must test the result.
TShapemore* Tform_PIC14::marker_a(int32_t pin) const {
  return pin >= 0 && size_t(pin) < markers_a_.size() ? markers_a_[size_t(pin)] : nullptr;
}
TShapemore* Tform_PIC14::marker_b(int32_t pin) const {
  return pin >= 0 && size_t(pin) < markers_b_.size() ? markers_b_[size_t(pin)] : nullptr;
}
QLabel* Tform_PIC14::pin_label(int32_t pin) const {
  return pin >= 0 && size_t(pin) < labels_.size() ? labels_[size_t(pin)] : nullptr;
}

// Only notes that something changed. The next on_gui_timer reads all colours from the device, so
// the arguments are not needed, and many changes between two ticks cost one pass.
void Tform_PIC14::marker_colour(int32_t, int32_t) { markers_dirty_ = true; }

void Tform_PIC14::ShapeIOa0MouseDown(TShapemore* marker) {
  if (!device_) return;
  // The pin number follows the first eight characters of the marker's name.
  const int32_t pin = marker->objectName().mid(8).toInt();
  // The number comes from a name, so it is checked before it indexes the device's pins.
  if (pin < 0 || pin >= device_->pin_count) return;
  int32_t d = -1, p = -1;
  shape_source(*device_, marker->objectName().toStdString(), d, p);
  ::select_source(device_->pins[size_t(pin)], d, p);
  // A d of -2 ends the click here, before the main window is asked to connect anything.
  if (d == -2 || !main_) return;
  main_->connect_input(device_->pins[size_t(pin)], d, p);
}

void Tform_PIC14::edit_xtalEnter() { edit_xtal->setStyleSheet("background-color: yellow;"); }

void Tform_PIC14::edit_xtalExit() {
  edit_xtal->setStyleSheet(QString());
  if (!device_) return;
  // Noted before the stop is sent, because the flag itself goes false once the run has ended and
  // could no longer tell whether to restart.
  const bool was_running = simulation_running;
  if (was_running) press(&TForm_Benchora::sb_stopClick);
  device_->set_crystal(edit_xtal->text().toStdString());
  if (!was_running) return;
  // The run ends once this handler has returned to the tick loop; start it
  // again when it has.
  auto restart = std::make_shared<std::function<void()>>();
  *restart = [this, restart] {
    // While the old run is still winding down this tries again every 20 ms, and start is pressed
    // only once simulation_running is false. With this as the timer's context, a pending call is
    // dropped if the form is destroyed.
    if (simulation_running) QTimer::singleShot(20, this, *restart);
    else press(&TForm_Benchora::sb_startClick);
  };
  // A delay of 0 runs the first try from the event loop, after this handler has returned.
  QTimer::singleShot(0, this, *restart);
}
