#pragma once
// A temporary folder for one test, with small file helpers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct Ttemp_folder {
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  // Makes the folders on the way.
  QString write(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }
};
