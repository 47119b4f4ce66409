#pragma once
// The editor's main window for the editor's benchmarks: made once, as the program makes it, and
// shown; the documents it holds closed between the measured steps.

#include "edit_app_intfs.h"
#include "editor_factory.h"
#include "main_window.h"

#include "logic/program_folder.h"
#include "qt/deferred_icons.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// Before the application is made: offscreen, nothing that waits for a user, the program folder
// in home.
inline void editor_bench_environment(const QTemporaryDir& home) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUILLBAY_NONINTERACTIVE", "1");
  qputenv("QUILLBAY_HOME", home.path().toLocal8Bit());
}

// Once it is made: the program's style, in which its windows are drawn, its name and its
// documents.
inline void editor_bench_start() {
  pqt::defer_standard_icons();
  set_program_name(QStringLiteral("quillbay"));
  EditorCollection = std::make_unique<TEditorFactory>();
}

inline std::unique_ptr<TfrmSecMain>& editor_window_made() {
  static std::unique_ptr<TfrmSecMain> window;
  return window;
}

inline void close_all_documents() {
  EditorCollection->CloseAll();
  QCoreApplication::processEvents();
}

// The window starts with an untitled document, closed here: the measured documents are opened
// alone, and nothing is saved into the working folder.
inline TfrmSecMain& editor_window() {
  std::unique_ptr<TfrmSecMain>& window = editor_window_made();
  if (!window) {
    window = std::make_unique<TfrmSecMain>();
    window->show();
    window->FirstShow({});
    close_all_documents();
  }
  return *window;
}

// Before the application goes.
inline void close_editor_window() {
  close_all_documents();
  editor_window_made().reset();
}
