#include "document_watch.h"

#include "editor_document.h"
#include "editor_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

// Quiet this long after the last change before the file is looked at: a
// program writing a file in pieces, or a rename after a write, gives one check.
constexpr int settle_ms = 150;
// Looked at again this long after a modal window was in the way.
constexpr int modal_retry_ms = 300;

QPointer<TDocumentWatch>& the_watch() {
  static QPointer<TDocumentWatch> watch;
  return watch;
}

}  // namespace

TDocumentWatch& TDocumentWatch::instance() {
  QPointer<TDocumentWatch>& w = the_watch();
  if (!w) w = new TDocumentWatch(qApp);
  return *w;
}

TDocumentWatch::TDocumentWatch(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TDocumentWatch::run_checks);
  connect(&files_, &QFileSystemWatcher::fileChanged, this, &TDocumentWatch::file_changed);
  connect(&files_, &QFileSystemWatcher::directoryChanged, this, &TDocumentWatch::folder_changed);
  // Back from another program: every document looks at its file.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) return;
    for (const Tentry& e : entries_) due_.push_back(e.doc);
    timer_.start(settle_ms);
  });
}

void TDocumentWatch::watch(const std::shared_ptr<TEditor>& doc, const QString& path) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Tentry& e) { return e.doc.lock() == doc; });
  QString old;
  if (it != entries_.end()) {
    old = it->path;
    it->path = path;
  } else {
    entries_.push_back({doc, path});
  }
  if (!old.isEmpty() && old != path) drop_unused();
  rewatch(path);
}

void TDocumentWatch::rewatch(const QString& path) {
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  if (info.exists()) {
    if (!files_.files().contains(path)) files_.addPath(path);
    return;
  }
  // A file that is not there: its folder tells when it comes (back).
  if (const QString folder = info.absolutePath(); !files_.directories().contains(folder) && QFileInfo(folder).isDir())
    files_.addPath(folder);
}

void TDocumentWatch::forget(const TEditor* doc) {
  TDocumentWatch* w = the_watch();
  if (!w) return;
  std::erase_if(w->entries_, [&](const Tentry& e) {
    const std::shared_ptr<TEditor> d = e.doc.lock();
    return !d || d.get() == doc;
  });
  w->drop_unused();
}

void TDocumentWatch::drop_unused() {
  std::erase_if(entries_, [](const Tentry& e) { return e.doc.expired(); });
  QStringList wanted_files, wanted_folders;
  for (const Tentry& e : entries_) {
    if (e.path.isEmpty()) continue;
    if (QFileInfo::exists(e.path)) wanted_files << e.path;
    else wanted_folders << QFileInfo(e.path).absolutePath();
  }
  for (const QString& f : files_.files())
    if (!wanted_files.contains(f)) files_.removePath(f);
  for (const QString& d : files_.directories())
    if (!wanted_folders.contains(d)) files_.removePath(d);
}

void TDocumentWatch::check_soon(const std::shared_ptr<TEditor>& doc) {
  due_.push_back(doc);
  if (!timer_.isActive()) timer_.start(settle_ms);
}

void TDocumentWatch::file_changed(const QString& path) {
  for (const Tentry& e : entries_)
    if (e.path == path) due_.push_back(e.doc);
  // Restarted at every change: a burst of changes gives one check.
  timer_.start(settle_ms);
}

void TDocumentWatch::folder_changed(const QString& folder) {
  for (const Tentry& e : entries_)
    if (!e.path.isEmpty() && QFileInfo(e.path).absolutePath() == folder) due_.push_back(e.doc);
  timer_.start(settle_ms);
}

void TDocumentWatch::run_checks() {
  // A question or a message is open: its answer comes first.
  if (QApplication::activeModalWidget()) {
    timer_.start(modal_retry_ms);
    return;
  }
  std::vector<std::shared_ptr<TEditor>> docs;
  for (const std::weak_ptr<TEditor>& w : std::exchange(due_, {}))
    if (std::shared_ptr<TEditor> d = w.lock(); d && std::find(docs.begin(), docs.end(), d) == docs.end())
      docs.push_back(std::move(d));
  for (const std::shared_ptr<TEditor>& d : docs) {
    // A file replaced by a rename, or written again after a delete, is a new file to the watcher.
    for (const Tentry& e : entries_)
      if (e.doc.lock() == d) rewatch(e.path);
    d->CheckDiskFile();
  }
  drop_unused();
}
