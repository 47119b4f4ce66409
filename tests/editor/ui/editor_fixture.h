#pragma once
// A program folder of its own per test (QUILLBAY_HOME) and a main window
// started in it like the program starts one.

#include "code_explorer.h"
#include "commands_module.h"
#include "edit_app_intfs.h"
#include "editor_document.h"
#include "editor_tab_sheet.h"
#include "main_window.h"

#include "base/ini.h"
#include "logic/program_folder.h"
#include "qt/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

class Teditor_test : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    qputenv("QUILLBAY_HOME", home.path().toLocal8Bit());
    set_program_name(QStringLiteral("quillbay"));
    pqt::shown_messages().clear();
  }
  void TearDown() override {
    close_window();
    qunsetenv("QUILLBAY_HOME");
  }

  QString path(const QString& name) const { return home.path() + "/" + name; }
  QString write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  }
  QByteArray read(const QString& file) const {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  base::Tini_document ini() const { return base::Tini_file(settings_file_path().toStdString()).load(); }
  std::string ini_value(const char* section, const char* key) const {
    return ini().read_string(section, key, "<none>");
  }
  void set_ini(const char* section, const char* key, const char* value) const {
    base::Tini_file(settings_file_path().toStdString()).write_string(section, key, value);
  }

  TfrmSecMain& start(const QStringList& args = {}) {
    close_window();
    window = std::make_unique<TfrmSecMain>();
    window->show();
    window->FirstShow(args);
    settle();
    return *window;
  }
  // Closes as the user does; false when a document kept the window open.
  bool close_window() {
    if (!window) return true;
    const bool closed = window->close();
    if (!closed) return false;
    window.reset();
    settle();
    return true;
  }
  // Runs the queued calls (sheet release, explorer refresh).
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  QStringList tab_captions() const {
    QStringList out;
    for (int i = 0; i < window->SheetCount(); ++i) out << window->Sheet(i)->Caption();
    return out;
  }
  QStringList tab_hints() const {
    QStringList out;
    for (int i = 0; i < window->SheetCount(); ++i) out << window->Sheet(i)->Hint();
    return out;
  }
  std::shared_ptr<TEditor> document(int index) const {
    return std::static_pointer_cast<TEditor>(EditorCollection->GetEditor(index));
  }
  void activate_tab(int index) {
    window->pctrlMain->setCurrentIndex(index);
    window->ActivateEditor();
  }

  QTemporaryDir home;
  std::unique_ptr<TfrmSecMain> window;
};
