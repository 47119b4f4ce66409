// Tform_RCX's side panel "test sensors": the test and pulse buttons, edits
// and track bars of the test resistors on sensor inputs 3..5.
#include "rcx_form.h"

#include "rcx_form_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace rcx_form_controls;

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
