#include "dev_file2data_form.h"

#include "dev_file2data.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
constexpr int row = 18, names_x = 4, names_w = 100, marker_x = names_x + names_w + 4, right_x = marker_x + 16;

QLineEdit* row_edit(QWidget* parent, const QString& name, int x, int y, int w) {
  return make_edit(parent, name, x, y, w, row - 2);
}
QRadioButton* make_radio(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* b = new QRadioButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, row);
  return b;
}
}  // namespace

TForm_dev_file2data::TForm_dev_file2data(Tdevice_file2data& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_file2data") {
  for (int i = 0; i < 8; ++i) {
    Edit_name[size_t(i)] = row_edit(this, QString("Edit_name%1").arg(i), names_x, 4 + i * row, names_w);
    connect(Edit_name[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) {
      if (player()) player()->names[size_t(i)] = t.toStdString();
    });
    Shape_IO[size_t(i)] = add_marker(this, QString("Shape_IO%1").arg(i), i, Tmarker_role::output);
    Shape_IO[size_t(i)]->move(marker_x, 4 + i * row + 3);
  }
  Shape_IO[8] = add_marker(this, "Shape_IO8", 8, Tmarker_role::input_hint);
  Shape_IO[8]->move(names_x, 4 + 8 * row + 3);
  (new QLabel("Clock In", this))->setGeometry(names_x + 14, 4 + 8 * row, 60, row);
  Shape_IO[9] = add_marker(this, "Shape_IO9", 9, Tmarker_role::output);
  Shape_IO[9]->move(names_x, 4 + 9 * row + 3);
  (new QLabel("Clock Out", this))->setGeometry(names_x + 14, 4 + 9 * row, 60, row);

  const int x = right_x;
  (new QLabel("filename", this))->setGeometry(x, 4, 60, row);
  Edit_filename = row_edit(this, "Edit_filename", x, 4 + row, 146);
  Edit_filename->setReadOnly(true);
  knop_new = make_speed_button(this, "knop_new", "New", x, 4 + 2 * row, 40, row);
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  knop_help->setGeometry(x + 126, 4 + 2 * row, 20, row);
  cb_timecol = new QCheckBox("Time Column", this);
  cb_timecol->setObjectName("cb_timecol");
  cb_timecol->setGeometry(x, 4 + 3 * row, 100, row);
  cb_cyclic = new QCheckBox("Cyclic", this);
  cb_cyclic->setObjectName("cb_cyclic");
  cb_cyclic->setGeometry(x + 100, 4 + 3 * row, 60, row);
  (new QLabel("MaxRec", this))->setGeometry(x, 4 + 4 * row, 50, row);
  Edit_maxrec = row_edit(this, "Edit_maxrec", x + 52, 4 + 4 * row, 60);
  Edit_maxrec->setReadOnly(true);
  (new QLabel("RecCount", this))->setGeometry(x, 4 + 5 * row, 50, row);
  Edit_reccount = row_edit(this, "Edit_reccount", x + 52, 4 + 5 * row, 60);
  Edit_reccount->setReadOnly(true);
  (new QLabel("frequency", this))->setGeometry(x, 4 + 6 * row, 50, row);
  Edit_clock = row_edit(this, "Edit_clock", x + 52, 4 + 6 * row, 60);
  knop_edge = make_speed_button(this, "knop_edge", QString::fromUtf8("\u2193"), x + 116, 4 + 6 * row, 20, row);
  rb_timelock = make_radio(this, "rb_timelock", "TimeLock", x, 4 + 7 * row, 80);
  rb_clock_internal = make_radio(this, "rb_clock_internal", "Internal", x, 4 + 8 * row, 80);
  rb_clock_external = make_radio(this, "rb_clock_external", "External", x + 80, 4 + 8 * row, 80);
  knop_start = make_speed_button(this, "knop_start", "Start", x, 4 + 9 * row, 50, row);
  knop_stop = make_speed_button(this, "knop_stop", "Stop", x + 52, 4 + 9 * row, 50, row);
  make_group(this, {knop_start, knop_stop});

  connect(knop_new, &QToolButton::clicked, this, [this] { guarded([&] { knop_newClick(); }); });
  connect(knop_start, &QToolButton::clicked, this, [this] { guarded([&] { knop_startClick(); }); });
  connect(knop_stop, &QToolButton::clicked, this, [this] { guarded([&] { knop_stopClick(); }); });
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  connect(cb_timecol, &QCheckBox::toggled, this, [this](bool on) {
    if (player()) player()->time_column = on;
  });
  connect(cb_cyclic, &QCheckBox::toggled, this, [this](bool on) {
    if (player()) player()->cyclic = on;
  });
  connect(knop_edge, &QToolButton::toggled, this, [this](bool on) {
    if (player()) player()->edge_falling = on;
  });
  connect(Edit_clock, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (player()) player()->clock_text = t.toStdString();
  });
  const std::pair<QRadioButton*, int32_t> sources[] = {{rb_timelock, Tdevice_file2data::clock_timelock},
                                                       {rb_clock_internal, Tdevice_file2data::clock_internal},
                                                       {rb_clock_external, Tdevice_file2data::clock_external}};
  for (const auto& source : sources)
    connect(source.first, &QRadioButton::toggled, this, [this, value = source.second](bool on) {
      if (on && player()) player()->clock_source = value;
    });

  device.choose_file = [this](const std::string& proposed) { return choose_data_file(this, false, proposed); };
  fit_to_children(this);
  set_caption(device.caption);
  finish_create();
}

TForm_dev_file2data::~TForm_dev_file2data() {
  if (player()) player()->choose_file = nullptr;
}

Tdevice_file2data* TForm_dev_file2data::player() const { return static_cast<Tdevice_file2data*>(device_); }

void TForm_dev_file2data::knop_newClick() {
  if (player()) player()->knop_newClick();
}
void TForm_dev_file2data::knop_startClick() {
  if (player()) player()->knop_startClick();
}
void TForm_dev_file2data::knop_stopClick() {
  if (player()) player()->knop_stopClick();
}
void TForm_dev_file2data::knop_helpClick() { show_help_page(Tdevice_file2data::help_page); }

void TForm_dev_file2data::refresh() {
  Tdevice_file2data* d = player();
  if (!d) return;
  for (int i = 0; i < 8; ++i) set_text_quietly(Edit_name[size_t(i)], QString::fromStdString(d->names[i]));
  set_text_quietly(Edit_filename, QString::fromStdString(d->filename));
  set_checked_quietly(knop_new, d->file_open);
  set_checked_quietly(cb_timecol, d->time_column);
  set_checked_quietly(cb_cyclic, d->cyclic);
  set_text_quietly(Edit_maxrec, QString::fromStdString(d->maxrec_text));
  set_text_quietly(Edit_reccount, QString::fromStdString(d->reccount_text));
  set_text_quietly(Edit_clock, QString::fromStdString(d->clock_text));
  set_checked_quietly(knop_edge, d->edge_falling);
  rb_timelock->setEnabled(d->timelock_enabled);
  set_checked_quietly(rb_timelock, d->clock_source == Tdevice_file2data::clock_timelock);
  set_checked_quietly(rb_clock_internal, d->clock_source == Tdevice_file2data::clock_internal);
  set_checked_quietly(rb_clock_external, d->clock_source == Tdevice_file2data::clock_external);
  set_checked_quietly(knop_start, d->start_down);
  set_checked_quietly(knop_stop, !d->start_down);
  TForm_device::refresh();
  for (int i = 0; i < 10; ++i) paint_from_model(Shape_IO[size_t(i)], d->markers[i]);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_file2data, TForm_dev_file2data>);
}  // namespace
