#include "form_controls.h"

#include "base/colour.h"
#include "device_form.h"
#include "pin_marker_state.h"
#include "shapemore.h"
#include "sim_values.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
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

void show_log(QPlainTextEdit* memo, const std::vector<std::string>& lines, int32_t generation, size_t& shown,
              int32_t& shown_generation) {
  if (generation != shown_generation || lines.size() < shown) {
    shown_generation = generation;
    memo->clear();
    shown = 0;
  }
  for (; shown < lines.size(); ++shown) memo->appendPlainText(QString::fromStdString(lines[shown]));
}

void fit_to_children(QWidget* form, int margin) {
  const QRect r = form->childrenRect();
  form->setFixedSize(r.right() + 1 + margin, r.bottom() + 1 + margin);
}
