#include "dev_7segment_form.h"

#include "base/numbers.h"
#include "qt/qt_colour.h"
#include "dev_7segment.h"
#include "device_forms.h"
#include "seven_segment_display.h"
#include "shapemore.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {
struct Tcolours {
  QColor off, on, back;
};
const Tcolours schemes[5] = {
    {QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 0, 0)},
    {QColor(192, 192, 192), QColor(255, 0, 0), QColor(128, 128, 128)},
    {QColor(192, 192, 192), QColor(0, 255, 0), QColor(128, 128, 128)},
    {QColor(192, 192, 192), QColor(0, 255, 0), QColor(0, 0, 0)},
    {QColor(128, 128, 0), QColor(255, 255, 0), QColor(0, 0, 0)},
};
constexpr int marker_pitch = 16;

}  // namespace

TForm_dev_7SEGMENT::TForm_dev_7SEGMENT(Tdevice_7segment& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_7SEGMENT") {
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setAutoFillBackground(true);
  for (int d = 1; d <= 10; ++d) {
    auto* digit = new TdsSevenSegmentDisplay(Panel2);
    digit->setObjectName(QString("LED7_%1").arg(d));
    digits_[size_t(d - 1)] = digit;
    auto* dot = new TShapemore(Panel2);
    dot->setObjectName(QString("LED%1").arg(d));
    dot->SetShape(stCircle);
    points_[size_t(d - 1)] = dot;
  }
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* segments_label = new QLabel("A   B   C   D   E   F   G  DP", Panel1);
  segments_label->setGeometry(2, 2, 8 * marker_pitch + 10, 14);
  for (int p = 0; p < 18; ++p) {
    TShapemore* m = add_marker(Panel1, QString("Shape_IO%1").arg(p), p, Tmarker_role::input);
    m->SetShape(sttriangle_up);
    pin_markers_[size_t(p)] = m;
  }
  Label_NLED = new QLabel(Panel1);
  Label_NLED->setObjectName("Label_NLED");
  auto button = [this](const char* name, const char* caption, void (TForm_dev_7SEGMENT::*slot)()) {
    auto* b = new QPushButton(caption, Panel1);
    b->setObjectName(name);
    b->resize(38, 20);
    connect(b, &QPushButton::clicked, this, [this, slot] { guarded([&] { (this->*slot)(); }); });
    return b;
  };
  QPushButton* knop_color = button("knop_color", "color", &TForm_dev_7SEGMENT::knop_colorClick);
  QPushButton* knop_dot = button("knop_dot", "dot", &TForm_dev_7SEGMENT::knop_dotClick);
  QPushButton* knop_help = button("knop_help", "?", &TForm_dev_7SEGMENT::knop_helpClick);
  knop_common = button("knop_common", device.common ? "+" : "-", &TForm_dev_7SEGMENT::knop_commonClick);
  UpDown_chars = new QSpinBox(Panel1);
  UpDown_chars->setObjectName("UpDown_chars");
  UpDown_chars->setRange(1, 10);
  UpDown_chars->setValue(device.digit_count);
  Label_chars = new QLabel(Panel1);
  Label_chars->setObjectName("Label_chars");
  UpDown_size = new QSpinBox(Panel1);
  UpDown_size->setObjectName("UpDown_size");
  UpDown_size->setRange(4, 10);
  UpDown_size->setValue(device.size);
  for (QSpinBox* s : {UpDown_chars, UpDown_size}) {
    s->resize(44, 20);
    connect(s, &QSpinBox::valueChanged, this, [this] { guarded([&] { UpDown_charsClick(); }); });
  }
  const int row = 64;
  knop_color->move(2, row);
  knop_dot->move(42, row);
  knop_common->move(82, row);
  knop_help->move(122, row);
  UpDown_chars->move(2, row + 22);
  Label_chars->setGeometry(48, row + 24, 20, 16);
  UpDown_size->move(70, row + 22);
  Panel1->resize(std::max(8 * marker_pitch + 10, 10 * marker_pitch + 8), row + 44);
  layout_digits();
  set_caption(device.caption());
  finish_create();
}

Tdevice_7segment* TForm_dev_7SEGMENT::display() const { return static_cast<Tdevice_7segment*>(device_); }

void TForm_dev_7SEGMENT::apply_colors() {
  const Tdevice_7segment* d = display();
  if (!d) return;
  const Tcolours& c = schemes[d->scheme >= 0 && d->scheme < 5 ? d->scheme : 0];
  // The off colour is the back colour, so that unlit segments do not show.
  for (TdsSevenSegmentDisplay* digit : digits_) digit->set_colours(c.on, c.back, c.back, d->thickness + 2);
  QPalette pal = Panel2->palette();
  pal.setColor(QPalette::Window, c.back);
  Panel2->setPalette(pal);
  for (TShapemore* dot : points_) {
    dot->set_pen_colour(pqt::from_qcolor(c.back));
    dot->set_brush_colour(pqt::from_qcolor(c.back));
  }
}

void TForm_dev_7SEGMENT::layout_digits() {
  Tdevice_7segment* d = display();
  if (!d) return;
  apply_colors();
  laid_out_ = {d->digit_count, d->size, d->scheme, d->thickness};
  const int n = d->digit_count, s = d->size;
  Label_chars->setText(QString::number(n));
  const int h = 10 * s;
  const int w = base::round_half_even_32(0.6 * h), p = base::round_half_even_32(h / 5.0);
  const int pitch = w + p + 2;
  Panel2->setGeometry(0, 0, n * pitch, h);
  Panel1->move(0, h);
  for (int k = 0; k < 8; ++k) pin_markers_[size_t(k)]->move(2 + k * marker_pitch, 18);
  QString numbers;
  int right = 0;
  for (int k = 1; k <= 10; ++k) {
    const bool shown = k <= n;
    TShapemore* select = pin_markers_[size_t(k + 7)];
    select->move(2 + (k - 1) * marker_pitch, 36);
    select->setVisible(shown);
    digits_[size_t(k - 1)]->setVisible(shown);
    points_[size_t(k - 1)]->setVisible(shown);
    if (!shown) continue;
    digits_[size_t(k - 1)]->setGeometry((k - 1) * pitch, 0, w, h);
    points_[size_t(k - 1)]->setGeometry((k - 1) * pitch + w + 1, h - p, p, p);
    numbers += QString::number(k) + "   ";
    right = select->x() + select->width();
  }
  Label_NLED->setText(numbers);
  Label_NLED->setGeometry(2, 48, std::max(right, 10), 14);
  setFixedSize(std::max(Panel2->width(), std::max(right + 10, Panel1->width())), Panel1->y() + Panel1->height());
  fit_to_content();
}

void TForm_dev_7SEGMENT::knop_colorClick() {
  if (!display()) return;
  display()->next_scheme();
  layout_digits();
}

void TForm_dev_7SEGMENT::knop_dotClick() {
  if (!display()) return;
  display()->next_thickness();
  layout_digits();
}

void TForm_dev_7SEGMENT::knop_commonClick() {
  if (!display()) return;
  display()->toggle_common();
  knop_common->setText(display()->common ? "+" : "-");
}

void TForm_dev_7SEGMENT::UpDown_charsClick() {
  if (!display()) return;
  display()->set_digit_count(UpDown_chars->value());
  display()->set_size(UpDown_size->value());
  layout_digits();
}

void TForm_dev_7SEGMENT::knop_helpClick() { show_help_page("Benchora_devices_displays.htm"); }

void TForm_dev_7SEGMENT::refresh() {
  Tdevice_7segment* d = display();
  if (!d) return;
  if (UpDown_chars->value() != d->digit_count || UpDown_size->value() != d->size) {
    const QSignalBlocker b1(UpDown_chars), b2(UpDown_size);
    UpDown_chars->setValue(d->digit_count);
    UpDown_size->setValue(d->size);
  }
  knop_common->setText(d->common ? "+" : "-");
  if (laid_out_ != std::array<int32_t, 4>{d->digit_count, d->size, d->scheme, d->thickness}) layout_digits();
  const QColor on = digits_[0]->OnColor, off = digits_[0]->OffColor;
  for (int k = 0; k < 10; ++k) {
    digits_[size_t(k)]->setSegments(d->lit[size_t(k)] & 0x7F);
    points_[size_t(k)]->set_brush_colour(pqt::from_qcolor(d->lit[size_t(k)] & 0x80 ? on : off));
  }
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_7segment, TForm_dev_7SEGMENT>);
}  // namespace
