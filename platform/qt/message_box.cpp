#include "qt/message_box.h"

#include <QApplication>
#include <QList>

#include <cstdio>

namespace pqt {

namespace {
QList<QMessageBox::StandardButton>& button_answers() {
  static QList<QMessageBox::StandardButton> answers;
  return answers;
}
QList<Ttext_answer>& text_answers() {
  static QList<Ttext_answer> answers;
  return answers;
}
void log_message(const QString& text) {
  shown_messages().append(text);
  std::fprintf(stderr, "MESSAGE: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}
}  // namespace

bool noninteractive() {
  return qEnvironmentVariableIsSet("QUILLBAY_NONINTERACTIVE") || qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE");
}

QStringList& shown_messages() {
  static QStringList messages;
  return messages;
}

void queue_button_answer(QMessageBox::StandardButton answer) { button_answers().append(answer); }
void queue_text_answer(bool confirmed, const QString& text) { text_answers().append(Ttext_answer{confirmed, text}); }

QMessageBox::StandardButton message_box(QWidget* parent, const QString& caption, const QString& text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button) {
  if (noninteractive()) {
    log_message(text);
    if (!button_answers().isEmpty()) return button_answers().takeFirst();
    return default_button;
  }
  QMessageBox box(icon, caption, text, buttons, parent);
  box.setDefaultButton(default_button);
  return QMessageBox::StandardButton(box.exec());
}

void show_information(QWidget* parent, const QString& caption, const QString& text) {
  message_box(parent, caption, text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}

void show_error(QWidget* parent, const QString& caption, const QString& text) {
  message_box(parent, caption, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

Ttext_answer take_text_answer(const QString& prompt) {
  log_message(prompt);
  if (!text_answers().isEmpty()) return text_answers().takeFirst();
  return {};
}

}  // namespace pqt
