/*
 * Keeps strings, integers and booleans as text under a section and key of an ini file. The free
 * functions work on a document that is already loaded, and the TFormStorage methods wrap them: a
 * read loads the file afresh, a write runs as one change inside update. No values are cached in
 * between, so code that handles many of them does better to load once, or to put its writes into a
 * single update, and call the free functions there.
 */
#include "form_storage.h"

#include "base/numbers.h"

#include <QFile>

namespace {

std::string s8(const QString& s) { return s.toStdString(); }

}  // namespace

QString form_bool_text(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// Accepts more than form_bool_text writes, in either case and with blanks around it. Other text,
// such as "1" or an empty value, gives def.
bool form_bool_value(const QString& text, bool def) {
  const QString t = text.trimmed();
  for (const char* yes : {"TRUE", "YES", "Y"})
    if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return true;
  for (const char* no : {"FALSE", "NO", "N"})
    if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
  return def;
}

QString TFormStorage::PropertyKey(const QString& control, const QString& property) {
  return control + QLatin1Char('_') + property;
}

QString TFormStorage::section_of(const QString& path) {
  // Sections are stored without trailing backslashes, so "Main\" and "Main" reach the same one;
  // the reads, writes and deletes here go through this.
  QString s = path;
  while (s.endsWith(QLatin1Char('\\'))) s.chop(1);
  return s;
}

QString TFormStorage::SubSection(const QString& path, const QString& object) {
  // Trimming first avoids a doubled separator: "Main\" and "Grid" give "Main\Grid".
  return section_of(path) + QLatin1Char('\\') + object;
}

QString read_form_string(const base::Tini_document& d, const QString& path, const QString& key, const QString& def) {
  const std::string sec = s8(TFormStorage::section_of(path));
  // Asking for existence first keeps a key with an empty value apart from a missing one: the
  // former reads as empty text, not as def.
  if (!d.value_exists(sec, s8(key))) return def;
  return QString::fromStdString(d.read_string(sec, s8(key), ""));
}

int read_form_integer(const base::Tini_document& d, const QString& path, const QString& key, int def) {
  const std::string sec = s8(TFormStorage::section_of(path));
  if (!d.value_exists(sec, s8(key))) return def;
  // def serves twice, for a missing key and as the fallback handed to the number parser.
  return base::str_to_int32_def(d.read_string(sec, s8(key), ""), def);
}

bool read_form_bool(const base::Tini_document& d, const QString& path, const QString& key, bool def) {
  const std::string sec = s8(TFormStorage::section_of(path));
  if (!d.value_exists(sec, s8(key))) return def;
  return form_bool_value(QString::fromStdString(d.read_string(sec, s8(key), "")), def);
}

void write_form_string(base::Tini_document& d, const QString& path, const QString& key, const QString& value) {
  d.write_string(s8(TFormStorage::section_of(path)), s8(key), s8(value));
}

void write_form_integer(base::Tini_document& d, const QString& path, const QString& key, int value) {
  write_form_string(d, path, key, QString::number(value));
}

void write_form_bool(base::Tini_document& d, const QString& path, const QString& key, bool value) {
  write_form_string(d, path, key, form_bool_text(value));
}

TFormStorage::TFormStorage(const QString& ini_path)
    : path_(ini_path), file_(QFile::encodeName(ini_path).toStdString()) {}

base::Tini_document TFormStorage::load() const { return file_.load(); }

// The change gets the document to edit in place; several writes in one callback make a single
// update of the file.
void TFormStorage::update(const std::function<void(base::Tini_document&)>& change) const { file_.update(change); }

bool TFormStorage::ValueExists(const QString& path, const QString& key) const {
  return load().value_exists(s8(section_of(path)), s8(key));
}

QString TFormStorage::ReadString(const QString& path, const QString& key, const QString& def) const {
  return read_form_string(load(), path, key, def);
}

int TFormStorage::ReadInteger(const QString& path, const QString& key, int def) const {
  return read_form_integer(load(), path, key, def);
}

bool TFormStorage::ReadBoolean(const QString& path, const QString& key, bool def) const {
  return read_form_bool(load(), path, key, def);
}

bool TFormStorage::ReadExactTrue(const QString& path, const QString& key) const {
  // Stricter than ReadBoolean: the comparison is case-sensitive and untrimmed, so "true" and "YES"
  // give false here, as does a missing key.
  return ReadString(path, key, QString()) == QLatin1String("TRUE");
}

void TFormStorage::WriteString(const QString& path, const QString& key, const QString& value) const {
  update([&](base::Tini_document& d) { write_form_string(d, path, key, value); });
}

void TFormStorage::WriteInteger(const QString& path, const QString& key, int value) const {
  update([&](base::Tini_document& d) { write_form_integer(d, path, key, value); });
}

void TFormStorage::WriteBoolean(const QString& path, const QString& key, bool value) const {
  update([&](base::Tini_document& d) { write_form_bool(d, path, key, value); });
}

void TFormStorage::DeleteValue(const QString& path, const QString& key) const {
  update([&](base::Tini_document& d) { d.delete_key(s8(section_of(path)), s8(key)); });
}
