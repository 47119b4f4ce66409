#pragma once
// What a document knows of its file on disk: a stamp of the file as the
// document last read or wrote it, so that a change by another program (an
// append, a replace by rename, a delete) is seen before the document writes
// over it; and the texts that tell the user.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct TFileStamp {
  bool exists = false;
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = 0;
  qint64 modified_ns = 0;  // the content's time
  qint64 changed_ns = 0;   // the inode's time: no program sets it back
  bool operator==(const TFileStamp&) const = default;
};

// The file's stamp now, links followed; exists is false when there is none.
TFileStamp file_stamp(const QString& path);
// A stamp that matches no file: the next look reads the file and compares.
TFileStamp unknown_file_stamp();

// Whether bytes read from a file are the body (with a UTF-8 byte-order mark
// in front when bom) that a document read or wrote.
bool same_file_bytes(const QByteArray& read, bool bom, const QByteArray& body);

QString disk_reloaded_text(const QString& file_title);
QString disk_gone_text(const QString& file_title);
QString disk_unreadable_text(const QString& file_title, const QString& problem);
QString disk_change_question(const QString& file_title);
