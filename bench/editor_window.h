#pragma once
// The editor's main window for the editor's benchmarks: made once, as the program makes it, and
// shown; the documents it holds closed between the measured steps.

#include "edit_app_intfs.h"
#include "main_window.h"

#include <QCoreApplication>

#include <memory>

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
