#include "qt/guarded_application.h"

#include "qt/message_box.h"

namespace pqt {

Tguarded_application::Tguarded_application(int& argc, char** argv, QString caption)
    : QApplication(argc, argv), caption_(std::move(caption)) {}

bool Tguarded_application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    show_error(nullptr, caption_, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    show_error(nullptr, caption_, QStringLiteral("Unknown error"));
  }
  return false;
}

}  // namespace pqt
