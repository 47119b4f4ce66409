#pragma once
// Small helpers the device windows of the sources, recorders and converters
// share: named controls, grouped speed buttons and model-painted markers.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class QAbstractButton;
class QEvent;
class QFormLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TShapemore;
struct Tpin_marker;
class tio_pin;

// A checkable tool button named `name` with `caption`.
QToolButton* make_speed_button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h);
// A label with `text` at a fixed place; named when `name` is given.
QLabel* make_label(QWidget* parent, const QString& text, int x, int y, int w, int h, const char* name = nullptr);
// An edit named `name` at a fixed place.
QLineEdit* make_edit(QWidget* parent, const QString& name, int x, int y, int w, int h);
// Makes the buttons one exclusive group.
QButtonGroup* make_group(QWidget* parent, std::initializer_list<QAbstractButton*> buttons);
// Sets a check state without running its handlers.
void set_checked_quietly(QAbstractButton* b, bool on);
// Sets an edit's text only when it differs (keeps the cursor while typing).
void set_text_quietly(QLineEdit* e, const QString& text);
// Brush, pen and hint of a marker from the model.
void paint_from_model(TShapemore* shape, const Tpin_marker& m);
// Row arrows of the analog devices: moves the model's rows one at a time
// toward `wanted` until the model refuses a step (add_row / remove_row).
template <class Trows>
void step_rows_to(Trows& model, int wanted) {
  while (model.rows_shown < wanted && model.add_row()) {
  }
  while (model.rows_shown > wanted && model.remove_row()) {
  }
}
// Brush and pen in one of two colours by whether `pin` has a source; the
// hint names the source ("NOT connected" without one).
void paint_connection(TShapemore* shape, const tio_pin& pin, int32_t unconnected, int32_t connected);
// A key press of Return or Enter (an edit's "apply" key).
bool is_enter_press(const QEvent* event);

// The file dialogs of the recorder and the player: the proposed full name
// in, the chosen one out ("" when cancelled). Without a user (the
// non-interactive mode) every dialog is cancelled.
std::string choose_data_file(QWidget* parent, bool for_saving, const std::string& proposed);

// The colour dialog of the LED bars: the current Windows colour value in,
// the chosen one out; false when cancelled, and always without a user (the
// non-interactive mode).
bool choose_led_colour(int32_t& colour);
// The k of an LED shape "LED" + k, or -1 when it is not below `count`.
int32_t led_number(const TShapemore* led, int32_t count);
// Brush and pen in one colour.
void paint_solid(TShapemore* shape, int32_t colour);
// A click on the LED shape named "LED" + k (k below `count`): `choose` runs
// on the bar's colour k; a chosen colour goes into the bar (set_colour) and
// the shape's brush and pen at once.
template <class Tbar, class Tchoose>
void recolour_led(Tbar& bar, TShapemore* led, int32_t count, const Tchoose& choose) {
  const int32_t k = led_number(led, count);
  if (k < 0) return;
  int32_t colour = bar.colours[size_t(k)];
  if (!choose(colour)) return;
  bar.set_colour(k, colour);
  paint_solid(led, colour);
}

// The number typed in an edit; `def` when it is blank or not a number.
int32_t edit_number(const QLineEdit* edit, int32_t def);
// The name of an input's source pin, "-" without one (the labels beside
// the inputs of the switch devices).
QString source_pin_text(const tio_pin& pin);

// The "Duration (msec)" and "Bouncing (msec)" edits of the timed key
// devices, as two rows of `form`. Typed numbers reach the device when the
// window applies them; numbers loaded into the device reach the edits, while
// typing is left alone until then.
class Ttiming_edits {
public:
  void create(QWidget* page, QFormLayout* form, int32_t duration, int32_t bouncing);
  // Takes the typed numbers (a blank or bad one reads 200 and 0) and
  // rewrites the edits with them.
  void apply(int32_t& duration, int32_t& bouncing);
  // Shows the device's numbers where they moved since last shown.
  void show(int32_t duration, int32_t bouncing);

  QLineEdit* Edit_duration = nullptr;
  QLineEdit* Edit_bouncing = nullptr;

private:
  int32_t shown_duration_ = -1, shown_bouncing_ = -1;
};

// A window whose controls sit at fixed places takes the size that holds them.
void fit_to_children(QWidget* form, int margin = 4);
