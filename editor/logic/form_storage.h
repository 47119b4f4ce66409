#pragma once
// The editor's settings storage over the ini class: a stored control property
// is the key control name + "_" + property in the section of its form; a
// nested object is a sub-section joined with a backslash
// ("frmEditorPrefs\SynEditPrev_Gutter"). Booleans are written "TRUE"/"FALSE"
// and read true from "TRUE", "YES" or "Y", false from "FALSE", "NO" or "N"
// (any case); other texts give the default. Every write re-reads the file
// and saves it atomically; a failed write throws std::runtime_error.

#include "base/ini.h"

#include <QString>

#include <functional>

// "TRUE" / "FALSE".
QString form_bool_text(bool value);
// Form storage reading of a Boolean text.
bool form_bool_value(const QString& text, bool def);

class TFormStorage {
public:
  explicit TFormStorage(const QString& ini_path);
  const QString& file_name() const { return path_; }

  // "cbShowLog" + "Checked" -> "cbShowLog_Checked".
  static QString PropertyKey(const QString& control, const QString& property);
  // "frmEditorPrefs" + "SynEditPrev_Gutter" -> "frmEditorPrefs\SynEditPrev_Gutter".
  // A storage path given with a trailing backslash ("frmSecMain\") names the
  // same section as without.
  static QString SubSection(const QString& path, const QString& object);
  static QString section_of(const QString& path);

  bool ValueExists(const QString& path, const QString& key) const;
  QString ReadString(const QString& path, const QString& key, const QString& def) const;
  // Not a number: def.
  int ReadInteger(const QString& path, const QString& key, int def) const;
  bool ReadBoolean(const QString& path, const QString& key, bool def) const;
  // True only for the exact text "TRUE", as code that reads the settings file
  // itself tests it.
  bool ReadExactTrue(const QString& path, const QString& key) const;

  void WriteString(const QString& path, const QString& key, const QString& value) const;
  void WriteInteger(const QString& path, const QString& key, int value) const;
  void WriteBoolean(const QString& path, const QString& key, bool value) const;
  void DeleteValue(const QString& path, const QString& key) const;

  // Snapshot and batch change of the whole file (one read, one save).
  base::Tini_document load() const;
  void update(const std::function<void(base::Tini_document&)>& change) const;

private:
  QString path_;
  base::Tini_file file_;
};

// The same rules on a document in memory (batches, tests).
QString read_form_string(const base::Tini_document& d, const QString& path, const QString& key, const QString& def);
int read_form_integer(const base::Tini_document& d, const QString& path, const QString& key, int def);
bool read_form_bool(const base::Tini_document& d, const QString& path, const QString& key, bool def);
void write_form_string(base::Tini_document& d, const QString& path, const QString& key, const QString& value);
void write_form_integer(base::Tini_document& d, const QString& path, const QString& key, int value);
void write_form_bool(base::Tini_document& d, const QString& path, const QString& key, bool value);
