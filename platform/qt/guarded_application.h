#pragma once
// The program's QApplication: an exception that a handler let escape is
// reported in a message box instead of unwinding through Qt's event dispatch.

#include <QApplication>

namespace pqt {

class Tguarded_application : public QApplication {
public:
  Tguarded_application(int& argc, char** argv, QString caption);
  bool notify(QObject* receiver, QEvent* event) override;

private:
  QString caption_;
};

}  // namespace pqt
