#include "form_controls.h"

#include "base/colour.h"
#include "base/numbers.h"
#include "device_form.h"
#include "device.h"
#include "device_common.h"
#include "pin_marker_state.h"
#include "shapemore.h"
#include "sim_values.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

QToolButton* make_speed_button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setCheckable(true);
  b->setGeometry(x, y, w, h);
  return b;
}

QLabel* make_label(QWidget* parent, const QString& text, int x, int y, int w, int h, const char* name) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  return l;
}

QLineEdit* make_edit(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, h);
  return e;
}

QButtonGroup* make_group(QWidget* parent, std::initializer_list<QAbstractButton*> buttons) {
  auto* g = new QButtonGroup(parent);
  g->setExclusive(true);
  for (QAbstractButton* b : buttons) g->addButton(b);
  return g;
}

void set_checked_quietly(QAbstractButton* b, bool on) {
  if (b->isChecked() == on) return;
  const QSignalBlocker block(b);
  b->setChecked(on);
}

void set_text_quietly(QLineEdit* e, const QString& text) {
  if (e->text() != text) e->setText(text);
}

void paint_from_model(TShapemore* shape, const Tpin_marker& m) {
  shape->set_brush_colour(m.brush);
  shape->set_pen_colour(m.pen);
  shape->setToolTip(QString::fromStdString(m.hint));
  shape->setEnabled(m.enabled);
}

bool choose_led_colour(int32_t& colour) {
  if (!qEnvironmentVariableIsEmpty("BENCHORA_NONINTERACTIVE")) return false;
  const QColor c = QColorDialog::getColor(device_colour(colour), nullptr, "Colour");
  if (!c.isValid()) return false;
  colour = base::colour_of(c.red(), c.green(), c.blue());
  return true;
}

int32_t led_number(const TShapemore* led, int32_t count) {
  bool ok = false;
  const int32_t k = led ? led->objectName().mid(3).toInt(&ok) : -1;
  return ok && k >= 0 && k < count ? k : -1;
}

void paint_solid(TShapemore* shape, int32_t colour) {
  shape->set_brush_colour(colour);
  shape->set_pen_colour(colour);
}

int32_t edit_number(const QLineEdit* edit, int32_t def) {
  return base::str_to_int32_def(edit->text().trimmed().toStdString(), def);
}

QString source_pin_text(const tio_pin& pin) {
  return pin.connection ? QString::fromStdString(pin.connection->name) : QString("-");
}

void Ttiming_edits::create(QWidget* page, QFormLayout* form, int32_t duration, int32_t bouncing) {
  // The device may have been loaded before its window was made: the edits
  // start from its settings.
  Edit_duration = new QLineEdit(QString::number(shown_duration_ = duration), page);
  Edit_duration->setObjectName("Edit_duration");
  Edit_bouncing = new QLineEdit(QString::number(shown_bouncing_ = bouncing), page);
  Edit_bouncing->setObjectName("Edit_bouncing");
  form->addRow("Duration (msec)", Edit_duration);
  form->addRow("Bouncing (msec)", Edit_bouncing);
}

void Ttiming_edits::apply(int32_t& duration, int32_t& bouncing) {
  duration = edit_number(Edit_duration, 200);
  bouncing = edit_number(Edit_bouncing, 0);
  Edit_duration->setText(QString::number(shown_duration_ = duration));
  Edit_bouncing->setText(QString::number(shown_bouncing_ = bouncing));
}

void Ttiming_edits::show(int32_t duration, int32_t bouncing) {
  if (duration != shown_duration_) Edit_duration->setText(QString::number(shown_duration_ = duration));
  if (bouncing != shown_bouncing_) Edit_bouncing->setText(QString::number(shown_bouncing_ = bouncing));
}

void paint_connection(TShapemore* shape, const tio_pin& pin, int32_t unconnected, int32_t connected) {
  const int32_t c = pin.connection ? connected : unconnected;
  shape->set_brush_colour(c);
  shape->set_pen_colour(c);
  shape->setToolTip(QString::fromStdString(connection_hint(pin)));
}

bool is_enter_press(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

std::string choose_data_file(QWidget* parent, bool for_saving, const std::string& proposed) {
  if (!qEnvironmentVariableIsEmpty("BENCHORA_NONINTERACTIVE")) return {};
  QFileDialog dialog(parent);
  dialog.setAcceptMode(for_saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(for_saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters({"Data Files (*.dat)", "All Files (*)"});
  if (for_saving) dialog.setDefaultSuffix("dat");
  const QFileInfo start(QString::fromStdString(proposed));
  const QString folder = QString::fromStdString(app_directory);
  if (!proposed.empty() && start.dir().exists()) {
    dialog.setDirectory(start.dir());
    if (!start.fileName().isEmpty()) dialog.selectFile(start.fileName());
  } else {
    dialog.setDirectory(folder);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

void fit_to_children(QWidget* form, int margin) {
  const QRect r = form->childrenRect();
  form->setFixedSize(r.right() + 1 + margin, r.bottom() + 1 + margin);
}
