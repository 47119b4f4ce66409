#include "dev_push_switch_form.h"

#include "dev_push_switch.h"
#include "device_common.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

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
constexpr int button_left = 44, button_top = 8, button_w = 22, button_h = 18, pitch = button_h + 2;
constexpr int edit_left = 70, edit_w = 56, output_left = 134;

}  // namespace

TForm_dev_PUSH_switch::TForm_dev_PUSH_switch(Tdevice_PUSH_switch& device, QMdiArea& area)
    : TForm_switch_row(device, area, "Form_dev_PUSH_switch") {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  layout->addWidget(PageControl1);
  Tab_display = new QWidget;
  Tab_display->setObjectName("Tab_display");
  PageControl1->addTab(Tab_display, "Control");
  Tab_settings = new QWidget;
  Tab_settings->setObjectName("Tab_settings");
  PageControl1->addTab(Tab_settings, "Settings");

  Label_upper = new QLabel("-", Tab_display);
  Label_upper->setObjectName("Label_upper");
  Label_upper->setGeometry(2, 0, 40, 12);
  Shape_IO0 = add_marker(Tab_display, "Shape_IO0", 0, Tmarker_role::input);
  Shape_IO0->move(2, button_top + 14);
  Shape_IO1 = add_marker(Tab_display, "Shape_IO1", 1, Tmarker_role::input);
  Label_lower = new QLabel("-", Tab_display);
  Label_lower->setObjectName("Label_lower");
  Edit_resistor = new QLineEdit("Resistor", Tab_display);
  Edit_resistor->setObjectName("Edit_resistor");
  Edit_resistor->setEnabled(false);
  Edit_resistor->setFrame(false);
  UpDown_switches = new QSpinBox(Tab_display);
  UpDown_switches->setObjectName("UpDown_switches");
  UpDown_switches->setRange(1, Tdevice_PUSH_switch::max_buttons);
  UpDown_switches->setValue(device.button_count());
  connect(UpDown_switches, &QSpinBox::valueChanged, this, [this](int v) { guarded([&] { UpDown_switchesClick(v); }); });
  knop_help = new QPushButton("?", Tab_display);
  knop_help->setObjectName("knop_help");
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });

  auto* form = new QFormLayout(Tab_settings);
  timing_.create(Tab_settings, form, device.duration, device.bouncing);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guarded([&] { PageControl1Changing(); }); });

  layout_buttons();
  set_caption(device.caption());
  finish_create();
}

Tdevice_PUSH_switch* TForm_dev_PUSH_switch::push() const { return static_cast<Tdevice_PUSH_switch*>(device_); }

void TForm_dev_PUSH_switch::knop_helpClick() { show_help_page("Benchora_devices_keys.htm"); }

void TForm_dev_PUSH_switch::UpDown_switchesClick(int position) {
  if (!push()) return;
  push()->set_button_count(position);
  layout_buttons();
}

void TForm_dev_PUSH_switch::PageControl1Changing() { layout_buttons(); }

void TForm_dev_PUSH_switch::button2Click(int32_t k) {
  if (!push()) return;
  if (buttons_[size_t(k)] && !buttons_[size_t(k)]->isChecked()) {
    const QSignalBlocker block(buttons_[size_t(k)]);
    buttons_[size_t(k)]->setChecked(true);
  }
  push()->click(k);
}

void TForm_dev_PUSH_switch::layout_buttons() {
  Tdevice_PUSH_switch* d = push();
  if (!d) return;
  timing_.apply(d->duration, d->bouncing);
  place_buttons();
}

void TForm_dev_PUSH_switch::place_buttons() {
  Tdevice_PUSH_switch* d = push();
  if (!d) return;
  const int n = d->button_count();
  const int lower_top = std::max(button_top + 4 + (n - 1) * pitch, 54);
  Shape_IO1->move(2, lower_top);
  Label_lower->setGeometry(2, lower_top + 11, 40, 12);
  sync_rows(Tab_display, n, {button_top, pitch, button_left, button_w, button_h, edit_left, edit_w, output_left, 4},
            "button", "Button", [this](QToolButton* b, int k) {
              b->setText(QString::number(k + 1));
              connect(b, &QToolButton::clicked, this, [this, k] { guarded([&] { button2Click(k); }); });
            });
  const int bottom = std::max(lower_top + 11 + 12, button_top + n * pitch);
  Edit_resistor->setGeometry(edit_left, bottom + 4, edit_w, 16);
  UpDown_switches->setGeometry(2, bottom + 24, 40, 20);
  knop_help->setGeometry(edit_left + 40, bottom + 24, 20, 20);
  Tab_display->setMinimumSize(output_left + 16, bottom + 48);
  fit_to_content();
}

void TForm_dev_PUSH_switch::refresh() {
  Tdevice_PUSH_switch* d = push();
  if (!d) return;
  timing_.show(d->duration, d->bouncing);
  place_buttons();
  show_rows([d](int k) { return d->buttons[size_t(k)].down; });
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_PUSH_switch, TForm_dev_PUSH_switch>);
}  // namespace
