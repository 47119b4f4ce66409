#include "dev_data2file_form.h"

#include "dev_data2file.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QToolButton>

namespace {
constexpr int row = 16, name_row = 15, right_width = 158, marker_x = 2, edit_x = 14;

QLineEdit* row_edit(QWidget* parent, const QString& name, int x, int y, int w) {
  return make_edit(parent, name, x, y, w, row - 2);
}
QLabel* row_label(QWidget* parent, const QString& text, int x, int y, int w) {
  return make_label(parent, text, x, y, w, row - 2);
}
}  // namespace

TForm_dev_data2file::TForm_dev_data2file(Tdevice_data2file& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_data2file") {
  Panel_left = new QWidget(this);
  Panel_left->setObjectName("Panel_left");
  Panel_right = new QWidget(this);
  Panel_right->setObjectName("Panel_right");
  for (int i = 0; i < 8; ++i) {
    Shape_IO[size_t(i)] = add_marker(this, QString("Shape_IO%1").arg(i), i, Tmarker_role::input_hint);
    Shape_IO[size_t(i)]->move(marker_x, 4 + i * name_row + 2);
    Edit_name[size_t(i)] = row_edit(Panel_left, QString("Edit_name%1").arg(i), 0, i * name_row, 100);
    Edit_name[size_t(i)]->setFixedHeight(name_row - 1);
    connect(Edit_name[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) {
      if (recorder()) recorder()->names[size_t(i)] = t.toStdString();
    });
  }

  // Right: file, recording and clock; "Clock Out" beside Record, "Clock In"
  // beside the external clock.
  QWidget* r = Panel_right;
  row_label(r, "filename", 0, 0, 60);
  knop_help = new QPushButton("?", r);
  knop_help->setObjectName("knop_help");
  knop_help->setGeometry(right_width - 22, 0, 18, row - 1);
  Edit_filename = row_edit(r, "Edit_filename", 0, row, right_width - 4);
  Edit_filename->setReadOnly(true);
  knop_new = make_speed_button(r, "knop_new", "New", 0, 2 * row, 32, row - 1);
  knop_close = make_speed_button(r, "knop_close", "close", 34, 2 * row, 32, row - 1);
  make_group(this, {knop_new, knop_close});
  cb_timecol = new QCheckBox("Time Column", r);
  cb_timecol->setObjectName("cb_timecol");
  cb_timecol->setGeometry(68, 2 * row, 90, row);
  knop_stop = make_speed_button(r, "knop_stop", "Stop", 0, 3 * row + 2, 44, row - 1);
  knop_record = make_speed_button(r, "knop_record", "Record", 46, 3 * row + 2, 50, row - 1);
  make_group(this, {knop_stop, knop_record});
  Shape_IO[9] = add_marker(r, "Shape_IO9", 9, Tmarker_role::output);
  Shape_IO[9]->move(right_width - 14, 3 * row + 5);
  row_label(r, "MaxRec", 0, 4 * row + 4, 50);
  Edit_maxrec = row_edit(r, "Edit_maxrec", 52, 4 * row + 4, 60);
  row_label(r, "RecCount", 0, 5 * row + 4, 50);
  Edit_reccount = row_edit(r, "Edit_reccount", 52, 5 * row + 4, 60);
  Edit_reccount->setReadOnly(true);
  rb_clock_internal = new QRadioButton("Internal", r);
  rb_clock_internal->setObjectName("rb_clock_internal");
  rb_clock_internal->setGeometry(0, 6 * row + 4, 64, row);
  rb_clock_external = new QRadioButton("External", r);
  rb_clock_external->setObjectName("rb_clock_external");
  rb_clock_external->setGeometry(64, 6 * row + 4, 70, row);
  Shape_IO[8] = add_marker(r, "Shape_IO8", 8, Tmarker_role::input_hint);
  Shape_IO[8]->move(right_width - 14, 6 * row + 7);
  row_label(r, "frequency", 0, 7 * row + 4, 50);
  Edit_clock = row_edit(r, "Edit_clock", 52, 7 * row + 4, 60);
  knop_edge = make_speed_button(r, "knop_edge", QString::fromUtf8("\u2193"), 116, 7 * row + 4, 18, row - 1);

  connect(knop_new, &QToolButton::clicked, this, [this] { guarded([&] { knop_newClick(); }); });
  connect(knop_close, &QToolButton::clicked, this, [this] { guarded([&] { knop_closeClick(); }); });
  connect(knop_record, &QToolButton::clicked, this, [this] { guarded([&] { knop_recordClick(); }); });
  connect(knop_stop, &QToolButton::clicked, this, [this] { guarded([&] { knop_stopClick(); }); });
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  connect(cb_timecol, &QCheckBox::toggled, this, [this](bool on) {
    if (recorder()) recorder()->time_column = on;
  });
  connect(rb_clock_external, &QRadioButton::toggled, this, [this](bool on) {
    if (recorder()) recorder()->external_clock = on;
  });
  connect(knop_edge, &QToolButton::toggled, this, [this](bool on) {
    if (recorder()) recorder()->edge_falling = on;
  });
  connect(Edit_clock, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (recorder()) recorder()->set_clock_text(t.toStdString());
  });
  connect(Edit_maxrec, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (recorder()) recorder()->maxrec_text = t.toStdString();
  });

  device.choose_file = [this](const std::string& proposed) { return choose_data_file(this, true, proposed); };
  setMinimumSize(200, 8 * row + 8);
  set_caption(device.caption);
  const QSize stored(device.window_width, device.window_height);
  sizing_ = true;  // the first layout must not overwrite the stored size
  finish_create();
  sub_->resize(stored);
  sizing_ = false;
  device.window_width = sub_->width();
  device.window_height = sub_->height();
}

TForm_dev_data2file::~TForm_dev_data2file() {
  if (recorder()) recorder()->choose_file = nullptr;
}

Tdevice_data2file* TForm_dev_data2file::recorder() const { return static_cast<Tdevice_data2file*>(device_); }

void TForm_dev_data2file::knop_newClick() {
  if (recorder()) recorder()->knop_newClick();
}
void TForm_dev_data2file::knop_closeClick() {
  if (recorder()) recorder()->knop_closeClick();
}
void TForm_dev_data2file::knop_recordClick() {
  if (recorder()) recorder()->knop_recordClick();
}
void TForm_dev_data2file::knop_stopClick() {
  if (recorder()) recorder()->knop_stopClick();
}
void TForm_dev_data2file::knop_helpClick() { show_help_page(Tdevice_data2file::help_page); }

void TForm_dev_data2file::resizeEvent(QResizeEvent* event) {
  TForm_device::resizeEvent(event);
  FormResize();
  if (recorder() && sub_ && !sizing_) {
    recorder()->window_width = sub_->width();
    recorder()->window_height = sub_->height();
  }
}

void TForm_dev_data2file::FormResize() {
  Panel_right->setGeometry(width() - right_width, 0, right_width, height());
  const int left_width = std::max(20, width() - right_width - edit_x - 2);
  Panel_left->setGeometry(edit_x, 4, left_width, 8 * name_row);
  for (QLineEdit* e : Edit_name) e->setFixedWidth(left_width);
}

void TForm_dev_data2file::refresh() {
  Tdevice_data2file* d = recorder();
  if (!d) return;
  for (int i = 0; i < 8; ++i) {
    set_text_quietly(Edit_name[size_t(i)], QString::fromStdString(d->names[i]));
    Edit_name[size_t(i)]->setEnabled(!d->controls_locked);
  }
  set_text_quietly(Edit_filename, QString::fromStdString(d->filename));
  Edit_filename->setEnabled(!d->controls_locked);
  set_checked_quietly(knop_new, d->new_down);
  set_checked_quietly(knop_close, !d->new_down);
  set_checked_quietly(cb_timecol, d->time_column);
  cb_timecol->setEnabled(!d->controls_locked);
  set_checked_quietly(knop_record, d->record_down);
  set_checked_quietly(knop_stop, !d->record_down);
  set_text_quietly(Edit_maxrec, QString::fromStdString(d->maxrec_text));
  Edit_reccount->setText(QString::number(d->record_count));
  set_checked_quietly(rb_clock_external, d->external_clock);
  set_checked_quietly(rb_clock_internal, !d->external_clock);
  set_text_quietly(Edit_clock, QString::fromStdString(d->clock_text));
  set_checked_quietly(knop_edge, d->edge_falling);
  TForm_device::refresh();
  for (int i = 0; i < 10; ++i) {
    paint_from_model(Shape_IO[size_t(i)], d->markers[i]);
    if (i < 8) Shape_IO[size_t(i)]->setEnabled(!d->controls_locked);
  }
  if (sub_ && !sizing_ && sub_->size() != QSize(d->window_width, d->window_height)) {
    sizing_ = true;
    sub_->resize(d->window_width, d->window_height);
    sizing_ = false;
  }
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_data2file, TForm_dev_data2file>);
}  // namespace
