#pragma once
// The real JAL compiler for tests of programs of our own: the one the environment variable
// JALV2 names, else the one the build found. Its library is the folder "lib" beside it (the
// layout of the compiler's own distribution). Tests that need it skip with a message without it.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace test_support {

inline QString jal_compiler() {
  const QString named = qEnvironmentVariable("JALV2");
  const QString found = named.isEmpty() ? QStringLiteral(JALV2_PROGRAM) : named;
  const QFileInfo f(found);
  return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
}

// The library folders the fixtures' programs use, ";"-separated as the compiler setting has them;
// empty without the compiler or its library.
inline QString jal_library_setting() {
  const QString compiler = jal_compiler();
  if (compiler.isEmpty()) return {};
  const QString lib = QFileInfo(compiler).absolutePath() + QStringLiteral("/lib");
  QStringList folders;
  for (const char* sub : {"device", "jal", "peripheral/usart"}) {
    const QString folder = lib + QLatin1Char('/') + QLatin1String(sub);
    if (!QFileInfo(folder).isDir()) return {};
    folders << folder;
  }
  return folders.join(QLatin1Char(';'));
}

inline QString jal_skip_reason() {
  return QStringLiteral("the JAL compiler jalv2 and its library were not found (set JALV2 to the compiler)");
}

// strace, which shows the files the compiler opens.
inline QString strace_program() { return QStandardPaths::findExecutable(QStringLiteral("strace")); }

// Copies a fixture folder with everything in it to target, so that a compile writes its files there.
inline bool copy_folder(const QString& from, const QString& target) {
  QDir source(from);
  if (!QDir().mkpath(target)) return false;
  for (const QFileInfo& e : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString to = target + QLatin1Char('/') + e.fileName();
    if (e.isDir() ? !copy_folder(e.absoluteFilePath(), to) : !QFile::copy(e.absoluteFilePath(), to)) return false;
  }
  return true;
}

}  // namespace test_support
