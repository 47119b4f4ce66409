#include "dev_stepper_motor_form.h"

#include "dev_stepper_motor.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <functional>

namespace {

// A surface that paints through a function of the window.
class Tpainted : public QWidget {
public:
  Tpainted(QWidget* parent, const QString& name, std::function<void(QPainter&, const QSize&)> paint)
      : QWidget(parent), paint_(std::move(paint)) {
    setObjectName(name);
    setMouseTracking(true);
  }
  std::function<void(int)> on_mouse_move;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    paint_(p, size());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (on_mouse_move) on_mouse_move(int(e->position().x()));
  }

private:
  std::function<void(QPainter&, const QSize&)> paint_;
};

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 60) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  l->setGeometry(x, y, w, 14);
  return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, int x, int y, int w = 50) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 18);
  return e;
}

int chart_y(int height, double fraction) { return (height - 1) - int(std::lround((height - 1) * fraction)); }

}  // namespace

TForm_dev_Stepper_Motor::TForm_dev_Stepper_Motor(Tdevice_stepper_motor& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_Stepper_Motor") {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(0, 0, 290, 200);

  auto* page_motor = new QWidget;
  Anima1 = new Tpainted(page_motor, "Anima1", [this](QPainter& p, const QSize& s) {
    if (!motor()) return;
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    const double r = std::min(s.width(), s.height()) / 2.0 - 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(motor()->animation_running ? QColor(Qt::lightGray) : QColor(Qt::gray));
    p.drawEllipse(c, r, r);
    const double a = motor()->motor_angle() * M_PI / 180;
    p.drawLine(c, c + QPointF(r * std::sin(a), -r * std::cos(a)));
  });
  Anima1->setGeometry(72, 20, 70, 70);
  gauge = new QProgressBar(page_motor);
  gauge->setObjectName("gauge");
  gauge->setOrientation(Qt::Vertical);
  gauge->setRange(0, 360);
  gauge->setTextVisible(false);
  gauge->setStyleSheet("QProgressBar{background:#f0f0e0} QProgressBar::chunk{background:yellow}");
  gauge->setGeometry(150, 20, 12, 100);
  Label_polar = label(page_motor, "Label_polar", "Unipolar-4", 72, 2, 80);
  Label_reduction = label(page_motor, "Label_reduction", "", 72, 94);
  label(page_motor, "", "1a  2a  1b  2b", 62, 150, 90);
  label(page_motor, "", "Speed", 170, 20);
  Label_speed1 = label(page_motor, "Label_speed1", "0", 170, 34);
  label(page_motor, "", "Reduced", 170, 52);
  label(page_motor, "", "Angle", 170, 66);
  label_geared1 = label(page_motor, "label_geared1", "180", 170, 80);
  auto* help1 = new QPushButton("?", page_motor);
  help1->setObjectName("knop_help");
  help1->setGeometry(262, 140, 20, 20);
  connect(help1, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  // Servo inputs and wiper on the left, coils at the bottom, switches on the right.
  struct Tplace {
    int x, y;
    TShapemoreType shape;
  };
  const Tplace places[10] = {{4, 20, sttriangle_right},   {4, 50, sttriangle_left},    {4, 80, sttriangle_right},
                             {62, 136, sttriangle_up},    {84, 136, sttriangle_up},    {106, 136, sttriangle_up},
                             {128, 136, sttriangle_up},   {270, 96, sttriangle_right}, {270, 108, sttriangle_right},
                             {270, 120, sttriangle_right}};
  for (int i = 0; i < 10; ++i) {
    TShapemore* m = add_marker(page_motor, QString("Shape_IO%1").arg(i), i, Tmarker_role::output);
    m->SetShape(places[i].shape);
    m->move(places[i].x, places[i].y);
    if (i == 0 || (i >= 2 && i <= 6))
      connect(m, &TShapemore::mouse_down, this, [this](TShapemore* s, QMouseEvent*) { input_marker_mouse_down(s); });
    markers_[size_t(i)] = m;
  }
  for (int i : {0, 1, 2})
    label(page_motor, "", QString::fromStdString(device.pins[size_t(i)].name), 16, places[i].y - 2, 50);
  const char* const switch_captions[3] = {"Max", "Mid", "Min"};
  for (int k = 0; k < 3; ++k) label(page_motor, "", switch_captions[k], 242, places[7 + k].y - 2, 26);
  PageControl1->addTab(page_motor, "motor");

  auto* page_speed = new QWidget;
  Image_speed = new Tpainted(page_speed, "Image_speed", [this](QPainter& p, const QSize& s) {
    if (!motor()) return;
    const auto& trace = motor()->speed_trace;
    const int n = Tdevice_stepper_motor::speed_width, h = s.height();
    for (int k = 1; k < n && k < s.width(); ++k) {
      const auto &a = trace[size_t(k - 1)], &b = trace[size_t(k)];
      p.setPen(Qt::red);
      p.drawLine(k - 1, chart_y(h, a.motor_angle / 360.0), k, chart_y(h, b.motor_angle / 360.0));
      p.setPen(Qt::blue);
      p.drawLine(k - 1, chart_y(h, a.output_angle / 360.0), k, chart_y(h, b.output_angle / 360.0));
      p.setPen(QColor(0, 128, 0));
      p.drawLine(k - 1, chart_y(h, a.speed / 300.0), k, chart_y(h, b.speed / 300.0));
    }
  });
  Image_speed->setGeometry(4, 4, Tdevice_stepper_motor::speed_width, 124);
  label_angle = label(page_speed, "label_angle", "", 4, 132);
  label_geared = label(page_speed, "label_geared", "", 70, 132);
  label_speed = label(page_speed, "label_speed", "", 136, 132);
  PageControl1->addTab(page_speed, "Speed");

  auto* page_signals = new QWidget;
  auto* chart = new Tpainted(page_signals, "Image_signals", [this](QPainter& p, const QSize& s) {
    if (!motor()) return;
    const auto* m = motor();
    const int w = Tdevice_stepper_motor::signals_width;
    for (int i = 1; i <= 4; ++i) {
      p.setPen(i % 2 ? Qt::blue : Qt::red);
      const int base = 3 * i * m->signal_unit / 2;
      QPoint last(0, base);
      for (int k = 0; k < w && k < s.width(); ++k) {
        const int level = m->coil_history[size_t(i - 1)][size_t((m->history_index + k) % w)];
        const QPoint next(k, base - level);
        p.drawLine(last, next);
        last = next;
      }
    }
    if (cursor_x >= 0) {
      p.setPen(QColor(255, 0, 255));
      p.drawLine(cursor_x, 0, cursor_x, s.height());
    }
  });
  chart->on_mouse_move = [this](int x) { guarded([&] { Image_signalsMouseMove(x); }); };
  Image_signals = chart;
  Image_signals->setGeometry(4, 4, Tdevice_stepper_motor::signals_width, Tdevice_stepper_motor::signals_height);
  for (int k = 0; k < 4; ++k)
    label_s[size_t(k)] = label(page_signals, QString("label_s%1").arg(k + 1), "-", 190, 4 + 3 * (k + 1) * 19 / 2 - 14,
                               40);
  Label1 = label(page_signals, "Label1", "", 190, 140, 40);
  PageControl1->addTab(page_signals, "Signals");

  auto* page_settings = new QWidget;
  label(page_settings, "", "StepSize (degrees/step)", 4, 4, 130);
  edit_stepsize = edit(page_settings, "edit_stepsize", 140, 2);
  label(page_settings, "", "Reduction (1:...)", 4, 24, 130);
  Edit_reduction = edit(page_settings, "Edit_reduction", 140, 22);
  label(page_settings, "", "Missing (%)", 4, 44, 130);
  Edit_missing = edit(page_settings, "Edit_missing", 140, 42);
  label(page_settings, "", "Start Position", 4, 64, 130);
  Edit_startpos = edit(page_settings, "Edit_startpos", 140, 62);
  const char* const switch_names[6] = {"Edit_max1", "Edit_max2", "Edit_mid1", "Edit_mid2", "Edit_min1", "Edit_min2"};
  const char* const switch_labels[3] = {"Max Switch", "Mid Switch", "Min Switch"};
  for (int k = 0; k < 3; ++k) {
    label(page_settings, "", switch_labels[k], 4, 84 + 20 * k, 70);
    switch_edits[size_t(2 * k)] = edit(page_settings, switch_names[2 * k], 80, 82 + 20 * k, 36);
    switch_edits[size_t(2 * k + 1)] = edit(page_settings, switch_names[2 * k + 1], 120, 82 + 20 * k, 36);
  }
  label(page_settings, "", "phases", 160, 84, 40);
  Spin_phases = new QSpinBox(page_settings);
  Spin_phases->setObjectName("Spin_phases");
  Spin_phases->setRange(2, 4);
  Spin_phases->setEnabled(false);
  Spin_phases->setGeometry(196, 82, 34, 18);
  rb_unipolar = new QRadioButton("Unipolar", page_settings);
  rb_unipolar->setObjectName("rb_unipolar");
  rb_unipolar->setGeometry(4, 146, 70, 16);
  rb_bipolar = new QRadioButton("Bipolar", page_settings);
  rb_bipolar->setObjectName("rb_bipolar");
  rb_bipolar->setGeometry(76, 146, 70, 16);
  rb_bipolar->setEnabled(false);
  rg_active_level = new QGroupBox("Active", page_settings);
  rg_active_level->setObjectName("rg_active_level");
  rg_active_level->setGeometry(160, 104, 70, 54);
  auto* group = new QButtonGroup(rg_active_level);
  for (int k = 0; k < 2; ++k) {
    active_items[size_t(k)] = new QRadioButton(k == 0 ? "high" : "low", rg_active_level);
    active_items[size_t(k)]->setGeometry(6, 16 + 18 * k, 56, 16);
    group->addButton(active_items[size_t(k)], k);
  }
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { guarded([&] { rg_active_levelClick(id); }); });
  auto* help2 = new QPushButton("?", page_settings);
  help2->setObjectName("knop_help2");
  help2->setGeometry(262, 2, 20, 20);
  connect(help2, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  PageControl1->addTab(page_settings, "Settings");

  auto* page_pulses = new QWidget;
  lb = new QListWidget(page_pulses);
  lb->setObjectName("lb");
  lb->setGeometry(4, 4, 160, 160);
  knop_clear = new QPushButton("clear", page_pulses);
  knop_clear->setObjectName("knop_clear");
  knop_clear->setGeometry(170, 4, 50, 22);
  connect(knop_clear, &QPushButton::clicked, this, [this] { guarded([&] { knop_clearClick(); }); });
  knop_add = new QPushButton("+200", page_pulses);
  knop_add->setObjectName("knop_add");
  knop_add->setGeometry(170, 30, 50, 22);
  connect(knop_add, &QPushButton::clicked, this, [this] { guarded([&] { knop_addClick(); }); });
  PageControl1->addTab(page_pulses, "Pulses");

  PageControl1->setCurrentIndex(device.active_page);
  previous_page_ = device.active_page;
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this](int page) { guarded([&] { PageControl1Change(page); }); });
  setFixedSize(290, 200);
  set_caption(device.caption());
  show_settings();
  finish_create();
}

Tdevice_stepper_motor* TForm_dev_Stepper_Motor::motor() const { return static_cast<Tdevice_stepper_motor*>(device_); }

void TForm_dev_Stepper_Motor::take_settings() {
  auto* m = motor();
  m->stepsize_text = edit_stepsize->text().toStdString();
  m->reduction_text = Edit_reduction->text().toStdString();
  m->missing_text = Edit_missing->text().toStdString();
  m->startpos_text = Edit_startpos->text().toStdString();
  for (size_t k = 0; k < 6; ++k) m->switch_texts[k] = switch_edits[k]->text().toStdString();
  m->active_level_index = active_items[1]->isChecked() ? 1 : 0;
  m->apply_settings();
}

void TForm_dev_Stepper_Motor::show_settings() {
  const auto* m = motor();
  std::string now = m->stepsize_text + "|" + m->reduction_text + "|" + m->missing_text + "|" + m->startpos_text + "|" +
                    std::to_string(m->active_level_index) + std::to_string(m->phases) + (m->bipolar ? "B" : "U");
  for (const std::string& t : m->switch_texts) now += "|" + t;
  if (now == shown_settings_) return;
  shown_settings_ = now;
  edit_stepsize->setText(QString::fromStdString(m->stepsize_text));
  Edit_reduction->setText(QString::fromStdString(m->reduction_text));
  Edit_missing->setText(QString::fromStdString(m->missing_text));
  Edit_startpos->setText(QString::fromStdString(m->startpos_text));
  for (size_t k = 0; k < 6; ++k) switch_edits[k]->setText(QString::fromStdString(m->switch_texts[k]));
  active_items[size_t(m->active_level_index == 1 ? 1 : 0)]->setChecked(true);
  Spin_phases->setValue(m->phases);
  (m->bipolar ? rb_bipolar : rb_unipolar)->setChecked(true);
}

void TForm_dev_Stepper_Motor::refresh() {
  TForm_device::refresh();
  auto* m = motor();
  for (int i = 0; i < 10; ++i) {
    paint_from_model(markers_[size_t(i)], m->markers[size_t(i)]);
  }
  show_settings();
  if (PageControl1->currentIndex() != m->active_page) PageControl1->setCurrentIndex(m->active_page);
  Label_polar->setText(QString::fromStdString(m->polar_label()));
  Label_reduction->setText(QString::number(m->reduction));
  const int angle = int(std::lround(m->output_angle));
  label_geared1->setText(QString::number(angle));
  Label_speed1->setText(QString::number(m->speed_value));
  gauge->setValue(angle);
  label_angle->setText(QString::number(m->motor_angle()));
  label_geared->setText(QString::number(angle));
  label_speed->setText(QString::number(m->speed_value));
  for (int k = 0; k < 4; ++k) label_s[size_t(k)]->setText(QString::fromStdString(m->coil_source_name(k)));
  if (lb->count() > int(m->pulse_log.size())) lb->clear();
  for (size_t k = size_t(lb->count()); k < m->pulse_log.size(); ++k)
    lb->addItem(QString::fromStdString(m->pulse_log[k]));
  Anima1->update();
  Image_speed->update();
  Image_signals->update();
}

void TForm_dev_Stepper_Motor::PageControl1Change(int page) {
  if (!motor()) return;
  // Leaving the settings page applies what was typed there.
  if (previous_page_ == settings_page_) take_settings();
  previous_page_ = page;
  motor()->active_page = page;
  refresh_now();
}

void TForm_dev_Stepper_Motor::knop_helpClick() { show_help_page("Benchora_devices_motors.htm"); }

void TForm_dev_Stepper_Motor::knop_clearClick() {
  if (!motor()) return;
  motor()->clear_log();
  refresh_now();
}

void TForm_dev_Stepper_Motor::knop_addClick() {
  if (motor()) motor()->allow_more_log();
}

void TForm_dev_Stepper_Motor::rg_active_levelClick(int item) {
  if (motor()) motor()->set_active_level(item);
}

void TForm_dev_Stepper_Motor::Image_signalsMouseMove(int x) {
  cursor_x = simulation_running ? -1 : x;
  if (cursor_x >= 0) Label1->setText(QString::number(x));
  Image_signals->update();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_stepper_motor, TForm_dev_Stepper_Motor>);
}  // namespace
