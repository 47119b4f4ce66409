// Tform_RCX's page "RCX": the brick with its buttons and LCD, the pin
// markers and invert boxes, the gauges, the sound log and the program's
// file name, and their handlers.
#include "rcx_form.h"

#include "device_common.h"
#include "form_controls.h"
#include "liquid_indicator.h"
#include "pin_marker_state.h"
#include "rcx_form_controls.h"
#include "shapemore.h"
#include "sim_values.h"

#include "base/paths.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

using namespace rcx_form_controls;

namespace {
// Only the presence of the variable counts, so an empty value also switches this on. It keeps the
// modal file dialog from waiting for a user who isn't there; file_chosen doesn't test it and still
// works.
bool noninteractive() { return qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE"); }
}  // namespace

// Fills the page's grid from top to bottom in rows 0 to 5. Each widget gets a Qt parent, which
// deletes it, so the members are plain pointers. The object names matter: the style sheets select
// by them and the invert handlers read the pin from them.
void Tform_RCX::build_rcx_page(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);

  // Sensor markers 3..5 above the brick, the IR pins at the top.
  auto* top = new QHBoxLayout;
  // Sensor inputs 3..5 and the IR input open the source picker; motors, the
  // IR output and the internal sensors have no click action.
  auto make_marker = [&](int32_t pin, QWidget* parent) {
    const bool clickable = pin >= 3 && pin <= 6;
    TShapemore* m = add_marker(parent, QString("ShapeIO_%1").arg(pin), pin, Tmarker_role::output);
    m->SetShape(pin >= 6 && pin <= 7 ? stCircle : pin < 3 ? sttriangle_down : sttriangle_up);
    m->setFixedSize(14, 14);
    m->set_brush_colour(pin == 6 || pin == 7 ? 0xFF00FF : pin >= 8 ? 0x0000FF : colour_navy);
    m->setToolTip("NOT connected");
    // Indexed by pin number, which is how refresh_markers finds the marker again. Pins 8 to 10 get
    // theirs in build_sensor_page.
    markers_[size_t(pin)] = m;
    if (clickable)
      connect(m, &TShapemore::mouse_down, this, [this](TShapemore* s, QMouseEvent*) { ShapeIO_3MouseDown(s); });
    return m;
  };
  top->addWidget(make_marker(6, page));
  top->addWidget(make_marker(7, page));
  top->addStretch();
  for (int32_t pin = 3; pin <= 5; ++pin) {
    top->addWidget(make_marker(pin, page));
    cb_inv[size_t(pin)] = new QCheckBox("inv", page);
    // The digit at position 6 of the name is the pin, as in cb_inv4, and cb_inv3Click reads it
    // there. A longer or shorter prefix would break that lookup.
    cb_inv[size_t(pin)]->setObjectName(QString("cb_inv%1").arg(pin));
    // The signal is clicked and not toggled, so a setChecked from code doesn't write back into the
    // brick. The context object must stay this window, because the handler depends on sender().
    connect(cb_inv[size_t(pin)], &QCheckBox::clicked, this, [this] { guarded([&] { cb_inv3Click(); }); });
    top->addWidget(cb_inv[size_t(pin)]);
  }
  grid->addLayout(top, 0, 0, 1, 2);

  // The brick: its LCD panel and buttons.
  auto* brick = new QWidget(page);
  brick->setObjectName("Image1");
  brick->setAutoFillBackground(true);
  // The #Image1 selector keeps the yellow fill and the border to this widget; without it the LCD
  // panel and the buttons inside would inherit them.
  brick->setStyleSheet("#Image1 { background-color: #f0c000; border: 2px solid #806000; }");
  auto* bl = new QGridLayout(brick);
  auto* lcd = new QWidget(brick);
  lcd->setObjectName("Panel_lcd");
  lcd->setStyleSheet("#Panel_lcd { background-color: #b0c0a0; }");
  auto* ll = new QGridLayout(lcd);
  ll->setSpacing(1);
  sb_IR_power = tool_button(lcd, "sb_IR_power", "IR");
  sb_IR_power->hide();
  sb_mannetje = tool_button(lcd, "sb_mannetje", "run");
  ll->addWidget(sb_IR_power, 0, 0);
  ll->addWidget(sb_mannetje, 0, 1);
  for (int i = 0; i < 3; ++i) {
    js_batt[size_t(i)] = label(lcd, "o", QString("js_batt%1").arg(i));
    ll->addWidget(js_batt[size_t(i)], 0, 2 + i);
  }
  static const char* const views[9] = {"js_view0",  "js_view1",  "js_view2",  "js_view3L", "js_view4L",
                                       "js_view5L", "js_view3R", "js_view4R", "js_view5R"};
  for (int i = 0; i < 9; ++i) {
    js_view[size_t(i)] = label(lcd, i < 3 ? "^" : i < 6 ? "<" : ">", views[i]);
    js_view[size_t(i)]->hide();
    ll->addWidget(js_view[size_t(i)], 1, i);
  }
  display_display = new TIAeverLiquidIndicator(lcd);
  display_display->setObjectName("display_display");
  display_display->setCharCount(6);
  display_display->setText("00.00");
  display_display->setMinimumSize(90, 24);
  display_programslot = new TIAeverLiquidIndicator(lcd);
  display_programslot->setObjectName("display_programslot");
  display_programslot->setCharCount(1);
  display_programslot->setMinimumSize(18, 24);
  // The two displays span 6 and 3 columns, together the nine columns that the arrows take in the
  // row above.
  ll->addWidget(display_display, 2, 0, 1, 6);
  ll->addWidget(display_programslot, 2, 6, 1, 3);
  bl->addWidget(lcd, 0, 1, 1, 2);
  SpeedButton4 = tool_button(brick, "SpeedButton4", "View");
  knop_on = tool_button(brick, "knop_on", "On");
  knop_run = tool_button(brick, "knop_run", "Run");
  SpeedButton2 = tool_button(brick, "SpeedButton2", "Prgm");
  SpeedButton5 = tool_button(brick, "SpeedButton5", "?");
  bl->addWidget(knop_on, 1, 0);
  bl->addWidget(SpeedButton4, 1, 1);
  bl->addWidget(SpeedButton2, 1, 2);
  bl->addWidget(knop_run, 1, 3);
  bl->addWidget(SpeedButton5, 0, 3);
  connect(knop_on, &QToolButton::clicked, this, [this] { guarded([&] { knop_onClick(); }); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton4Click(); }); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton2Click(); }); });
  connect(knop_run, &QToolButton::clicked, this, [this] { guarded([&] { knop_runClick(); }); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton5Click(); }); });
  Static_reset = label(brick, "Reading File Reset RCX", "Static_reset");
  Static_reset->setStyleSheet("background-color: aqua; color: black;");
  Static_reset->setAlignment(Qt::AlignCenter);
  Static_reset->hide();
  bl->addWidget(Static_reset, 2, 0, 1, 4);
  grid->addWidget(brick, 1, 0, 1, 2);

  // Motor markers 0..2 below the brick.
  auto* bottom = new QHBoxLayout;
  for (int32_t pin = 0; pin <= 2; ++pin) {
    bottom->addWidget(make_marker(pin, page));
    cb_inv[size_t(pin)] = new QCheckBox("inv", page);
    cb_inv[size_t(pin)]->setObjectName(QString("cb_inv%1").arg(pin));
    connect(cb_inv[size_t(pin)], &QCheckBox::clicked, this, [this] { guarded([&] { cb_inv0Click(); }); });
    bottom->addWidget(cb_inv[size_t(pin)]);
  }
  bottom->addStretch();
  grid->addLayout(bottom, 2, 0, 1, 2);

  auto* gauges = new QGridLayout;
  gauges->addWidget(label(page, "Battery"), 0, 0);
  Gauge_battery = new QProgressBar(page);
  Gauge_battery->setObjectName("Gauge_battery");
  Gauge_battery->setRange(0, 9000);
  Gauge_battery->setTextVisible(false);
  Gauge_battery->setStyleSheet("QProgressBar::chunk { background-color: green; }");
  gauges->addWidget(Gauge_battery, 0, 1);
  gauges->addWidget(label(page, "PowerDown"), 1, 0);
  Gauge_powerdown = new QProgressBar(page);
  Gauge_powerdown->setObjectName("Gauge_powerdown");
  // Read against the "15 min" label at its end, the bar has 150 steps, so one step is a tenth of a
  // minute.
  Gauge_powerdown->setRange(0, 150);
  Gauge_powerdown->setTextVisible(false);
  Gauge_powerdown->setStyleSheet("QProgressBar::chunk { background-color: blue; }");
  gauges->addWidget(Gauge_powerdown, 1, 1);
  gauges->addWidget(label(page, "15 min"), 1, 2);
  grid->addLayout(gauges, 3, 0, 1, 2);

  auto* sound = new QGroupBox("Sound", page);
  sound->setObjectName("GroupBox_sound");
  auto* sl = new QVBoxLayout(sound);
  sl->addWidget(label(sound, "freq    duration   time"));
  lb_sounds = new QListWidget(sound);
  lb_sounds->setObjectName("lb_sounds");
  // Several rows can be picked at once; both Play and the Delete key work on the whole selection.
  lb_sounds->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lb_sounds->installEventFilter(this);
  sl->addWidget(lb_sounds);
  knop_play_sound = tool_button(sound, "knop_play_sound", "Play");
  connect(knop_play_sound, &QToolButton::clicked, this, [this] { guarded([&] { knop_play_soundClick(); }); });
  sl->addWidget(knop_play_sound);
  grid->addWidget(sound, 4, 0, 1, 2);

  label_filename = label(page, "Music.nqc", "label_filename");
  label_filename->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so its mouse events have to be caught by the window's event
  // filter.
  label_filename->installEventFilter(this);
  grid->addWidget(label_filename, 5, 0, 1, 2);
}

// Covers pins 0 to 7 only. The caller must make sure that brick_ is set, since it is used here
// without a test.
void Tform_RCX::refresh_markers() {
  for (int32_t pin = 0; pin < 8; ++pin) {
    TShapemore* m = markers_[size_t(pin)];
    // A pin whose marker hasn't been built yet is still null in the array.
    if (!m) continue;
    // The IR pins keep their own colour.
    if (pin >= 6) m->setToolTip(qs(connection_hint(brick_->pins[size_t(pin)])));
    else paint_connection(m, brick_->pins[size_t(pin)], colour_navy, colour_blue);
  }
}

// This and the next three handlers work alike: the press goes to the brick, which holds the state,
// and refresh_now then shows the outcome at once instead of at the next timer tick. With the brick
// gone only the refresh is left.
void Tform_RCX::knop_onClick() {
  if (brick_) brick_->press_on();
  refresh_now();
}
void Tform_RCX::SpeedButton4Click() {
  if (brick_) brick_->press_view();
  refresh_now();
}
void Tform_RCX::SpeedButton2Click() {
  if (brick_) brick_->press_prgm();
  refresh_now();
}
void Tform_RCX::knop_runClick() {
  if (brick_) brick_->press_run();
  refresh_now();
}
void Tform_RCX::SpeedButton5Click() {
  if (brick_) brick_->show_help("Benchora_RCX_devices.htm");
}

void Tform_RCX::label_filenameClick() {
  if (!brick_ || noninteractive()) return;
  const std::string current = brick_->program_files[size_t(brick_->program_slot)];
  QString folder = qs(base::folder_of(current));
  // The test for an empty name is needed because QDir takes an empty path as the working
  // directory, which exists, and the fallback to app_directory would then be missed.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = qs(app_directory);
  // An existing file is preselected. If only its folder is left, the dialog opens there with no
  // file chosen; if that is gone too, it opens in app_directory.
  QString preselected = QFileInfo::exists(qs(current)) ? qs(current) : folder;
  const QString file = QFileDialog::getOpenFileName(this, "Open", preselected, "RCX Files (*.rcx);;All Files (*.*)");
  // An empty name means that the dialog was cancelled, and the slot then keeps its file. The
  // dialog runs its own event loop, so the brick may have gone meanwhile; file_chosen tests for it
  // again.
  if (!file.isEmpty()) file_chosen(file);
}

void Tform_RCX::file_chosen(const QString& file) {
  if (!brick_) return;
  // The name is stored before do_reset, so that the reset runs with the new file already in the
  // slot. The slot is the one current at this moment.
  brick_->program_files[size_t(brick_->program_slot)] = file.toStdString();
  brick_->do_reset();
  refresh_now();
}

// Serves the three motor boxes, telling them apart by the sender's name. A number outside 0 to 2
// is ignored, which keeps both array accesses in range.
void Tform_RCX::cb_inv0Click() {
  const int m = pin_from_name(sender(), 6);
  if (brick_ && m >= 0 && m <= 2) brick_->motor_invert[size_t(m)] = cb_inv[size_t(m)]->isChecked();
}

void Tform_RCX::cb_inv3Click() {
  const int s = pin_from_name(sender(), 6);
  // The boxes are indexed by pin but the brick's flags by sensor, so 3 is taken off: cb_inv4 sets
  // sensor_invert[1].
  if (brick_ && s >= 3 && s <= 5) brick_->sensor_invert[size_t(s - 3)] = cb_inv[size_t(s)]->isChecked();
}

void Tform_RCX::ShapeIO_3MouseDown(TShapemore* m) {
  if (!m) return;
  input_marker_mouse_down(m);
  refresh_now();
}

void Tform_RCX::knop_play_soundClick() {
  if (!brick_) return;
  std::vector<int32_t> rows;
  // Scanning the list from the top gives the rows in ascending order, whatever order they were
  // clicked in. The row numbers are handed over as line numbers, so the list must show the brick's
  // log line for line. With nothing selected the brick gets an empty vector.
  for (int i = 0; i < lb_sounds->count(); ++i)
    if (lb_sounds->item(i)->isSelected()) rows.push_back(i);
  brick_->replay_sound_lines(rows);
}

void Tform_RCX::lb_soundsKeyDown(int key) {
  if (!brick_ || key != Qt::Key_Delete) return;
  std::vector<int32_t> rows;
  for (int i = 0; i < lb_sounds->count(); ++i)
    if (lb_sounds->item(i)->isSelected()) rows.push_back(i);
  // The rows are deleted in the brick's log and not in the list box, which only mirrors it; the
  // refresh that follows brings the box up to date.
  brick_->delete_sound_lines(rows);
  refresh_now();
}
