#include "dev_analog_rcv_form.h"

#include "dev_analog_rcv.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QMouseEvent>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace {
constexpr int help_size = 25, marker_left = 4, grid_left = 40;
}

TForm_dev_analog_RCV::TForm_dev_analog_RCV(Tdevice_analog_RCV& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_analog_RCV") {
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  knop_help->setGeometry(grid_left - help_size, 0, help_size, help_size);
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  UpDown_rows = new QSpinBox(this);
  UpDown_rows->setObjectName("UpDown_rows");
  UpDown_rows->setRange(-8, -1);
  UpDown_rows->setValue(-device.rows_shown);
  UpDown_rows->setGeometry(0, 0, grid_left - help_size, help_size);
  connect(UpDown_rows, &QSpinBox::valueChanged, this, [this](int v) { guarded([&] { UpDown_rowsClick(v); }); });
  grid_RCV = new QTableWidget(1, 3, this);
  grid_RCV->setObjectName("grid_RCV");
  grid_RCV->setHorizontalHeaderLabels({"R", "C", "V"});
  grid_RCV->verticalHeader()->hide();
  grid_RCV->horizontalHeader()->setFixedHeight(help_size);
  grid_RCV->verticalHeader()->setMinimumSectionSize(Tdevice_analog_RCV::row_height + 1);
  grid_RCV->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_RCV->verticalHeader()->setDefaultSectionSize(Tdevice_analog_RCV::row_height + 1);
  grid_RCV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_RCV->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_RCV->installEventFilter(this);
  connect(grid_RCV, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || !rcv() || item->row() >= Tdevice_analog_RCV::max_rows) return;
    rcv()->cells[size_t(item->row())][size_t(item->column())] = item->text().toStdString();
    rcv()->grid_edited();
    paint_fixed_cells();
  });
  // Enter inside a cell editor ends the edit with "submit": the same as Enter on the grid.
  connect(grid_RCV->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            if (hint == QAbstractItemDelegate::SubmitModelCache) guarded([&] { grid_RCVKeyDown(Qt::Key_Return); });
          });
  set_caption(device.caption());
  resize(device.window_width, device.window_height);
  lay_out();
  finish_create();
}

Tdevice_analog_RCV* TForm_dev_analog_RCV::rcv() const { return static_cast<Tdevice_analog_RCV*>(device_); }

void TForm_dev_analog_RCV::lay_out() {
  auto* r = rcv();
  const int rows = r->rows_shown;
  for (int pin = 0; pin < 8; ++pin) {
    TShapemore*& m = markers_[size_t(pin)];
    const bool shown = pin < rows;
    if (shown && !m) {
      m = add_marker(this, QString(pin == 0 ? "Shape_IO%1" : "shape_IO%1").arg(pin), pin, Tmarker_role::output);
      m->SetShape(stdiamond);
      m->move(marker_left, help_size + 3 + pin * (Tdevice_analog_RCV::row_height + 1));
      connect(m, &TShapemore::mouse_down, this, [this](TShapemore* s, QMouseEvent*) { input_marker_mouse_down(s); });
    } else if (!shown && m) {
      remove_marker(m);
      m = nullptr;
    }
  }
  shown_rows_ = rows;
  {
    const QSignalBlocker block(UpDown_rows);
    UpDown_rows->setValue(-rows);
  }
  grid_RCV->setRowCount(rows);
  grid_RCV->setGeometry(grid_left, 0, std::max(width() - grid_left + 1, 60), r->window_height - 24);
  resize(width(), r->window_height);
  fit_to_content();
  show_cells();
}

void TForm_dev_analog_RCV::show_cells() {
  filling_ = true;
  const auto* r = rcv();
  for (int row = 0; row < r->rows_shown; ++row)
    for (int c = 0; c < 3; ++c) {
      const QString text = QString::fromStdString(r->cells[size_t(row)][size_t(c)]);
      QTableWidgetItem* item = grid_RCV->item(row, c);
      if (!item) grid_RCV->setItem(row, c, new QTableWidgetItem(text));
      else if (item->text() != text) item->setText(text);
    }
  filling_ = false;
  paint_fixed_cells();
}

void TForm_dev_analog_RCV::paint_fixed_cells() {
  grid_RCV->horizontalHeader()->setStyleSheet(rcv() && rcv()->changes_pending ? "QHeaderView::section{background:red}"
                                                                              : "");
}

void TForm_dev_analog_RCV::refresh() {
  TForm_device::refresh();
  auto* r = rcv();
  if (r->rows_shown != shown_rows_) lay_out();
  for (int pin = 0; pin < 8; ++pin)
    if (TShapemore* m = markers_[size_t(pin)]) paint_from_model(m, r->markers[size_t(pin)]);
  if (!r->changes_pending) show_cells();
}

bool TForm_dev_analog_RCV::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_RCV && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    guarded([&] { grid_RCVKeyDown(key); });
  }
  return TForm_device::eventFilter(watched, event);
}

void TForm_dev_analog_RCV::grid_RCVKeyDown(int key) {
  auto* r = rcv();
  if (!r) return;
  if (key != Qt::Key_Return && key != Qt::Key_Enter) {
    r->grid_edited();
    paint_fixed_cells();
    return;
  }
  r->apply_grid();
  show_cells();
}

void TForm_dev_analog_RCV::resizeEvent(QResizeEvent* event) {
  TForm_device::resizeEvent(event);
  if (!grid_RCV || !rcv()) return;
  rcv()->window_width = width();
  const int w = width() - grid_left + 1;
  grid_RCV->resize(w, grid_RCV->height());
  for (int c = 0; c < 3; ++c) grid_RCV->setColumnWidth(c, (w - 4) / 3);
}

void TForm_dev_analog_RCV::UpDown_rowsClick(int position) {
  auto* r = rcv();
  if (!r) return;
  step_rows_to(*r, -position);
  lay_out();
}

void TForm_dev_analog_RCV::knop_helpClick() { show_help_page("Benchora_devices_analog.htm"); }

QSize TForm_dev_analog_RCV::sizeHint() const {
  return rcv() ? QSize(rcv()->window_width, rcv()->window_height) : QWidget::sizeHint();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_analog_RCV, TForm_dev_analog_RCV>);
}  // namespace
