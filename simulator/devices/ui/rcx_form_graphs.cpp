// Tform_RCX's pages "Motors" and "Sensors": the graphs the brick draws
// into, the labels that follow their traces, the motor state and sensor
// labels and the time-base box.
#include "rcx_form.h"

#include "rcx_form_controls.h"
#include "shapemore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

using namespace rcx_form_controls;

namespace {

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

// A box of labels, one above the other, for one trace.
QWidget* label_group(const std::vector<QWidget*>& rows) {
  auto* group = new QWidget;
  auto* box = new QVBoxLayout(group);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (QWidget* row : rows) box->addWidget(row);
  return group;
}

}  // namespace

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

void Tform_RCX::cb_motor_timebaseClick() {
  if (brick_) brick_->motor_timebase = cb_motor_timebase->isChecked();
  if (brick_) refresh_motor_labels();
}
