#include "include_resolution.h"

#include "form_storage.h"
#include "line_utils.h"
#include "text_file.h"

#include <QFileInfo>
#include <QSet>

namespace {

QString with_slash(const QString& folder) { return folder.endsWith(QLatin1Char('/')) ? folder : folder + "/"; }

QString folder_of(const QString& file) { return with_slash(QFileInfo(file).absolutePath()); }

bool is_file(const QString& path) { return QFileInfo(path).isAbsolute() && QFileInfo(path).isFile(); }

}  // namespace

QStringList GetLibraryPaths(const QString& setting_text) {
  QString text = setting_text;
  text.remove(QLatin1Char('"'));
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!text.contains(QLatin1Char(';'))) return {with_slash(text)};
  QStringList out;
  while (text.contains(QLatin1Char(';'))) {
    const int at = int(text.indexOf(QLatin1Char(';')));
    out << with_slash(text.left(at));
    text = with_slash(text.mid(at + 1));
  }
  if (!text.isEmpty()) out << with_slash(text);
  return out;
}

QStringList library_paths_of(const QString& settings_file) {
  return GetLibraryPaths(
      TFormStorage(settings_file).ReadString(QStringLiteral("Compiler"), QStringLiteral("deLibPath_Text"), {}));
}

QStringList include_name_list(const QString& file) {
  QStringList lines;
  if (QFileInfo(file).isFile()) {
    try {
      lines = split_lines(read_text_file(file).text);
    } catch (const Ttext_file_error&) {
      lines.clear();
    }
  }
  QStringList names;
  for (const QString& raw : lines) {
    QString s = raw.toLower();
    int cut = int(s.indexOf(QLatin1String("--")));
    if (cut >= 0) s.truncate(cut);
    cut = int(s.indexOf(QLatin1Char(';')));
    if (cut >= 0) s.truncate(cut);
    const int at = int(s.indexOf(QLatin1String("include ")));
    if (at < 0) continue;
    s = s.mid(at + 8);
    cut = int(s.indexOf(QLatin1Char(' ')));
    if (cut >= 0) s.truncate(cut);
    names << s;
  }
  SortUniqueStrings(names);
  return names;
}

QString ScanIncludeNames(const QString& file) { return include_name_list(file).join(QLatin1Char(',')); }

int ResolveIncludes(const QString& file, const QStringList& libraries, QStringList& output) {
  const QString here = folder_of(file);
  for (const QString& raw : ScanIncludeNames(file).split(QLatin1Char(','))) {
    const QString name = trim_blanks(raw);
    if (name.isEmpty()) continue;
    QString entry = name;
    if (is_file(here + name + ".jal")) {
      entry = here + name + ".jal";
    } else {
      for (const QString& lib : libraries)
        if (is_file(lib + name + ".jal")) {
          entry = lib + name + ".jal";
          break;
        }
    }
    output << entry;
  }
  return int(output.size());
}

QStringList CollectIncludeClosure(const QString& main_file, const QStringList& libraries) {
  QStringList out;
  ResolveIncludes(main_file, libraries, out);
  QSet<QString> expanded;
  for (int i = 0; i < out.size(); ++i) {
    const QString entry = out[i];
    if (!is_file(entry) || expanded.contains(entry)) continue;
    expanded.insert(entry);
    ResolveIncludes(entry, libraries, out);
  }
  out << main_file;
  SortUniqueStrings(out);
  return out;
}

QString GetFullJALFilename(const QStringList& libraries, const QString& reference_file, const QString& name) {
  QString file = name;
  if (!file.contains(QLatin1Char('.'))) file += QStringLiteral(".jal");
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
  if (file.isEmpty()) return {};
  if (!reference_file.isEmpty()) {
    const QString here = folder_of(reference_file) + file;
    if (QFileInfo(here).isFile()) return here;
  }
  for (const QString& folder : libraries) {
    const QString there = with_slash(folder) + file;
    if (QFileInfo(there).isFile()) return there;
  }
  return {};
}
