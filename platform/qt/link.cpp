#include "qt/link.h"

#include "qt/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace pqt {

namespace {

QString system_error() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Why `folder` cannot hold endpoints ("" when it can). Anyone who may enter
// it could listen under a partner's name or read what is said, so it must
// be a real directory (not a link to one) of this user, closed to all
// others. A missing one is made so.
QString unusable_reason(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    if (errno != ENOENT) return system_error();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(path.constData(), 0700) == 0) {
      // Whatever the umask took away.
      const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) {
        ::fchmod(fd, 0700);
        ::close(fd);
      }
    } else if (errno != EEXIST) {
      return "cannot be made (" + system_error() + ")";
    }
    if (::lstat(path.constData(), &st) != 0) return system_error();
  }
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (st.st_uid != getuid()) return "belongs to another user";
  if ((st.st_mode & 0777) != 0700) return QString("has mode %1, not 0700").arg(st.st_mode & 0777, 4, 8, QChar('0'));
  return {};
}

}  // namespace

QString link_folder(QString* problem) {
  const auto say = [problem](const QString& text) {
    if (problem) *problem = text;
  };
  say({});
  const QByteArray env = qgetenv("BENCHORA_LINK_DIR");
  if (!env.isEmpty()) {
    const QString folder = QString::fromLocal8Bit(env);
    const QString why = unusable_reason(folder);
    if (why.isEmpty()) return folder;
    say("The link folder \"" + folder + "\" (BENCHORA_LINK_DIR) " + why +
        ": this program links with no other program.");
    return {};
  }
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  const QString runtime = !xdg.isEmpty() && QDir(QString::fromLocal8Bit(xdg)).exists() ? QString::fromLocal8Bit(xdg)
                                                                                       : QDir::tempPath();
  const QString folder = runtime + "/dralvey-link-" + QString::number(getuid());
  const QString why = unusable_reason(folder);
  if (why.isEmpty()) return folder;
  // A folder of this process only: safe, but no partner looks there.
  const QString own = folder + "-" + QString::number(getpid());
  const QString why_own = unusable_reason(own);
  if (why_own.isEmpty()) {
    say("The link folder \"" + folder + "\" " + why + ": this program uses \"" + own +
        "\", where no other program finds it.");
    return own;
  }
  say("The link folder \"" + folder + "\" " + why + " and \"" + own + "\" " + why_own +
      ": this program links with no other program.");
  return {};
}

uint32_t register_link_message(const QString& name) {
  const QString folder = link_folder();
  if (folder.isEmpty()) {
    // Nobody to share the table with: ids of this process only.
    static std::map<QString, uint32_t> own;
    const QString key = name.toCaseFolded();
    auto it = own.find(key);
    if (it == own.end()) it = own.emplace(key, uint32_t(0xC000 + own.size())).first;
    return it->second;
  }
  const QString table = folder + "/messages";
  const Tfile_lock lock(QFile::encodeName(table + ".lock").toStdString(), 2000);
  uint32_t highest = 0xBFFF;
  QFile file(table);
  QByteArray text;
  if (file.open(QIODevice::ReadOnly)) text = file.readAll();
  file.close();
  for (const QByteArray& line : text.split('\n')) {
    const int eq = line.lastIndexOf('=');
    if (eq <= 0) continue;
    bool ok = false;
    const uint32_t id = line.mid(eq + 1).trimmed().toUInt(&ok);
    if (!ok || id < 0xC000 || id > 0xFFFF) continue;
    if (QString::fromUtf8(line.left(eq)).compare(name, Qt::CaseInsensitive) == 0) return id;
    if (id > highest) highest = id;
  }
  const uint32_t id = highest + 1;
  if (file.open(QIODevice::Append)) file.write(name.toUtf8() + "=" + QByteArray::number(id) + "\n");
  return id;
}

}  // namespace pqt
