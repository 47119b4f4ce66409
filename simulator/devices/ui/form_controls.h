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
  while (model.rows_shown < wanted && model.add_row()) {}
  while (model.rows_shown > wanted && model.remove_row()) {}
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

// A window whose controls sit at fixed places takes the size that holds them.
void fit_to_children(QWidget* form, int margin = 4);
