#pragma once
// Small helpers the device windows of the sources, recorders and converters
// share: named controls, grouped speed buttons and model-painted markers.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QToolButton;
class QWidget;
class TShapemore;
struct Tpin_marker;

// A checkable tool button named `name` with `caption`.
QToolButton* make_speed_button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h);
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

// The file dialogs of the recorder and the player: the proposed full name
// in, the chosen one out ("" when cancelled). Without a user (the
// non-interactive mode) every dialog is cancelled.
std::string choose_data_file(QWidget* parent, bool for_saving, const std::string& proposed);

// The colour dialog of the LED bars: the current Windows colour value in,
// the chosen one out; false when cancelled, and always without a user (the
// non-interactive mode).
bool choose_led_colour(int32_t& colour);

class QPlainTextEdit;
// Shows `lines` in a memo, appending what is new since the last call
// (`shown` keeps the count between calls); a new `generation` (the
// device's clear count) starts the memo again.
void show_log(QPlainTextEdit* memo, const std::vector<std::string>& lines, int32_t generation, size_t& shown,
              int32_t& shown_generation);

// A window whose controls sit at fixed places takes the size that holds them.
void fit_to_children(QWidget* form, int margin = 4);
