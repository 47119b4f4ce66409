#include "dev_keymatrix_form.h"

#include "dev_keymatrix.h"
#include "device_common.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int key_left = 44, key_top = 4, key_w = 24, key_h = 20, marker_size = 10;


QString marker_name(char ab, int32_t n) {
  return QString(n == 0 ? "ShapeIO%1%2" : "shapeIO%1%2").arg(QChar(ab)).arg(n);
}
}  // namespace

TForm_dev_KeyMatrix::TForm_dev_KeyMatrix(Tdevice_Keymatrix& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_KeyMatrix") {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  layout->addWidget(PageControl);
  Tab_KeyBoard = new QWidget;
  Tab_KeyBoard->setObjectName("Tab_KeyBoard");
  PageControl->addTab(Tab_KeyBoard, "KeyBoard");
  Tab_settings = new QWidget;
  Tab_settings->setObjectName("Tab_settings");
  PageControl->addTab(Tab_settings, "Settings");

  auto* form = new QFormLayout(Tab_settings);
  timing_.create(Tab_settings, form, device.duration, device.bouncing);
  Spin_col = new QSpinBox(Tab_settings);
  Spin_col->setObjectName("Spin_col");
  Spin_col->setRange(1, 8);
  Spin_col->setValue(device.columns());
  Spin_row = new QSpinBox(Tab_settings);
  Spin_row->setObjectName("Spin_row");
  Spin_row->setRange(1, 8);
  Spin_row->setValue(device.rows());
  knop_pullup = new QToolButton(Tab_settings);
  knop_pullup->setObjectName("knop_pullup");
  knop_pullup->setText("Vpos");
  knop_pullup->setCheckable(true);
  knop_pulldown = new QToolButton(Tab_settings);
  knop_pulldown->setObjectName("knop_pulldown");
  knop_pulldown->setText("GND");
  knop_pulldown->setCheckable(true);
  pull_group_ = new QButtonGroup(this);
  pull_group_->addButton(knop_pullup);
  pull_group_->addButton(knop_pulldown);
  pull_group_->setExclusive(true);
  (device.pull_up ? knop_pullup : knop_pulldown)->setChecked(true);
  auto* pulls = new QWidget(Tab_settings);
  auto* pull_row = new QHBoxLayout(pulls);
  pull_row->setContentsMargins(0, 0, 0, 0);
  pull_row->addWidget(knop_pullup);
  pull_row->addWidget(knop_pulldown);
  knop_help = new QPushButton("?", Tab_settings);
  knop_help->setObjectName("knop_help");
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  pull_row->addWidget(knop_help);
  form->addRow("columns", Spin_col);
  form->addRow("rows", Spin_row);
  form->addRow(pulls);
  connect(PageControl, &QTabWidget::currentChanged, this,
          [this](int page) { guarded([&] { PageControlChanging(page); }); });

  build_grid();
  set_caption(device.caption());
  finish_create();
}

Tdevice_Keymatrix* TForm_dev_KeyMatrix::matrix() const { return static_cast<Tdevice_Keymatrix*>(device_); }

void TForm_dev_KeyMatrix::knop_helpClick() { show_help_page("Benchora_devices_keys.htm"); }

void TForm_dev_KeyMatrix::PageControlChanging(int new_page) {
  // Leaving the settings page applies it.
  if (last_page_ == 1 && new_page != 1) layout_keys();
  last_page_ = new_page;
}

void TForm_dev_KeyMatrix::key0Click(int32_t k) {
  Tdevice_Keymatrix* d = matrix();
  if (!d) return;
  if (QToolButton* b = key(k); b && !b->isChecked()) {
    const QSignalBlocker block(b);
    b->setChecked(true);
  }
  // A key the device refuses (every slot taken) goes up again.
  if (!d->click(k) && k >= 0 && k < d->key_count() && !d->key_down[size_t(k)])
    if (QToolButton* b = key(k)) set_checked_quietly(b, false);
}

void TForm_dev_KeyMatrix::layout_keys() {
  Tdevice_Keymatrix* d = matrix();
  if (!d) return;
  timing_.apply(d->duration, d->bouncing);
  d->pull_up = knop_pullup->isChecked();
  d->set_layout(Spin_col->value(), Spin_row->value());
  build_grid();
}

void TForm_dev_KeyMatrix::build_grid() {
  Tdevice_Keymatrix* d = matrix();
  if (!d) return;
  const int c = d->columns(), r = d->rows(), keys = c * r, lines = c + r;
  if (c == built_columns_ && r == built_rows_) return;
  built_columns_ = c;
  built_rows_ = r;
  // Everything is rebuilt: the lines change between rows and columns.
  for (QToolButton* b : keys_) delete b;
  keys_.clear();
  for (TShapemore* m : markers_a_) remove_marker(m);
  for (TShapemore* m : markers_b_) remove_marker(m);
  markers_a_.clear();
  markers_b_.clear();
  for (QLabel* l : labels_) delete l;
  labels_.clear();
  for (int k = 0; k < keys; ++k) {
    auto* b = new QToolButton(Tab_KeyBoard);
    b->setObjectName(QString("key%1").arg(k));
    b->setText(QString::number(k));
    b->setCheckable(true);
    b->setGeometry(key_left + (k % c) * (key_w + 2), key_top + (k / c) * (key_h + 2), key_w, key_h);
    connect(b, &QToolButton::clicked, this, [this, k] { guarded([&] { key0Click(k); }); });
    b->show();
    keys_.push_back(b);
  }
  const int below_keys = key_top + r * (key_h + 2);
  for (int n = 0; n < lines; ++n) {
    TShapemore* a = add_marker(Tab_KeyBoard, marker_name('a', n), n, Tmarker_role::input_hint);
    TShapemore* b = add_marker(Tab_KeyBoard, marker_name('b', n), n, Tmarker_role::input);
    a->set_brush_colour(marker_fixed);
    a->set_pen_colour(marker_fixed);
    auto* label = new QLabel(QString::number(n + 1), Tab_KeyBoard);
    label->setObjectName(n == 0 ? QString("iolab0") : QString("IOlab%1").arg(n));
    if (n < r) {
      const int y = key_top + n * (key_h + 2) + (key_h - marker_size) / 2;
      a->SetShape(sttriangle_left);
      b->SetShape(sttriangle_right);
      a->move(2, y);
      b->move(14, y);
      label->setGeometry(26, y - 2, 16, 14);
    } else {
      const int x = key_left + (n - r) * (key_w + 2) + (key_w - marker_size) / 2;
      b->SetShape(sttriangle_up);
      a->SetShape(sttriangle_down);
      label->setGeometry(x - 2, below_keys, 16, 14);
      label->setAlignment(Qt::AlignHCenter);
      b->move(x, below_keys + 14);
      a->move(x, below_keys + 26);
    }
    label->show();
    markers_a_.push_back(a);
    markers_b_.push_back(b);
    labels_.push_back(label);
  }
  Tab_KeyBoard->setMinimumSize(key_left + c * (key_w + 2) + 5, below_keys + 26 + marker_size + 28);
  fit_to_content();
}

void TForm_dev_KeyMatrix::refresh() {
  Tdevice_Keymatrix* d = matrix();
  if (!d) return;
  if (Spin_col->value() != d->columns() || Spin_row->value() != d->rows()) {
    const QSignalBlocker b1(Spin_col), b2(Spin_row);
    Spin_col->setValue(d->columns());
    Spin_row->setValue(d->rows());
  }
  timing_.show(d->duration, d->bouncing);
  if (knop_pullup->isChecked() != d->pull_up) (d->pull_up ? knop_pullup : knop_pulldown)->setChecked(true);
  build_grid();
  for (int k = 0; k < key_count(); ++k)
    if (keys_[size_t(k)]->isChecked() != d->key_down[size_t(k)]) {
      const QSignalBlocker block(keys_[size_t(k)]);
      keys_[size_t(k)]->setChecked(d->key_down[size_t(k)]);
    }
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_Keymatrix, TForm_dev_KeyMatrix>);
}  // namespace
