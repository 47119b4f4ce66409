#pragma once
// The recent-files list: newest first, at most 8 existing files, no two equal
// without regard to case. Kept as "MRUFile1".."MRUFile8" in "frmSecMain".

#include <QString>
#include <QStringList>

namespace base {
class Tini_document;
}

class TRecentFiles {
public:
  static constexpr int max_count = 8;

  // Nothing when the file does not exist; otherwise any entry equal without
  // regard to case goes, N goes to the front and the list is cut to 8.
  void AddRecentFile(const QString& file_name);
  void RemoveRecentFile(const QString& file_name);
  int RecentFileCount() const { return int(files_.size()); }
  // Empty outside 0 .. count-1.
  QString RecentFile(int index) const;
  const QStringList& files() const { return files_; }
  void clear() { files_.clear(); }

  // Adds the stored files from key 8 down to key 1 through AddRecentFile, so
  // key 1 ends first and files that no longer exist are dropped.
  void load(const base::Tini_document& ini);
  // Writes keys 1 to 8, an empty value for each missing entry.
  void save(base::Tini_document& ini) const;

  static QString key(int number);  // "MRUFile%d"
  static QString section() { return QStringLiteral("frmSecMain"); }

  // The file name a menu item stands for: its caption with every "&" removed.
  static QString file_of_caption(const QString& caption);

private:
  QStringList files_;
};
