#include "disk_file.h"

#include <QFile>

#include <sys/stat.h>

TFileStamp file_stamp(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  TFileStamp s;
  s.exists = true;
  s.device = quint64(st.st_dev);
  s.inode = quint64(st.st_ino);
  s.size = qint64(st.st_size);
  s.modified_ns = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.changed_ns = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

TFileStamp unknown_file_stamp() {
  TFileStamp s;
  s.exists = true;
  s.size = -1;
  return s;
}

bool same_file_bytes(const QByteArray& read, bool bom, const QByteArray& body) {
  if (!bom) return read == body;
  static const QByteArray mark = "\xEF\xBB\xBF";
  return read.size() == body.size() + mark.size() && read.startsWith(mark) &&
         QByteArrayView(read).sliced(mark.size()) == QByteArrayView(body);
}

QString disk_reloaded_text(const QString& file_title) {
  return QStringLiteral("\"%1\" was changed by another program and has been reloaded.").arg(file_title);
}

QString disk_gone_text(const QString& file_title) {
  return QStringLiteral("\"%1\" was deleted or moved by another program; Save writes it again.").arg(file_title);
}

QString disk_unreadable_text(const QString& file_title, const QString& problem) {
  return QStringLiteral("\"%1\" was changed by another program and cannot be reloaded: %2").arg(file_title, problem);
}

QString disk_change_question(const QString& file_title) {
  return QStringLiteral(
             "\"%1\" was changed by another program since Quillbay read or saved it.\n\n"
             "Overwrite it with the text as it is here, reload it (your changes here are lost), or save the "
             "text under another name?")
      .arg(file_title);
}
