#include "rcx_form.h"

#include "device_common.h"
#include "device_forms.h"
#include "form_controls.h"
#include "guarded.h"
#include "main_window.h"
#include "nested_wait.h"
#include "pin_levels.h"
#include "rcx_tone_player.h"
#include "liquid_indicator.h"
#include "pin_marker_state.h"
#include "shapemore.h"
#include "sim_values.h"

#include "base/paths.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

int Tform_RCX::reset_wait_ms = 1000;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool noninteractive() { return qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE"); }

QToolButton* tool_button(QWidget* parent, const QString& name, const QString& text, bool checkable = false) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setCheckable(checkable);
  b->setAutoRaise(false);
  return b;
}

QLabel* label(QWidget* parent, const QString& text, const QString& name = QString()) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

// The labels beside the graph of a page: each group of them stands beside
// the trace it names, at the graph's height.
class Ttrace_labels : public QWidget {
public:
  explicit Ttrace_labels(QWidget* parent) : QWidget(parent) {}
  // `group` (a box of labels) names trace 0..3 of the graph.
  void add(QWidget* group, int trace) {
    group->setParent(this);
    group->adjustSize();
    groups_.push_back({group, trace});
    int width = 0;
    for (const Tgroup& g : groups_) width = std::max(width, g.widget->sizeHint().width());
    setMinimumWidth(width);
  }
  // The tallest group, which sets how close the traces may come.
  int group_height() const {
    int h = 0;
    for (const Tgroup& g : groups_) h = std::max(h, g.widget->sizeHint().height());
    return h;
  }
  // Each group's middle at its trace's row of `graph`, the group kept whole
  // inside this column.
  void place(const QWidget& graph, const std::function<int(int)>& middle) {
    for (const Tgroup& g : groups_) {
      const QSize size = g.widget->sizeHint();
      const int row = graph.mapTo(window(), QPoint(0, middle(g.trace))).y() - mapTo(window(), QPoint(0, 0)).y();
      const int top = std::clamp(row - size.height() / 2, 0, std::max(0, height() - size.height()));
      g.widget->setGeometry(0, top, width(), size.height());
    }
  }

  // Places the groups again (the graph sets it).
  std::function<void()> replace;

protected:
  void resizeEvent(QResizeEvent*) override {
    if (replace) replace();
  }

private:
  struct Tgroup {
    QWidget* widget;
    int trace;
  };
  std::vector<Tgroup> groups_;
};

// The Motors and Sensors graphs: the column values the brick keeps, a strip
// ahead of the current column cleared, and green time lines. The graph
// takes the room the page gives it and the brick draws to its size; the
// labels beside it follow their traces.
class Tgraph : public QWidget {
public:
  Tgraph(tRCX_device*& device, int page, Ttrace_labels& labels, QWidget* parent)
      : QWidget(parent), device_(device), page_(page), labels_(labels) {
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMaximumWidth(tRCX_device::graph_max_width);
    // Room for every label group between its neighbours' (two trace
    // heights apart), and the graph of the brick's first size.
    setMinimumSize(200, std::max(7 * ((labels.group_height() + 1) / 2), 210));
    labels.replace = [this] { place_labels(); };
  }
  QSize sizeHint() const override { return {400, 280}; }
  void size_brick() {
    tRCX_device* d = device_;
    if (d && (d->graph_width != width() || d->graph_height != height())) d->set_graph_size(width(), height());
  }
  void place_labels() {
    if (tRCX_device* d = device_) labels_.place(*this, [&](int trace) { return d->graph_trace_middle(page_, trace); });
  }

protected:
  // The two pages' graphs share the brick's size: the one shown sets it.
  void resizeEvent(QResizeEvent*) override {
    if (isVisible()) size_brick();
    place_labels();
  }
  void showEvent(QShowEvent*) override {
    size_brick();
    place_labels();
  }
  void moveEvent(QMoveEvent*) override { place_labels(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    tRCX_device* d = device_;
    const int grid = page_ == 1 ? 80 : 100;
    const int strip = page_ == 1 ? 10 : 20;
    p.setPen(Qt::green);
    for (int x = 0; x < width(); x += grid) p.drawLine(x, 0, x, height());
    if (!d || d->graph_page != page_) return;
    const int w = std::min(d->graph_width, int(tRCX_device::graph_max_width));
    for (int t = 0; t < 4; ++t) {
      p.setPen(t < 3 ? Qt::red : Qt::blue);
      for (int x = 1; x < w; ++x) {
        if (x > d->graph_x && x <= d->graph_x + strip) continue;
        p.drawLine(x - 1, d->graph_y[size_t(t)][size_t(x)], x, d->graph_y[size_t(t)][size_t(x + 1)]);
      }
    }
  }

private:
  tRCX_device*& device_;
  int page_;
  Ttrace_labels& labels_;
};

// The task overview: a bar per task record, its height the priority, its
// colour the state.
class Ttask_image : public QWidget {
public:
  Ttask_image(tRCX_device*& device, Tform_RCX& form, QWidget* parent) : QWidget(parent), device_(device), form_(form) {
    setObjectName("Image_tasks");
    setToolTip("show code (L=upper,R=lower)");
    setFixedSize(160, 60);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!device_) return;
    for (int t = 0; t < 10; ++t) {
      const Trcx_task& task = device_->tasks[size_t(t)];
      QColor fill = Qt::white;
      if (task.state == rcx_task_stopped) fill = Qt::red;
      else if (task.state == rcx_task_running) fill = Qt::green;
      else if (task.state == rcx_task_waiting) fill = Qt::yellow;
      const int top = task.priority * height() / 30;
      p.setPen(Qt::black);
      p.setBrush(fill);
      p.drawRect(QRect(QPoint(15 * t, std::min(top, height() - 1)), QPoint(15 * t + 16, height() - 1)));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    form_.Image_tasksMouseDown(int(e->position().x()), e->button() == Qt::LeftButton);
  }

private:
  tRCX_device*& device_;
  Tform_RCX& form_;
};

}  // namespace

Tform_RCX::Tform_RCX(tRCX_device& device, QMdiArea& area)
    : TForm_device(device, area, "Form_RCX"), brick_(&device), device_name_(device.name), comm_(&device.comm) {
  FormCreate();
  install_rcx_tone_player();
  set_caption(device.caption());
  device.rcx_window = this;
  for (int32_t pin = 3; pin <= 5; ++pin) set_test_resistance(pin, device.get_test_resistance(pin));
  // A resizable window: the stored size wins over the fitted one. Taken
  // first, as the fitting's own resize is stored as it happens.
  const int32_t width = device.window_width, height = device.window_height;
  finish_create();
  if (width > 0 && height > 0) sub_->resize(width, height);
}

Tform_RCX::~Tform_RCX() {
  if (brick_) brick_->rcx_window = &no_rcx_window;
}

void Tform_RCX::changed() {
  dirty_ = true;
  TForm_device::changed();
}

TShapemore* Tform_RCX::marker(int32_t pin) const {
  return pin >= 0 && pin < int32_t(markers_.size()) ? markers_[size_t(pin)] : nullptr;
}

// ---------------------------------------------------------------- building

void Tform_RCX::FormCreate() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  outer->addWidget(PageControl1, 1);
  const char* const pages[4] = {"RCX", "Motors", "Sensors", "Code"};
  QWidget* page_widgets[4];
  for (int i = 0; i < 4; ++i) {
    page_widgets[i] = new QWidget;
    page_widgets[i]->setObjectName(QString("TabSheet_") + pages[i]);
    PageControl1->addTab(page_widgets[i], pages[i]);
  }
  build_rcx_page(page_widgets[0]);
  build_motor_page(page_widgets[1]);
  build_sensor_page(page_widgets[2]);
  build_code_page(page_widgets[3]);
  auto* side = new QWidget(this);
  side->setObjectName("Panel_test");
  build_side_panel(side);
  outer->addWidget(side);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int p) { guarded([&] { PageControl1Change(p); }); });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(500);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(10);
  connect(Timer2, &QTimer::timeout, this, [this] { guarded([&] { Timer2Timer(); }); });
  Timer2->start();
}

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
    cb_inv[size_t(pin)]->setObjectName(QString("cb_inv%1").arg(pin));
    connect(cb_inv[size_t(pin)], &QCheckBox::clicked, this, [this] { guarded([&] { cb_inv3Click(); }); });
    top->addWidget(cb_inv[size_t(pin)]);
  }
  grid->addLayout(top, 0, 0, 1, 2);

  // The brick: its LCD panel and buttons.
  auto* brick = new QWidget(page);
  brick->setObjectName("Image1");
  brick->setAutoFillBackground(true);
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
  lb_sounds->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lb_sounds->installEventFilter(this);
  sl->addWidget(lb_sounds);
  knop_play_sound = tool_button(sound, "knop_play_sound", "Play");
  connect(knop_play_sound, &QToolButton::clicked, this, [this] { guarded([&] { knop_play_soundClick(); }); });
  sl->addWidget(knop_play_sound);
  grid->addWidget(sound, 4, 0, 1, 2);

  label_filename = label(page, "Music.nqc", "label_filename");
  label_filename->setCursor(Qt::PointingHandCursor);
  label_filename->installEventFilter(this);
  grid->addWidget(label_filename, 5, 0, 1, 2);
}

// A box of labels, one above the other, for one trace.
QWidget* label_group(const std::vector<QWidget*>& rows) {
  auto* group = new QWidget;
  auto* box = new QVBoxLayout(group);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (QWidget* row : rows) box->addWidget(row);
  return group;
}

void Tform_RCX::build_motor_page(QWidget* page) {
  auto* grid = new QGridLayout(page);
  auto* labels = new Ttrace_labels(page);
  const char* const names[3] = {"mot-A", "mot-B", "mot-C"};
  for (int m = 0; m < 3; ++m) {
    label_motorstate[size_t(m)] = label(page, "Float", QString("label_motorstate_%1").arg(m));
    labels->add(label_group({label(page, names[m]), label_motorstate[size_t(m)]}), m);
  }
  labels->add(label_group({label(page, "Sense")}), 3);
  auto* graph = new Tgraph(brick_, 1, *labels, page);
  Image_motors = graph;
  Image_motors->setObjectName("Image_motors");
  grid->addWidget(labels, 0, 0);
  grid->addWidget(Image_motors, 0, 1);
  auto* bottom = new QHBoxLayout;
  cb_motor_timebase = new QCheckBox("1", page);
  cb_motor_timebase->setObjectName("cb_motor_timebase");
  connect(cb_motor_timebase, &QCheckBox::clicked, this, [this] { guarded([&] { cb_motor_timebaseClick(); }); });
  bottom->addWidget(cb_motor_timebase);
  bottom->addWidget(label(page, "ms/div"));
  bottom->addStretch();
  grid->addLayout(bottom, 1, 1);
}

void Tform_RCX::build_sensor_page(QWidget* page) {
  auto* grid = new QGridLayout(page);
  auto* labels = new Ttrace_labels(page);
  for (int s = 0; s < 3; ++s) {
    auto* head_row = new QWidget;
    auto* head = new QHBoxLayout(head_row);
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(label(page, QString("Sens-%1").arg(s + 1)));
    TShapemore* m = add_marker(page, QString("ShapeIO_%1").arg(8 + s), 8 + s, Tmarker_role::output);
    m->SetShape(stCircle);
    m->setFixedSize(12, 12);
    m->set_brush_colour(0x0000FF);
    m->setToolTip("NOT connected");
    markers_[size_t(8 + s)] = m;
    head->addWidget(m);
    head->addStretch();
    std::vector<QWidget*> rows{head_row};
    const char* const parts[3] = {"_raw", "_mode", "_value"};
    for (int k = 0; k < 3; ++k) {
      sensor_labels[size_t(s)][size_t(k)] = label(page, "", QString("label_s%1%2").arg(3 + s).arg(parts[k]));
      // A line's room before the first refresh fills it.
      sensor_labels[size_t(s)][size_t(k)]->setMinimumHeight(
          sensor_labels[size_t(s)][size_t(k)]->fontMetrics().height());
      rows.push_back(sensor_labels[size_t(s)][size_t(k)]);
    }
    labels->add(label_group(rows), s);
  }
  labels->add(label_group({label(page, "Motor")}), 3);
  Image_sensors = new Tgraph(brick_, 2, *labels, page);
  Image_sensors->setObjectName("Image_sensors");
  grid->addWidget(labels, 0, 0);
  grid->addWidget(Image_sensors, 0, 1);
  grid->addWidget(label(page, "1 ms/div"), 1, 1);
}

void Tform_RCX::build_code_page(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  auto* tasks = new QHBoxLayout;
  Spin_memo0 = new QSpinBox(page);
  Spin_memo0->setObjectName("Spin_memo0");
  Spin_memo1 = new QSpinBox(page);
  Spin_memo1->setObjectName("Spin_memo1");
  for (QSpinBox* s : {Spin_memo0, Spin_memo1}) {
    s->setRange(0, 9);
    s->installEventFilter(this);
  }
  connect(Spin_memo0, &QSpinBox::valueChanged, this, [this] { guarded([&] { Spin_memo0Change(); }); });
  connect(Spin_memo1, &QSpinBox::valueChanged, this, [this] { guarded([&] { Spin_memo1Change(); }); });
  tasks->addWidget(Spin_memo0);
  auto* overview = new QVBoxLayout;
  overview->addWidget(label(page, "task priority"));
  Image_tasks = new Ttask_image(brick_, *this, page);
  overview->addWidget(Image_tasks);
  overview->addWidget(label(page, "0   1   2   3   4   5   6   7   8   9"));
  tasks->addLayout(overview);
  tasks->addWidget(Spin_memo1);
  v->addLayout(tasks);

  auto* buttons = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  group->setObjectName("RunButtons");
  group->setExclusive(true);
  sb_start = tool_button(page, "sb_start", "Run", true);
  sb_single_step = tool_button(page, "sb_single_step", "Step", true);
  sb_loop = tool_button(page, "sb_loop", "Loop", true);
  sb_stop = tool_button(page, "sb_stop", "Stop", true);
  sb_single_step_self = tool_button(page, "sb_single_step_self", "Step RCX", true);
  sb_loop_self = tool_button(page, "sb_loop_self", "Loop RCX", true);
  for (QToolButton* b : {sb_start, sb_single_step, sb_loop, sb_stop, sb_single_step_self, sb_loop_self}) {
    group->addButton(b);
    buttons->addWidget(b);
  }
  sb_loop->setChecked(true);
  connect(sb_start, &QToolButton::clicked, this, [this] { guarded([&] { sb_startClick(); }); });
  connect(sb_single_step, &QToolButton::clicked, this, [this] { guarded([&] { sb_single_stepClick(); }); });
  connect(sb_loop, &QToolButton::clicked, this, [this] { guarded([&] { sb_loopClick(); }); });
  connect(sb_stop, &QToolButton::clicked, this, [this] { guarded([&] { sb_stopClick(); }); });
  connect(sb_single_step_self, &QToolButton::clicked, this, [this] { guarded([&] { sb_single_step_selfClick(); }); });
  connect(sb_loop_self, &QToolButton::clicked, this, [this] { guarded([&] { sb_loop_selfClick(); }); });
  v->addLayout(buttons);

  auto* split = new QSplitter(Qt::Vertical, page);
  split->setObjectName("Splitter1");
  lb_code_upper = new QListWidget(split);
  lb_code_upper->setObjectName("lb_code_upper");
  lb_code_lower = new QListWidget(split);
  lb_code_lower->setObjectName("lb_code_lower");
  for (QListWidget* lb : {lb_code_upper, lb_code_lower}) {
    lb->installEventFilter(this);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    lb->setFont(mono);
  }
  v->addWidget(split, 1);
}

void Tform_RCX::build_side_panel(QWidget* panel) {
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(2, 2, 2, 2);
  v->addWidget(label(panel, "test sensors"));
  for (int i = 0; i < 3; ++i) {
    const int pin = 3 + i;
    auto* row = new QHBoxLayout;
    sb_R[size_t(i)] = tool_button(panel, QString("sb_R%1").arg(pin), QString("R%1").arg(i + 1), true);
    connect(sb_R[size_t(i)], &QToolButton::toggled, this, [this, i](bool down) {
      if (brick_) brick_->test_button_down[size_t(i)] = down;
    });
    sb_Rb[size_t(i)] = tool_button(panel, QString("sb_Rb%1").arg(pin), "P", true);
    Edit_R[size_t(i)] = new QLineEdit("10000", panel);
    Edit_R[size_t(i)]->setObjectName(QString("Edit_R%1").arg(pin));
    Edit_R[size_t(i)]->setMaximumWidth(60);
    tb_R[size_t(i)] = new QSlider(Qt::Vertical, panel);
    tb_R[size_t(i)]->setObjectName(QString("tb_R%1").arg(pin));
    tb_R[size_t(i)]->setRange(200, 500);
    tb_R[size_t(i)]->setValue(300);
    tb_R[size_t(i)]->setSingleStep(50);
    tb_R[size_t(i)]->setPageStep(50);
    row->addWidget(sb_R[size_t(i)]);
    row->addWidget(sb_Rb[size_t(i)]);
    auto* col = new QVBoxLayout;
    col->addWidget(Edit_R[size_t(i)]);
    col->addWidget(tb_R[size_t(i)]);
    row->addLayout(col);
    v->addLayout(row);
  }
  connect(sb_Rb[0], &QToolButton::clicked, this, [this] { guarded([&] { sb_Rb3Click(); }); });
  connect(sb_Rb[1], &QToolButton::clicked, this, [this] { guarded([&] { sb_Rb4Click(); }); });
  connect(sb_Rb[2], &QToolButton::clicked, this, [this] { guarded([&] { sb_Rb5Click(); }); });
  for (int i = 0; i < 3; ++i) {
    connect(Edit_R[size_t(i)], &QLineEdit::textChanged, this, [this] { guarded([&] { Edit_R3Change(); }); });
    connect(tb_R[size_t(i)], &QSlider::valueChanged, this, [this] { guarded([&] { tb_R3Change(); }); });
  }
  v->addStretch();
}

// ---------------------------------------------------------------- device side

void Tform_RCX::device_destroyed() {
  brick_ = nullptr;
  comm_ = nullptr;
  TForm_device::device_destroyed();
}

void Tform_RCX::reset_notice(bool shown) {
  if (!Static_reset) return;
  if (shown) PageControl1->setCurrentIndex(0);
  Static_reset->setVisible(shown);
}

void Tform_RCX::reset_wait() {
  if (reset_wait_ms <= 0 || in_reset_wait_) return;
  in_reset_wait_ = true;
  // A close, open or delete that arrives meanwhile (a link message) waits
  // as during a run instead of freeing the brick under the reset.
  Timer1->start(reset_wait_ms);
  wait_processing_events(
      reset_wait_ms, [this] { return !Timer1->isActive(); }, QEventLoop::ExcludeUserInputEvents);
  in_reset_wait_ = false;
}

void Tform_RCX::Timer1Timer() { Timer1->stop(); }

int32_t Tform_RCX::test_resistance(int32_t pin) const { return device_ ? brick_->get_test_resistance(pin) : 0; }

void Tform_RCX::set_test_resistance(int32_t pin, int32_t ohm) {
  if (!brick_ || pin < 3 || pin > 5) return;
  brick_->set_test_resistance(pin, ohm);
  const size_t i = size_t(pin - 3);
  const bool from_edit = edit_changing_, from_bar = bar_changing_;
  edit_changing_ = bar_changing_ = true;  // the writes below must not echo
  if (!from_edit) Edit_R[i]->setText(QString::number(ohm));
  if (!from_bar && ohm > 0) {
    const int pos = int(std::lround(std::log10(double(ohm)) * 100));
    tb_R[i]->setValue(std::clamp(pos, tb_R[i]->minimum(), tb_R[i]->maximum()));
  }
  edit_changing_ = bar_changing_ = false;
}

// ---------------------------------------------------------------- refresh

void Tform_RCX::refresh_markers() {
  for (int32_t pin = 0; pin < 8; ++pin) {
    TShapemore* m = markers_[size_t(pin)];
    if (!m) continue;
    // The IR pins keep their own colour.
    if (pin >= 6) m->setToolTip(qs(connection_hint(brick_->pins[size_t(pin)])));
    else paint_connection(m, brick_->pins[size_t(pin)], colour_navy, colour_blue);
  }
}

void Tform_RCX::refresh_motor_labels() {
  for (size_t m = 0; m < 3; ++m) {
    const Trcx_motor& mo = brick_->motors[m];
    QString t;
    if (mo.mode == rcx_motor_on) t = QString(mo.forwards ? "F=" : "B=") + QString::number(mo.power - 1);
    else if (mo.mode == rcx_motor_float) t = "Float";
    else t = "Break";
    label_motorstate[m]->setText(t);
  }
  cb_motor_timebase->setText(cb_motor_timebase->isChecked() ? "8" : "1");
}

void Tform_RCX::refresh_sensor_labels() {
  for (size_t s = 0; s < 3; ++s) {
    sensor_labels[s][0]->setText(QString::number(brick_->sources[12][s]));
    sensor_labels[s][1]->setText(tRCX_device::sensor_mode_label(brick_->sources[11][s]));
    sensor_labels[s][2]->setText(qs(brick_->sensor_value_label(int32_t(s))));
  }
  for (size_t i = 0; i < 3; ++i) {
    QSignalBlocker block(sb_Rb[i]);
    sb_Rb[i]->setChecked(brick_->pulse_button_down[i]);
    sb_R[i]->setChecked(brick_->test_button_down[i]);
  }
}

void Tform_RCX::refresh() {
  if (!brick_) return;
  dirty_ = false;
  TForm_device::refresh();
  tRCX_device& d = *brick_;
  display_display->setText(qs(d.lcd_text));
  display_programslot->setText(qs(d.slot_text));
  knop_on->setText(d.brick_on ? "Off" : "On");
  label_filename->setText(qs(d.file_label));
  Gauge_battery->setValue(std::clamp(d.battery_mv, 0, 9000));
  Gauge_powerdown->setValue(std::clamp(d.power_down_gauge, 0, 150));
  sb_mannetje->setEnabled(d.run_indicator_enabled);
  sb_IR_power->setVisible(d.ir_visible);
  sb_IR_power->setEnabled(d.ir_enabled);
  for (int i = 0; i < 9; ++i) js_view[size_t(i)]->setVisible(d.view_marker == i);
  Static_reset->setVisible(d.reset_notice_shown);
  for (size_t i = 0; i < 3; ++i) {
    QSignalBlocker b1(cb_inv[i]), b2(cb_inv[i + 3]);
    cb_inv[i]->setChecked(d.motor_invert[i]);
    cb_inv[i + 3]->setChecked(d.sensor_invert[i]);
  }
  refresh_markers();
  if (PageControl1->currentIndex() != d.shown_page) {
    QSignalBlocker b(PageControl1);
    PageControl1->setCurrentIndex(d.shown_page);
  }
  if (shown_reset_ != d.reset_count) {
    shown_reset_ = d.reset_count;
    {
      QSignalBlocker b0(Spin_memo0), b1(Spin_memo1);
      Spin_memo0->setMaximum(d.listing_selector_max);
      Spin_memo1->setMaximum(d.listing_selector_max);
      Spin_memo0->setValue(d.listing_selector[0]);
      Spin_memo1->setValue(d.listing_selector[1]);
    }
    fill_listing(0);
    fill_listing(1);
  }
  if (shown_sounds_ != int32_t(d.sound_lines.size()) || lb_sounds->count() != int(d.sound_lines.size())) {
    shown_sounds_ = int32_t(d.sound_lines.size());
    lb_sounds->clear();
    for (const std::string& l : d.sound_lines) lb_sounds->addItem(qs(l));
    if (d.selected_sound_line >= 0 && d.selected_sound_line < lb_sounds->count()) {
      lb_sounds->setCurrentRow(d.selected_sound_line);
      lb_sounds->scrollToItem(lb_sounds->item(d.selected_sound_line));
    }
  }
  if (shown_labels_ != d.labels_refreshed) {
    shown_labels_ = d.labels_refreshed;
    if (d.shown_page == 2) refresh_sensor_labels();
    else
      for (size_t i = 0; i < 3; ++i) {
        QSignalBlocker block(sb_R[i]);
        sb_R[i]->setChecked(d.test_button_down[i]);
        sb_Rb[i]->setChecked(d.pulse_button_down[i]);
      }
  }
  if (shown_restarts_ != d.graph_restarts) {
    shown_restarts_ = d.graph_restarts;
    refresh_motor_labels();
  }
  if (d.shown_page == 1) Image_motors->update();
  if (d.shown_page == 2) Image_sensors->update();
  if (d.shown_page == 3) Image_tasks->update();
}

void Tform_RCX::fill_listing(int which) {
  if (!brick_) return;
  QListWidget* lb = which == 0 ? lb_code_upper : lb_code_lower;
  const int n = (which == 0 ? Spin_memo0 : Spin_memo1)->value();
  lb->clear();
  if (n < 0 || n > 9) return;
  for (const std::string& line : brick_->listings[size_t(n)]) lb->addItem(qs(line));
}

void Tform_RCX::select_line(int which, int32_t cell) {
  if (!brick_) return;
  QListWidget* lb = which == 0 ? lb_code_upper : lb_code_lower;
  const int n = (which == 0 ? Spin_memo0 : Spin_memo1)->value();
  const int32_t line = brick_->listing_line_of(n, cell);
  if (line >= 0 && line < lb->count()) lb->setCurrentRow(line);
}

void Tform_RCX::select_current_lines() {
  if (!brick_) return;
  for (int which = 0; which < 2; ++which) {
    const int n = (which == 0 ? Spin_memo0 : Spin_memo1)->value();
    const int32_t cell = brick_->task_pc_cell(n);
    if (cell >= 0) select_line(which, cell);
  }
}

void Tform_RCX::show_code_location(int32_t task, int32_t cell) {
  if ((Spin_memo0->value()) == task) select_line(0, cell);
  if ((Spin_memo1->value()) == task) select_line(1, cell);
}

// ---------------------------------------------------------------- timers

void Tform_RCX::Timer2Timer() {
  if (!brick_) return;
  brick_->parse_ring();
  if (dirty_) refresh_now();
}

// ---------------------------------------------------------------- handlers

void Tform_RCX::PageControl1Change(int page) {
  if (!brick_) return;
  brick_->shown_page = page;
  if (page == 1) refresh_motor_labels();
  brick_->window->changed();
  if (page == 3) focus_lower();
}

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
  if (folder.isEmpty() || !QDir(folder).exists()) folder = qs(app_directory);
  QString preselected = QFileInfo::exists(qs(current)) ? qs(current) : folder;
  const QString file = QFileDialog::getOpenFileName(this, "Open", preselected, "RCX Files (*.rcx);;All Files (*.*)");
  if (!file.isEmpty()) file_chosen(file);
}

void Tform_RCX::file_chosen(const QString& file) {
  if (!brick_) return;
  brick_->program_files[size_t(brick_->program_slot)] = file.toStdString();
  brick_->do_reset();
  refresh_now();
}

void Tform_RCX::cb_motor_timebaseClick() {
  if (brick_) brick_->motor_timebase = cb_motor_timebase->isChecked();
  if (brick_) refresh_motor_labels();
}

int Tform_RCX::pin_from_name(const QObject* s, int digit_at) const {
  if (!s) return -1;
  const QString n = s->objectName();
  return n.size() > digit_at && n[digit_at].isDigit() ? n[digit_at].digitValue() : -1;
}

void Tform_RCX::cb_inv0Click() {
  const int m = pin_from_name(sender(), 6);
  if (brick_ && m >= 0 && m <= 2) brick_->motor_invert[size_t(m)] = cb_inv[size_t(m)]->isChecked();
}

void Tform_RCX::cb_inv3Click() {
  const int s = pin_from_name(sender(), 6);
  if (brick_ && s >= 3 && s <= 5) brick_->sensor_invert[size_t(s - 3)] = cb_inv[size_t(s)]->isChecked();
}

void Tform_RCX::ShapeIO_3MouseDown(TShapemore* m) {
  if (!m) return;
  input_marker_mouse_down(m);
  refresh_now();
}

void Tform_RCX::sb_Rb3Click() {
  if (brick_) brick_->press_pulse(3);
  refresh_now();
}
void Tform_RCX::sb_Rb4Click() {
  if (brick_) brick_->press_pulse(4);
  refresh_now();
}
void Tform_RCX::sb_Rb5Click() {
  if (brick_) brick_->press_pulse(5);
  refresh_now();
}

void Tform_RCX::Edit_R3Change() {
  if (edit_changing_) return;
  const int pin = pin_from_name(sender(), 6);
  if (pin < 3 || pin > 5) return;
  bool ok = false;
  const int v = Edit_R[size_t(pin - 3)]->text().trimmed().toInt(&ok);
  if (!ok || v <= 0) return;
  edit_changing_ = true;
  set_test_resistance(pin, v);
}

void Tform_RCX::tb_R3Change() {
  if (bar_changing_) return;
  const int pin = pin_from_name(sender(), 4);
  if (pin < 3 || pin > 5) return;
  bar_changing_ = true;
  set_test_resistance(pin, int32_t(std::lround(std::pow(10.0, tb_R[size_t(pin - 3)]->value() / 100.0))));
}

void Tform_RCX::knop_play_soundClick() {
  if (!brick_) return;
  std::vector<int32_t> rows;
  for (int i = 0; i < lb_sounds->count(); ++i)
    if (lb_sounds->item(i)->isSelected()) rows.push_back(i);
  brick_->replay_sound_lines(rows);
}

void Tform_RCX::lb_soundsKeyDown(int key) {
  if (!brick_ || key != Qt::Key_Delete) return;
  std::vector<int32_t> rows;
  for (int i = 0; i < lb_sounds->count(); ++i)
    if (lb_sounds->item(i)->isSelected()) rows.push_back(i);
  brick_->delete_sound_lines(rows);
  refresh_now();
}

void Tform_RCX::Spin_memo0Change() {
  if (brick_) brick_->listing_selector[0] = Spin_memo0->value();
  fill_listing(0);
  if (stop_request && device_) select_line(0, brick_->task_pc_cell(Spin_memo0->value()));
}

void Tform_RCX::Spin_memo1Change() {
  if (brick_) brick_->listing_selector[1] = Spin_memo1->value();
  fill_listing(1);
  if (stop_request && device_) select_line(1, brick_->task_pc_cell(Spin_memo1->value()));
  if (PageControl1->currentIndex() == 3) focus_lower();
}

void Tform_RCX::Spin_memo0Enter() { focus_lower(); }

void Tform_RCX::focus_lower() {
  if (lb_code_lower->isVisible() && lb_code_lower->isEnabled()) lb_code_lower->setFocus();
}

void Tform_RCX::Image_tasksMouseDown(int x, bool left_button) {
  const int task = x / 15;
  if (task >= 0 && task <= 10) {
    if (left_button) Spin_memo0->setValue(task);
    else Spin_memo1->setValue(task);
  }
  focus_lower();
}

void Tform_RCX::code_key(int key) {
  if (key != Qt::Key_Space) return;
  if (sb_single_step->isChecked()) sb_single_stepClick();
  else if (sb_loop->isChecked()) sb_loopClick();
  else if (sb_loop_self->isChecked()) sb_loop_selfClick();
  else if (sb_single_step_self->isChecked()) sb_single_step_selfClick();
  else if (sb_start->isChecked()) {
    sb_stop->setChecked(true);
    sb_startClick();
  } else if (sb_stop->isChecked()) {
    sb_start->setChecked(true);
    sb_stopClick();
  }
}

void Tform_RCX::press_main(void (TForm_Benchora::*command)()) {
  if (main_) (main_->*command)();
  focus_lower();
}

void Tform_RCX::sb_startClick() { press_main(&TForm_Benchora::sb_startClick); }
void Tform_RCX::sb_single_stepClick() { press_main(&TForm_Benchora::sb_single_stepClick); }
void Tform_RCX::sb_loopClick() { press_main(&TForm_Benchora::sb_loopClick); }
void Tform_RCX::sb_stopClick() { press_main(&TForm_Benchora::sb_stopClick); }

void Tform_RCX::sb_single_step_selfClick() {
  if (brick_) {
    brick_->own_single_step = true;
    brick_->own_loop = false;
  }
  press_main(&TForm_Benchora::sb_startClick);
}

void Tform_RCX::sb_loop_selfClick() {
  if (brick_) {
    brick_->own_single_step = false;
    brick_->own_loop = true;
    brick_->own_loop_countdown = posttrigger_count;
  }
  press_main(&TForm_Benchora::sb_startClick);
}

bool Tform_RCX::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sub_ && event->type() == QEvent::Resize && brick_) {
    brick_->window_width = sub_->width();
    brick_->window_height = sub_->height();
  } else if (watched == label_filename && event->type() == QEvent::MouseButtonPress) {
    guarded([&] { label_filenameClick(); });
    return true;
  } else if ((watched == lb_code_upper || watched == lb_code_lower) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Typing is ignored; the arrows still move through the listing.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
        key == Qt::Key_Home || key == Qt::Key_End)
      return false;
    guarded([&] { code_key(key); });
    return true;
  } else if (watched == lb_sounds && event->type() == QEvent::KeyPress) {
    guarded([&] { lb_soundsKeyDown(static_cast<QKeyEvent*>(event)->key()); });
  } else if ((watched == Spin_memo0 || watched == Spin_memo1) && event->type() == QEvent::FocusIn) {
    guarded([&] { Spin_memo0Enter(); });
  }
  return TForm_device::eventFilter(watched, event);
}

namespace {
const Tdevice_form_registration registration(form_of<tRCX_device, Tform_RCX>);
}  // namespace
