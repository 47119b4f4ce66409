#include "switch_row_form.h"

#include "device_common.h"
#include "form_controls.h"
#include "shapemore.h"
#include "switch_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

TForm_switch_row::TForm_switch_row(Tswitch_row& device, QMdiArea& area, const QString& form_name)
    : TForm_device(device, area, form_name) {}

Tswitch_row* TForm_switch_row::row_device() const { return static_cast<Tswitch_row*>(device_); }

void TForm_switch_row::sync_rows(QWidget* parent, int n, const Trow_place& at, const QString& button_prefix,
                                 const QString& output_hint, const std::function<void(QToolButton*, int)>& wire) {
  for (int k = 0; k < Tswitch_row::max_switches; ++k) {
    const bool wanted = k < n;
    const int y = at.top + k * at.pitch;
    if (wanted && !buttons_[size_t(k)]) {
      auto* b = new QToolButton(parent);
      b->setObjectName(button_prefix + QString::number(k + 2));
      b->setCheckable(true);
      b->setGeometry(at.button_left, y, at.button_w, at.button_h);
      wire(b, k);
      b->show();
      buttons_[size_t(k)] = b;
      auto* e = new QLineEdit(parent);
      e->setObjectName(QString("edit_signalname%1").arg(k + 2));
      e->setFrame(false);
      e->setGeometry(at.edit_left, y + 1, at.edit_w, at.button_h);
      connect(e, &QLineEdit::textEdited, this, [this, k](const QString& t) {
        if (row_device()) row_device()->names[size_t(k)] = t.toStdString();
      });
      e->show();
      names_[size_t(k)] = e;
      TShapemore* o = add_marker(parent, QString(k == 0 ? "Shape_IO%1" : "shape_IO%1").arg(k + 2), k + 2,
                                 Tmarker_role::output);
      o->set_brush_colour(marker_output);
      o->setToolTip(output_hint + " " + QString::number(k + 1));
      o->move(at.output_left, y + at.output_dy);
      outputs_[size_t(k)] = o;
    } else if (!wanted && buttons_[size_t(k)]) {
      delete buttons_[size_t(k)];
      delete names_[size_t(k)];
      remove_marker(outputs_[size_t(k)]);
      buttons_[size_t(k)] = nullptr;
      names_[size_t(k)] = nullptr;
      outputs_[size_t(k)] = nullptr;
    }
  }
}

void TForm_switch_row::show_rows(const std::function<bool(int)>& down) {
  Tswitch_row* d = row_device();
  if (!d) return;
  if (UpDown_switches->value() != d->count()) {
    const QSignalBlocker block(UpDown_switches);
    UpDown_switches->setValue(d->count());
  }
  for (int k = 0; k < Tswitch_row::max_switches; ++k) {
    if (!buttons_[size_t(k)]) continue;
    if (buttons_[size_t(k)]->isChecked() != down(k)) {
      const QSignalBlocker block(buttons_[size_t(k)]);
      buttons_[size_t(k)]->setChecked(down(k));
    }
    const QString name = QString::fromStdString(d->names[size_t(k)]);
    if (names_[size_t(k)]->text() != name) names_[size_t(k)]->setText(name);
  }
  Label_upper->setText(source_pin_text(d->pins[Tswitch_row::pin_upper]));
  Label_lower->setText(source_pin_text(d->pins[Tswitch_row::pin_lower]));
}
