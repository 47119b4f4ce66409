#pragma once
// Every message box and question of the programs goes through here. With
// QUILLBAY_NONINTERACTIVE or BENCHORA_NONINTERACTIVE set nothing blocks: the
// text goes to stderr as "MESSAGE: <text>" and the default answer is taken,
// unless a test queued the answer it wants.

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace pqt {

bool noninteractive();

QMessageBox::StandardButton message_box(QWidget* parent, const QString& caption, const QString& text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button);
void show_information(QWidget* parent, const QString& caption, const QString& text);
void show_error(QWidget* parent, const QString& caption, const QString& text);

// Answers for dialogs that ask for a text (file names, input boxes) when not
// interactive; nullopt-like empty result means "cancelled".
struct Ttext_answer {
  bool confirmed = false;
  QString text;
};
Ttext_answer take_text_answer(const QString& prompt);

// Test support for the non-interactive mode: answers given in order, and every
// text shown so far.
void queue_button_answer(QMessageBox::StandardButton answer);
void queue_text_answer(bool confirmed, const QString& text);
QStringList& shown_messages();

}  // namespace pqt
