#include "dev_lcd_form.h"

#include "base/numbers.h"
#include "dev_lcd.h"
#include "device_forms.h"
#include "liquid_indicator.h"
#include "shapemore.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace {
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
}  // namespace

TForm_dev_LCD::TForm_dev_LCD(Tdevice_LCD& device, QMdiArea& area) : TForm_device(device, area, "Form_dev_LCD") {
  pagecontrol = new QTabWidget(this);
  pagecontrol->setObjectName("pagecontrol");
  auto* Tab_display = new QWidget;
  Tab_display->setObjectName("Tab_display");
  auto* Tab_codes = new QWidget;
  Tab_codes->setObjectName("Tab_codes");
  pagecontrol->addTab(Tab_display, "Display");
  pagecontrol->addTab(Tab_codes, "Codes");

  auto spin = [this](QWidget* parent, const char* name, int lo, int hi, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setValue(value);
    connect(s, &QSpinBox::valueChanged, this, [this] { guarded([&] { UpDown_charsClick(); }); });
    return s;
  };
  // Display page.
  Panel_left = new QWidget(Tab_display);
  Panel_left->setObjectName("Panel_left");
  auto* data_label = new QLabel("Data", Panel_left);
  data_label->setGeometry(16, 4, 40, 14);
  add_marker(Panel_left, "Shape_IO4", Tdevice_LCD::pin_data, Tmarker_role::input)->move(2, 6);
  auto* clock_label = new QLabel("clock", Panel_left);
  clock_label->setGeometry(16, 24, 40, 14);
  add_marker(Panel_left, "Shape_IO5", Tdevice_LCD::pin_clock, Tmarker_role::input)->move(2, 26);
  label_lines = new QLabel(Panel_left);
  label_lines->setObjectName("label_lines");
  label_lines->setGeometry(2, 50, 40, 14);
  UpDown_lines = spin(Panel_left, "UpDown_lines", 2, 4, device.lines);
  UpDown_lines->setGeometry(2, 66, 44, 20);
  Panel_left->resize(56, 120);

  Panel_lcd = new QWidget(Tab_display);
  Panel_lcd->setObjectName("Panel_lcd");
  for (int l = 0; l < 4; ++l) {
    auto* ind = new TIAeverLiquidIndicator(Panel_lcd);
    ind->setObjectName(QString("LCD%1").arg(l + 1));
    lines_[size_t(l)] = ind;
  }
  Panel_right = new QWidget(Tab_display);
  Panel_right->setObjectName("Panel_right");
  for (int b = 0; b < 4; ++b) {
    add_marker(Panel_right, QString("Shape_IO%1").arg(b), b, Tmarker_role::input)->move(2, 6 + 18 * b);
    auto* lab = new QLabel(QString("D%1").arg(b), Panel_right);
    lab->setGeometry(16, 4 + 18 * b, 24, 14);
  }
  UpDown_size = spin(Panel_right, "UpDown_size", 4, 10, device.size);
  UpDown_size->setGeometry(2, 78, 44, 20);
  Panel_right->resize(50, 120);

  Panel_down = new QWidget(Tab_display);
  Panel_down->setObjectName("Panel_down");
  UpDown_chars = spin(Panel_down, "UpDown_chars", 4, 20, device.half_chars);
  UpDown_chars->setGeometry(2, 2, 44, 20);
  Label_chars = new QLabel(Panel_down);
  Label_chars->setObjectName("Label_chars");
  Label_chars->setGeometry(50, 4, 24, 16);
  auto button = [this](const char* name, const char* caption, int x, void (TForm_dev_LCD::*slot)()) {
    auto* b = new QPushButton(caption, Panel_down);
    b->setObjectName(name);
    b->setGeometry(x, 2, 40, 20);
    connect(b, &QPushButton::clicked, this, [this, slot] { guarded([&] { (this->*slot)(); }); });
  };
  button("knop_color", "color", 80, &TForm_dev_LCD::knop_colorClick);
  button("knop_dot", "dot", 122, &TForm_dev_LCD::knop_dotClick);
  button("knop_help", "?", 164, &TForm_dev_LCD::knop_helpClick);
  Panel_down->resize(210, 24);

  // Codes page.
  auto* codes = new QGridLayout(Tab_codes);
  lb = new QListWidget(Tab_codes);
  lb->setObjectName("lb");
  lb->setFlow(QListView::TopToBottom);
  lb->setWrapping(true);
  lb->setResizeMode(QListView::Adjust);
  codes->addWidget(lb, 0, 0, 1, 4);
  const char* const edit_names[4] = {"Edit_line1", "edit_line2", "edit_line3", "edit_line4"};
  for (int l = 0; l < 4; ++l) {
    auto* e = new QLineEdit(QString::fromStdString(device.line_start[size_t(l)]), Tab_codes);
    e->setObjectName(edit_names[l]);
    connect(e, &QLineEdit::textEdited, this, [this, l](const QString& t) {
      guarded([&] {
        if (lcd()) lcd()->set_line_start(l, t.toStdString());
      });
    });
    codes->addWidget(e, 1, l);
    starts_[size_t(l)] = e;
  }
  layout_lines();
  pagecontrol->setCurrentIndex(0);
  set_caption(device.caption());
  finish_create();
}

Tdevice_LCD* TForm_dev_LCD::lcd() const { return static_cast<Tdevice_LCD*>(device_); }

void TForm_dev_LCD::layout_lines() {
  Tdevice_LCD* d = lcd();
  if (!d) return;
  laid_out_ = {d->lines, d->half_chars, d->size};
  const int l = d->lines, c = d->half_chars, s = d->size;
  const int h = 5 * s, w = base::round_half_even_32(h * 1.4 * c);
  for (int k = 0; k < 4; ++k) {
    TIAeverLiquidIndicator* ind = lines_[size_t(k)];
    ind->setVisible(k < l);
    ind->setCharCount(2 * c);
    ind->setGeometry(1, k * h + 1, w, h);
    ind->setColorScheme(d->scheme);
    ind->setIndicatorStyle(d->style);
  }
  const int lcd_h = std::max(l * h + 2, 120);
  Panel_left->setGeometry(0, 0, 56, std::max(120, lcd_h));
  Panel_lcd->setGeometry(56, 0, w + 5, l * h + 2);
  Panel_right->setGeometry(56 + w + 5, 0, 50, lcd_h);
  Panel_down->setGeometry(56, std::max(l * h + 2, 100), 210, 24);
  label_lines->setText(QString::number(l));
  Label_chars->setText(QString::number(2 * c));
  const int column = QFontMetrics(lb->font()).horizontalAdvance("D=$FF   ");
  lb->setGridSize(QSize(column, QFontMetrics(lb->font()).height() + 2));
  const int width = std::max(56 + w + 5 + 50, 56 + 210);
  const int height = std::max(Panel_down->y() + 24, lcd_h) + pagecontrol->tabBar()->sizeHint().height() + 8;
  // The page control fills the window.
  pagecontrol->setGeometry(0, 0, width, height);
  setFixedSize(width, height);
  fit_to_content();
}

void TForm_dev_LCD::knop_colorClick() {
  if (!lcd()) return;
  lcd()->previous_scheme();
  layout_lines();
}

void TForm_dev_LCD::knop_dotClick() {
  if (!lcd()) return;
  lcd()->previous_style();
  layout_lines();
}

void TForm_dev_LCD::UpDown_charsClick() {
  Tdevice_LCD* d = lcd();
  if (!d) return;
  d->set_lines(UpDown_lines->value());
  d->set_half_chars(UpDown_chars->value());
  d->set_size(UpDown_size->value());
  layout_lines();
}

void TForm_dev_LCD::knop_helpClick() { show_help_page("Benchora_devices_displays.htm"); }

void TForm_dev_LCD::refresh() {
  Tdevice_LCD* d = lcd();
  if (!d) return;
  {
    const QSignalBlocker b1(UpDown_lines), b2(UpDown_chars), b3(UpDown_size);
    UpDown_lines->setValue(d->lines);
    UpDown_chars->setValue(d->half_chars);
    UpDown_size->setValue(d->size);
  }
  for (int l = 0; l < 4; ++l) {
    QLineEdit* e = starts_[size_t(l)];
    const QString want = QString::fromStdString(d->line_start[size_t(l)]);
    if (!e->hasFocus() && e->text() != want) e->setText(want);
    lines_[size_t(l)]->setText(latin1(d->line_text[size_t(l)]));
    lines_[size_t(l)]->setColorScheme(d->scheme);
    lines_[size_t(l)]->setIndicatorStyle(d->style);
  }
  if (laid_out_ != std::array<int32_t, 3>{d->lines, d->half_chars, d->size}) layout_lines();
  if (d->log.size() < logged_) {
    lb->clear();
    logged_ = 0;
  }
  for (; logged_ < d->log.size(); ++logged_) lb->addItem(QString::fromStdString(d->log[logged_]));
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_LCD, TForm_dev_LCD>);
}  // namespace
