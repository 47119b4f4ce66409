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

// The include names of a file as the compiler reads them: lower-cased.
QStringList include_names(const QString& file) {
  QStringList lines;
  if (QFileInfo(file).isFile()) {
    try {
      lines = split_lines(read_text_file(file).text);
    } catch (const Ttext_file_error&) {
      lines.clear();
    }
  }
  QStringList names;
  for (const QString& line : lines) {
    const QString lowered = line.toLower();
    line_view::Tview<char16_t> name;
    if (line_view::include_name(line_view::of(lowered), name)) names << line_view::text(name);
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

QStringList include_name_list(const QString& file) { return include_names(file); }

QString ScanIncludeNames(const QString& file) { return include_name_list(file).join(QLatin1Char(',')); }

int ResolveIncludes(const QString& file, const QString& compile_folder, const QStringList& libraries,
                    QStringList& output) {
  for (const QString& name : include_names(file)) {
    // The compiler opens the name as it has it, folders and all, in the
    // folder it runs in and then in each library folder (a relative one
    // counts from the folder it runs in).
    const QDir here(compile_folder);
    QString found;
    for (int i = -1; found.isEmpty() && i < int(libraries.size()); ++i) {
      const QString folder = i < 0 ? compile_folder : libraries[i];
      const QString candidate = here.absoluteFilePath(with_slash(folder) + name + QStringLiteral(".jal"));
      if (is_file(candidate)) found = candidate;
    }
    output << (found.isEmpty() ? name : found);
  }
  return int(output.size());
}

int ResolveIncludes(const QString& file, const QStringList& libraries, QStringList& output) {
  return ResolveIncludes(file, folder_of(file), libraries, output);
}

QStringList CollectIncludeClosure(const QString& main_file, const QStringList& libraries) {
  QStringList out;
  // The compile runs in the main file's folder: every include, however deep, is looked for there first.
  const QString compile_folder = folder_of(main_file);
  ResolveIncludes(main_file, compile_folder, libraries, out);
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
    ResolveIncludes(entry, compile_folder, libraries, out);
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
