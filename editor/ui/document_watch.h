#pragma once
// Watches the files of the open documents for other programs: one watcher
// for all of them, on each file, and on the folder of a file that is not
// there (deleted, or not written yet). A change, a replace by rename or a
// delete, the program coming to the front and a document getting the focus
// each lead to a check of that document's file (TEditor::CheckDiskFile) once
// things are quiet: quick changes in a row give one check, and none runs
// under a modal window.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class TEditor;

class TDocumentWatch : public QObject {
  Q_OBJECT
public:
  static TDocumentWatch& instance();
  // The document's file is path from now on (empty: it has none).
  void watch(const std::shared_ptr<TEditor>& doc, const QString& path);
  // At the document's end; nothing when there is no watch yet.
  static void forget(const TEditor* doc);
  // A check of the document's file soon.
  void check_soon(const std::shared_ptr<TEditor>& doc);

private:
  explicit TDocumentWatch(QObject* parent);
  void file_changed(const QString& path);
  void folder_changed(const QString& folder);
  void run_checks();
  // The file watched while it is there, else its folder.
  void rewatch(const QString& path);
  // Watches no file or folder that no document needs.
  void drop_unused();

  struct Tentry {
    std::weak_ptr<TEditor> doc;
    QString path;
  };
  QFileSystemWatcher files_;
  QTimer timer_;
  std::vector<Tentry> entries_;
  std::vector<std::weak_ptr<TEditor>> due_;
};
