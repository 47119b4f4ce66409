#pragma once
// TForm_dev_PUSH_switch: the buttons with their name edits and output
// markers and the two input markers on the "Control" page, duration and
// bouncing on the "Settings" page. Timing and button states live in the
// device; typed settings reach it when the page or the count changes.

#include "switch_row_form.h"
#include "form_controls.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class Tdevice_PUSH_switch;

class TForm_dev_PUSH_switch : public TForm_switch_row {
  Q_OBJECT
public:
  TForm_dev_PUSH_switch(Tdevice_PUSH_switch& device, QMdiArea& area);

  Tdevice_PUSH_switch* push() const;
  QToolButton* button(int32_t k) const { return buttons_[size_t(k)]; }
  QLineEdit* name_edit(int32_t k) const { return names_[size_t(k)]; }

public slots:
  void button2Click(int32_t k);
  void UpDown_switchesClick(int position);
  void PageControl1Changing();
  void knop_helpClick();

protected:
  void refresh() override;

private:
  // Takes the typed settings, then creates, frees and places the rows.
  void layout_buttons();
  void place_buttons();

  QTabWidget* PageControl1 = nullptr;
  QWidget* Tab_display = nullptr;
  QWidget* Tab_settings = nullptr;
  QLineEdit* Edit_resistor = nullptr;
  QPushButton* knop_help = nullptr;
  Ttiming_edits timing_;
  TShapemore* Shape_IO0 = nullptr;
  TShapemore* Shape_IO1 = nullptr;
};
