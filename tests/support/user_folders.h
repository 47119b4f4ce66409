#pragma once
// The user folders of one test program: settings, data, cache and runtime files that Qt and the
// programs keep (a file dialog's last folder, desktop registrations, sockets) go to a fresh folder
// that is removed at the end, so a run never reads what another run or the user left there.
// Make one in main() before the application object.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace test_support {

class Tuser_folders {
public:
  Tuser_folders() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
      qputenv(name, (dir_.path() + '/' + QByteArray(name).toLower()).toLocal8Bit());
    // The runtime folder must exist and be private, or Qt makes its own under the temp folder.
    QDir().mkpath(dir_.path() + "/xdg_runtime_dir");
    QFile::setPermissions(dir_.path() + "/xdg_runtime_dir",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  Tuser_folders(const Tuser_folders&) = delete;
  Tuser_folders& operator=(const Tuser_folders&) = delete;

private:
  QTemporaryDir dir_;
};

}  // namespace test_support
