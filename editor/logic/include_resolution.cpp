#include "include_resolution.h"

#include "form_storage.h"
#include "line_utils.h"
#include "text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString with_slash(const QString& folder) { return folder.endsWith(QLatin1Char('/')) ? folder : folder + "/"; }

QString folder_of(const QString& file) { return with_slash(QFileInfo(file).absolutePath()); }

bool is_file(const QString& path) { return QFileInfo(path).isAbsolute() && QFileInfo(path).isFile(); }

// The include lines' names with their letter case kept: JAL names ignore case,
// the file system does not, so the lookup tries the name as written first.
QStringList names_as_written(const QString& file) {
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
    QString s = raw;
    int cut = int(s.indexOf(QLatin1String("--")));
    if (cut >= 0) s.truncate(cut);
    cut = int(s.indexOf(QLatin1Char(';')));
    if (cut >= 0) s.truncate(cut);
    const int at = int(s.indexOf(QLatin1String("include "), 0, Qt::CaseInsensitive));
    if (at < 0) continue;
    s = s.mid(at + 8);
    cut = int(s.indexOf(QLatin1Char(' ')));
    if (cut >= 0) s.truncate(cut);
    names << s;
  }
  SortUniqueStrings(names);
  return names;
}

}  // namespace

QString find_in_folder(const QString& folder, const QString& name) {
  if (name.isEmpty()) return {};
  const QString exact = with_slash(folder) + name;
  if (QFileInfo(exact).isFile()) return exact;
  // Only the last part is matched without case; folders in the name stay as written.
  const QFileInfo wanted(exact);
  const QString file_name = wanted.fileName();
  const QDir dir(wanted.path());
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (entry.compare(file_name, Qt::CaseInsensitive) == 0) return with_slash(wanted.path()) + entry;
  return {};
}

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
  QStringList names = names_as_written(file);
  for (QString& n : names) n = n.toLower();
  return names;
}

QString ScanIncludeNames(const QString& file) { return include_name_list(file).join(QLatin1Char(',')); }

namespace {

// The include's file in the including file's folder, else in the first library folder that has it.
QString resolve_include(const QString& here, const QStringList& libraries, const QString& name) {
  QString found = find_in_folder(here, name + ".jal");
  for (int i = 0; found.isEmpty() && i < libraries.size(); ++i) found = find_in_folder(libraries[i], name + ".jal");
  return found.isEmpty() || !QFileInfo(found).isAbsolute() ? QString() : found;
}

}  // namespace

int ResolveIncludes(const QString& file, const QStringList& libraries, QStringList& output) {
  const QString here = folder_of(file);
  for (const QString& raw : names_as_written(file)) {
    const QString name = trim_blanks(raw);
    if (name.isEmpty()) continue;
    const QString found = resolve_include(here, libraries, name);
    output << (found.isEmpty() ? name.toLower() : found);
  }
  return int(output.size());
}

QStringList CollectIncludeClosure(const QString& main_file, const QStringList& libraries) {
  QStringList out;
  ResolveIncludes(main_file, libraries, out);
  // Files are told apart by their real path, so a link back into a folder
  // (loop -> .) meets a file already taken instead of a new name for it.
  const auto real = [](const QString& f) {
    const QString c = QFileInfo(f).canonicalFilePath();
    return c.isEmpty() ? f : c;
  };
  QSet<QString> taken{real(main_file)};
  QStringList files;
  for (int i = 0; i < out.size(); ++i) {
    const QString entry = out[i];
    if (!is_file(entry)) {
      files << entry;
      continue;
    }
    if (taken.contains(real(entry))) continue;
    taken.insert(real(entry));
    files << entry;
    ResolveIncludes(entry, libraries, out);
  }
  files << main_file;
  SortUniqueStrings(files);
  return files;
}

QStringList unresolved_includes(const QStringList& closure) {
  QStringList names;
  for (const QString& entry : closure)
    if (!is_file(entry)) names << entry;
  return names;
}

QString GetFullJALFilename(const QStringList& libraries, const QString& reference_file, const QString& name) {
  QString file = name;
  if (!file.contains(QLatin1Char('.'))) file += QStringLiteral(".jal");
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
  if (file.isEmpty()) return {};
  if (!reference_file.isEmpty())
    if (const QString here = find_in_folder(folder_of(reference_file), file); !here.isEmpty()) return here;
  for (const QString& folder : libraries)
    if (const QString there = find_in_folder(folder, file); !there.isEmpty()) return there;
  return {};
}
