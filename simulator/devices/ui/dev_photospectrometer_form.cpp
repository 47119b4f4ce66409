#include "dev_photospectrometer_form.h"

#include "dev_photospectrometer.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QMouseEvent>
#include <QAbstractItemDelegate>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

namespace {
QToolButton* tool_button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 36) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setGeometry(x, y, w, 20);
  return b;
}

QLineEdit* labelled_edit(QWidget* parent, const QString& name, const QString& caption, int x, int y) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(x, y, 60, 14);
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y + 14, 60, 18);
  return e;
}
}  // namespace

TForm_dev_PhotoSpectroMeter::TForm_dev_PhotoSpectroMeter(Tdevice_photospectrometer& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_PhotoSpectroMeter") {
  knop_run = tool_button(this, "knop_run", "Run", 4, 4);
  knop_stop = tool_button(this, "knop_stop", "Stop", 42, 4);
  knop_rst = tool_button(this, "knop_rst", "RST", 80, 4);
  auto* buttons = new QButtonGroup(this);
  for (QToolButton* b : {knop_run, knop_stop, knop_rst}) {
    b->setCheckable(true);
    buttons->addButton(b);
  }
  connect(knop_run, &QToolButton::clicked, this, [this] {
    guarded([&] {
      if (photo()) photo()->press_run();
    });
  });
  connect(knop_stop, &QToolButton::clicked, this, [this] {
    guarded([&] {
      if (photo()) photo()->press_stop();
    });
  });
  connect(knop_rst, &QToolButton::clicked, this, [this] { guarded([&] { knop_rstClick(); }); });

  rb_clock_internal = new QRadioButton("Internal", this);
  rb_clock_internal->setObjectName("rb_clock_internal");
  rb_clock_internal->setGeometry(4, 28, 70, 16);
  rb_clock_external = new QRadioButton("External", this);
  rb_clock_external->setObjectName("rb_clock_external");
  rb_clock_external->setGeometry(4, 44, 70, 16);
  connect(rb_clock_external, &QRadioButton::toggled, this, [this](bool on) {
    if (!filling_ && photo()) photo()->external_clock = on;
  });
  knop_edge = tool_button(this, "knop_edge", "edge", 80, 40);
  knop_edge->setCheckable(true);
  connect(knop_edge, &QToolButton::toggled, this, [this](bool down) {
    if (!filling_ && photo()) photo()->falling_edge = down;
  });
  Edit_clock = labelled_edit(this, "Edit_clock", "frequency", 120, 4);
  Edit_I0 = labelled_edit(this, "Edit_I0", "I0", 184, 4);

  grid = new QTableWidget(3, 4, this);
  grid->setObjectName("grid");
  grid->setHorizontalHeaderLabels({"gain", "offset", "absorbtion", "lambda"});
  grid->setVerticalHeaderLabels({"Lambda-1", "Lambda-2", "Reference"});
  grid->verticalHeader()->setDefaultSectionSize(18);
  grid->horizontalHeader()->setDefaultSectionSize(56);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setGeometry(4, 66, 300, 80);
  grid->installEventFilter(this);
  connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            if (hint == QAbstractItemDelegate::SubmitModelCache) guarded([&] { apply_settings(); });
          });

  auto* seq_label = new QLabel("Concentration Sequence", this);
  seq_label->setGeometry(4, 150, 140, 14);
  Memo_sequence = new QPlainTextEdit(this);
  Memo_sequence->setObjectName("Memo_sequence");
  Memo_sequence->setGeometry(4, 164, 140, 60);
  connect(Memo_sequence, &QPlainTextEdit::textChanged, this, [this] {
    if (filling_ || !photo()) return;
    QStringList lines = Memo_sequence->toPlainText().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    photo()->sequence.clear();
    for (const QString& l : lines) photo()->sequence.push_back(l.toStdString());
  });
  Edit_concentration = labelled_edit(this, "Edit_concentration", "concentration", 150, 150);
  Edit_concentration->setFixedWidth(60);
  Edit_concentration->setReadOnly(true);
  cb_lin = new QCheckBox("lin", this);
  cb_lin->setObjectName("cb_lin");
  cb_lin->setGeometry(150, 188, 50, 16);
  connect(cb_lin, &QCheckBox::toggled, this, [this](bool on) {
    if (!filling_ && photo()) photo()->linear = on;
  });
  Spin_step = new QWidget(this);
  Spin_step->setObjectName("Spin_step");
  Spin_step->setGeometry(214, 166, 18, 36);
  auto* up = tool_button(Spin_step, "Spin_step_up", "+", 0, 0, 18);
  auto* down = tool_button(Spin_step, "Spin_step_down", "-", 0, 18, 18);
  connect(up, &QToolButton::clicked, this, [this] { guarded([&] { Spin_stepUpClick(); }); });
  connect(down, &QToolButton::clicked, this, [this] { guarded([&] { Spin_stepDownClick(); }); });
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  knop_help->setGeometry(284, 4, 20, 20);
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  for (QLineEdit* e : {Edit_clock, Edit_I0, Edit_concentration}) e->installEventFilter(this);

  // Outputs on the right, the clock input and output below them.
  for (int i = 0; i < 6; ++i) {
    TShapemore* m = add_marker(this, QString("Shape_IO%1").arg(i), i, Tmarker_role::output);
    m->SetShape(i == Tdevice_photospectrometer::pin_clock_in ? sttriangle_right : sttriangle_left);
    m->move(240, 150 + 12 * i);
    auto* l = new QLabel(QString::fromStdString(device.pins[size_t(i)].name), this);
    l->setGeometry(252, 148 + 12 * i, 80, 12);
    if (i == Tdevice_photospectrometer::pin_clock_in)
      connect(m, &TShapemore::mouse_down, this, [this](TShapemore* s, QMouseEvent*) { input_marker_mouse_down(s); });
    markers_[size_t(i)] = m;
  }
  setFixedSize(336, 230);
  set_caption(device.caption());
  show_texts();
  finish_create();
}

Tdevice_photospectrometer* TForm_dev_PhotoSpectroMeter::photo() const {
  return static_cast<Tdevice_photospectrometer*>(device_);
}

void TForm_dev_PhotoSpectroMeter::take_texts() {
  auto* p = photo();
  p->clock_text = Edit_clock->text().toStdString();
  p->i0_text = Edit_I0->text().toStdString();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const QTableWidgetItem* item = grid->item(r, c);
      p->grid[size_t(r)][size_t(c)] = item ? item->text().toStdString() : "";
    }
}

void TForm_dev_PhotoSpectroMeter::show_texts() {
  const auto* p = photo();
  filling_ = true;
  Edit_clock->setText(QString::fromStdString(p->clock_text));
  Edit_I0->setText(QString::fromStdString(p->i0_text));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const QString text = QString::fromStdString(p->grid[size_t(r)][size_t(c)]);
      if (QTableWidgetItem* item = grid->item(r, c)) item->setText(text);
      else grid->setItem(r, c, new QTableWidgetItem(text));
    }
  QStringList lines;
  for (const std::string& l : p->sequence) lines << QString::fromStdString(l);
  if (Memo_sequence->toPlainText() != lines.join('\n')) Memo_sequence->setPlainText(lines.join('\n'));
  filling_ = false;
}

void TForm_dev_PhotoSpectroMeter::apply_settings() {
  if (!photo()) return;
  take_texts();
  photo()->apply_settings();
  show_texts();
}

void TForm_dev_PhotoSpectroMeter::refresh() {
  TForm_device::refresh();
  auto* p = photo();
  filling_ = true;
  knop_run->setChecked(p->button == Tdevice_photospectrometer::button_run);
  knop_stop->setChecked(p->button == Tdevice_photospectrometer::button_stop);
  knop_rst->setChecked(p->button == Tdevice_photospectrometer::button_rst);
  (p->external_clock ? rb_clock_external : rb_clock_internal)->setChecked(true);
  knop_edge->setChecked(p->falling_edge);
  cb_lin->setChecked(p->linear);
  filling_ = false;
  Edit_concentration->setText(QString::number(p->pins[Tdevice_photospectrometer::pin_concentration].state));
  for (int i = 0; i < 6; ++i) {
    paint_from_model(markers_[size_t(i)], p->markers[size_t(i)]);
  }
}

bool TForm_dev_PhotoSpectroMeter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == Edit_clock || watched == Edit_I0 || watched == Edit_concentration || watched == grid)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    guarded([&] { Edit_clockKeyDown(key); });
  }
  return TForm_device::eventFilter(watched, event);
}

void TForm_dev_PhotoSpectroMeter::Edit_clockKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) apply_settings();
}

void TForm_dev_PhotoSpectroMeter::Spin_stepUpClick() {
  if (photo()) photo()->output_step();
}

void TForm_dev_PhotoSpectroMeter::Spin_stepDownClick() {
  if (photo()) photo()->step_back();
}

void TForm_dev_PhotoSpectroMeter::knop_rstClick() {
  if (!photo()) return;
  take_texts();
  photo()->press_rst();
  show_texts();
}

void TForm_dev_PhotoSpectroMeter::knop_helpClick() { show_help_page("Benchora_devices_photospectrometry.htm"); }

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_photospectrometer, TForm_dev_PhotoSpectroMeter>);
}  // namespace
