#pragma once
// A desktop opener of our own for one scope: PATH holds only a folder with an
// "xdg-open" script that writes what it was asked to open, one line each, and
// ends with the given status (3 is xdg-open's "no program for it"), or no
// opener at all. The real desktop is never asked.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

class Tfake_opener {
public:
  // nullopt: no opener on PATH.
  explicit Tfake_opener(std::optional<int> exit_status) {
    if (const char* old = std::getenv("PATH")) old_path_ = old;
    if (exit_status) {
      QFile script(dir_.filePath("xdg-open"));
      if (script.open(QIODevice::WriteOnly)) {
        QTextStream(&script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log_path() << "'\nexit " << *exit_status
                             << "\n";
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      }
    }
    ::setenv("PATH", dir_.path().toLocal8Bit().constData(), 1);
  }
  ~Tfake_opener() { ::setenv("PATH", old_path_.c_str(), 1); }
  Tfake_opener(const Tfake_opener&) = delete;
  Tfake_opener& operator=(const Tfake_opener&) = delete;

  QString log_path() const { return dir_.filePath("opened"); }
  // What the opener was asked to open so far.
  QStringList opened() const {
    QFile log(log_path());
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
  }

private:
  QTemporaryDir dir_;
  std::string old_path_;
};

}  // namespace test_support
