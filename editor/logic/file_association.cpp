/*
 * Makes a program the user's default for a file extension, undoes that, and looks up the current
 * default, all through text files in the XDG data and config folders. The edits of mimeapps.list
 * are worked out on a string by default_of and with_default, and the result then replaces the
 * whole file. The default that was displaced is stored in the program's own desktop entry, so both
 * registering and removing must read that entry before they overwrite or delete it.
 * desktop_exec_value and program_of_exec_value are a pair: apply_shell_registrations compares a
 * path that went through both, so a change to one needs the matching change in the other.
 */
#include "file_association.h"

#include "base/ini.h"
#include "line_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const QString default_apps = QStringLiteral("[Default Applications]");
// Kept in our own desktop entry: the default the association replaced, given back on removal.
const QString previous_default_key = QStringLiteral("X-Quillbay-Previous-Default");

// Creates the target's folders first, since a user's data folder may not have them yet. The
// writer's own exception type is turned into std::runtime_error, which RegisterAppPath catches as
// std::exception.
void write_atomic(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  try {
    base::write_file_atomic(QFile::encodeName(file).toStdString(),
                            std::string_view(bytes.constData(), size_t(bytes.size())));
  } catch (const base::Twrite_error& e) {
    throw std::runtime_error("Unable to write " + file.toStdString() + ": " + e.reason);
  }
}

// A file that cannot be opened reads as empty text, so the lookups below treat a missing list or
// entry as one without values.
QString read_all(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// A file that is already gone is no error, so a removal that stopped halfway can be run again.
void remove_file(const QString& file) {
  if (QFileInfo::exists(file) && !QFile::remove(file))
    throw std::runtime_error("Unable to remove " + file.toStdString());
}

QString xml_escaped(const QString& s) { return s.toHtmlEscaped(); }

// Desktop entry string values: backslash, line breaks and tabs escaped.
QString entry_escaped(const QString& s) {
  // One pass over the input, so the backslash that starts an escape is not itself escaped again.
  QString out;
  for (QChar c : s) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else out += c;
  }
  return out;
}

QString entry_unescaped(const QString& s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept. An escape not listed below
    // yields the character after the backslash, which is also how a doubled backslash becomes one.
    if (s.at(i) != QLatin1Char('\\') || i + 1 == s.size()) {
      out += s.at(i);
      continue;
    }
    const QChar n = s.at(++i);
    out += n == QLatin1Char('n')   ? QChar('\n')
           : n == QLatin1Char('t') ? QChar('\t')
           : n == QLatin1Char('r') ? QChar('\r')
           : n == QLatin1Char('s') ? QChar(' ')
                                   : n;
  }
  return out;
}

// Value of Key in [Desktop Entry]; keys of desktop entries keep their case.
QString desktop_value(const QString& text, const QString& key) {
  bool in_entry = false;
  for (const QString& line : split_lines(text)) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
      in_entry = t == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!in_entry) continue;
    // The first "=" splits the line, so a value may contain further ones; eq > 0 skips lines with
    // an empty key.
    const int eq = int(t.indexOf(QLatin1Char('=')));
    if (eq > 0 && t.left(eq).trimmed() == key) return t.mid(eq + 1).trimmed();
  }
  return {};
}

// mimeapps.list edited line by line, so that nothing else in it changes.
QString default_of(const QString& list, const QString& mime) {
  bool in_section = false;
  for (const QString& line : split_lines(list)) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
      in_section = t == default_apps;
      continue;
    }
    const int eq = int(t.indexOf(QLatin1Char('=')));
    if (in_section && eq > 0 && t.left(eq).trimmed() == mime) return t.mid(eq + 1).trimmed();
  }
  return {};
}

// The list with the default of mime set to value (the text after "="), or
// removed for an empty value; a section left without entries goes too.
QString with_default(const QString& list, const QString& mime, const QString& value) {
  // Works on the lines from the section header at index section up to, but not including, end. For
  // example, "[Default Applications]" followed by "text/x-jal=a.desktop;" and an empty value gives
  // section 0 and end 2; the entry goes, end drops to 1, no entry is left, the header goes too,
  // and the result is empty text.
  QStringList lines = list.isEmpty() ? QStringList() : split_lines(list);
  // An empty last item stands for the text's closing line break, which the return statement adds
  // again.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int section = -1, end = int(lines.size());
  for (int i = 0; i < lines.size(); ++i) {
    const QString t = lines[i].trimmed();
    if (!t.startsWith(QLatin1Char('['))) continue;
    // The next header of whatever name closes the section; without one, end stays at the number of
    // lines.
    if (section >= 0) {
      end = i;
      break;
    }
    if (t == default_apps) section = i;
  }
  const QString entry = value.isEmpty() ? QString() : mime + QLatin1Char('=') + value;
  if (section < 0) {
    // Nothing to remove: the text goes back unchanged, without the line breaks being rebuilt.
    if (entry.isEmpty()) return list;
    lines << default_apps << entry;
  } else {
    bool done = false;
    for (int i = section + 1; i < end; ++i) {
      const QString t = lines[i].trimmed();
      const int eq = int(t.indexOf(QLatin1Char('=')));
      if (eq > 0 && t.left(eq).trimmed() == mime) {
        if (entry.isEmpty()) {
          lines.removeAt(i);
          // Keeps end on the section's boundary after the removal; otherwise the check for an
          // empty section would look at the next section's header.
          --end;
        } else {
          lines[i] = entry;
        }
        done = true;
        break;
      }
    }
    // A new entry goes directly under the header, which keeps it inside the section whatever blank
    // lines follow.
    if (!done && !entry.isEmpty()) lines.insert(section + 1, entry);
    bool empty = true;
    for (int i = section + 1; i < end && empty; ++i) {
      const QString t = lines[i].trimmed();
      empty = t.isEmpty() || t.startsWith(QLatin1Char('#'));
    }
    if (empty) {
      // The header and the blank lines after it; a blank line before it was the gap to the last section.
      lines.erase(lines.begin() + section, lines.begin() + end);
      if (section > 0 && section == lines.size() && lines[section - 1].trimmed().isEmpty()) lines.removeAt(section - 1);
    }
  }
  if (lines.isEmpty()) return {};
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString mimeapps_file() { return xdg_config_home() + QStringLiteral("/mimeapps.list"); }
QString applications_folder() { return xdg_data_home() + QStringLiteral("/applications"); }
QString mime_folder() { return xdg_data_home() + QStringLiteral("/mime"); }

// Blocks the caller while the tools run one after the other. Each gets 10 seconds and, once
// killed, one more second to end before its QProcess is destroyed, so the worst case is about 22
// seconds. A tool that is not installed is skipped.
void notify_desktop() {
  // The desktop reads the new entries once its caches are rebuilt.
  const auto run = [](const QString& tool, const QString& folder) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) return;
    QProcess p;
    p.start(path, {folder});
    if (!p.waitForFinished(10000)) p.kill();
    p.waitForFinished(1000);
  };
  // The folder may not exist when a removal is the first thing that ever happens here.
  QDir().mkpath(mime_folder());
  run(QStringLiteral("update-mime-database"), mime_folder());
  run(QStringLiteral("update-desktop-database"), applications_folder());
}

}  // namespace

QString xdg_data_home() {
  const QString v = qEnvironmentVariable("XDG_DATA_HOME");
  // An unset or empty variable is not an absolute path, so it falls back to the home folder just
  // as a relative one does.
  return QDir::isAbsolutePath(v) ? v : QDir::homePath() + QStringLiteral("/.local/share");
}

QString xdg_config_home() {
  const QString v = qEnvironmentVariable("XDG_CONFIG_HOME");
  return QDir::isAbsolutePath(v) ? v : QDir::homePath() + QStringLiteral("/.config");
}

QString mime_type_of_extension(const QString& extension) {
  QString e = extension;
  // ".JAL" and "jal" both give "text/x-jal". Registering and removing are called with the dot and
  // the lookup without it, so they meet on the same type only through this.
  if (e.startsWith(QLatin1Char('.'))) e.remove(0, 1);
  return QStringLiteral("text/x-") + e.toLower();
}

QString desktop_exec_value(const QString& program_path, const QString& field_code) {
  // Quoted only when the path holds a reserved character, as the desktop
  // entry rules ask: a quoted program is refused by xdg-open.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  // Two layers of escaping, applied in this order: first the quoting of the argument, then the
  // string escaping of the whole value. The path /a$b needs quotes and becomes "/a\$b", and
  // entry_escaped then doubles the backslash, giving "/a\\$b" %f. A percent sign is doubled with
  // or without quotes, so that it is not taken for a field code.
  bool needs_quotes = false;
  for (QChar c : program_path) needs_quotes = needs_quotes || reserved.contains(c);
  QString arg;
  for (QChar c : program_path) {
    if (needs_quotes &&
        (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
      arg += QLatin1Char('\\');
    arg += c;
    if (c == QLatin1Char('%')) arg += QLatin1Char('%');
  }
  QString exec = needs_quotes ? QLatin1Char('"') + arg + QLatin1Char('"') : arg;
  if (!field_code.isEmpty()) exec += QLatin1Char(' ') + field_code;
  return entry_escaped(exec);
}

QString program_of_exec_value(const QString& exec) {
  // Undoes the layers in reverse: "/a\\$b" %f is first unescaped to "/a\$b" %f, then the quoted
  // branch drops the backslash and yields /a$b. The first blank outside quotes ends the program.
  const QString e = entry_unescaped(exec).trimmed();
  QString out;
  bool quoted = false;
  for (int i = 0; i < e.size(); ++i) {
    const QChar c = e.at(i);
    if (quoted) {
      if (c == QLatin1Char('\\') && i + 1 < e.size()) out += e.at(++i);
      else if (c == QLatin1Char('"')) quoted = false;
      else if (c == QLatin1Char('%') && i + 1 < e.size() && e.at(i + 1) == QLatin1Char('%')) out += e.at(++i);
      else out += c;
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c.isSpace()) {
      break;
    } else if (c == QLatin1Char('%')) {
      // Outside quotes, "%%" is a literal percent sign, while a single one begins a field code and
      // ends the program's name.
      if (i + 1 < e.size() && e.at(i + 1) == QLatin1Char('%')) out += e.at(++i);
      else break;
    } else {
      out += c;
    }
  }
  return out;
}

void RegisterFileAssociation(const QString& extension, const QString& class_name, const QString& description,
                             bool notify, int /*icon_index*/, const QString& program_path) {
  QString ext = extension;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  // The type's name is in lower case, while the glob below keeps the extension's case as given.
  const QString mime = mime_type_of_extension(ext);
  // The arg call with several arguments fills the places in one pass, so a "%1" inside a
  // description is not replaced in turn.
  const QString package = QStringLiteral(
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                              "  <mime-type type=\"%1\">\n"
                              "    <comment>%2</comment>\n"
                              "    <sub-class-of type=\"text/plain\"/>\n"
                              "    <glob pattern=\"*.%3\"/>\n"
                              "  </mime-type>\n"
                              "</mime-info>\n")
                              .arg(xml_escaped(mime), xml_escaped(description), xml_escaped(ext));
  write_atomic(mime_folder() + QStringLiteral("/packages/") + class_name + QStringLiteral(".xml"), package.toUtf8());

  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=%1\n"
                            "Comment=%2\n"
                            "Exec=%3\n"
                            "MimeType=%4;\n"
                            "NoDisplay=true\n"
                            "Terminal=false\n")
                            .arg(entry_escaped(QFileInfo(program_path).fileName()), entry_escaped(description),
                                 desktop_exec_value(program_path, QStringLiteral("%f")), mime);
  // Both files are named by class_name alone, so registering a second extension under the same
  // class replaces the first one's package and entry.
  const QString entry_file = applications_folder() + QLatin1Char('/') + class_name + QStringLiteral(".desktop");
  const QString own_id = class_name + QStringLiteral(".desktop");
  const QString list = read_all(mimeapps_file());
  // Say the list holds "other.desktop;" for the type. The first registration saves that text in
  // the entry and puts its own id in the list. A second one finds its own id there and takes
  // "other.desktop;" from the old entry, which therefore has to be read before the write below
  // replaces it. Without this step the program would be saved as its own predecessor.
  QString previous = default_of(list, mime);
  // Registering again keeps what was there before the first time.
  if (previous.section(QLatin1Char(';'), 0, 0).trimmed() == own_id)
    previous = entry_unescaped(desktop_value(read_all(entry_file), previous_default_key));
  write_atomic(entry_file, (entry + (previous.isEmpty() ? QString()
                                                        : previous_default_key + QLatin1Char('=') +
                                                              entry_escaped(previous) + QLatin1Char('\n')))
                               .toUtf8());

  // Written last, so that the default names an entry that is already in place; if an earlier write
  // throws, the list stays as it was.
  write_atomic(mimeapps_file(), with_default(list, mime, own_id + QLatin1Char(';')).toUtf8());
  if (notify) notify_desktop();
}

void RemoveFileAssociation(const QString& extension, const QString& class_name, bool notify) {
  const QString mime = mime_type_of_extension(extension);
  const QString entry_file = applications_folder() + QLatin1Char('/') + class_name + QStringLiteral(".desktop");
  // Must come before the entry is deleted, as the earlier default is kept nowhere else.
  const QString previous = entry_unescaped(desktop_value(read_all(entry_file), previous_default_key));
  remove_file(mime_folder() + QStringLiteral("/packages/") + class_name + QStringLiteral(".xml"));
  remove_file(entry_file);
  const QString list = read_all(mimeapps_file());
  // An empty previous removes the line, otherwise the earlier default takes its place. Whose
  // default the list holds at this point is not checked, so the caller has to decide that first,
  // as apply_shell_registrations does. Without a default for the type the list is not written at
  // all.
  if (!default_of(list, mime).isEmpty()) write_atomic(mimeapps_file(), with_default(list, mime, previous).toUtf8());
  if (notify) notify_desktop();
}

QString AssociatedProgramOf(const QString& extension) {
  const QString id = default_of(read_all(mimeapps_file()), mime_type_of_extension(extension))
                         .section(QLatin1Char(';'), 0, 0)
                         .trimmed();
  // The id is joined to folder names below, so one with a slash, which could lead out of them,
  // counts as no association.
  if (id.isEmpty() || id.contains(QLatin1Char('/'))) return {};
  // The user's own folder is searched before the system ones, so a user's entry hides a system
  // entry with the same id.
  QStringList folders{applications_folder()};
  for (const QString& d : qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts))
    folders << d + QStringLiteral("/applications");
  for (const QString& folder : folders) {
    const QString file = folder + QLatin1Char('/') + id;
    // The first file found decides, even if it has no Exec value and the answer is thus empty.
    if (QFileInfo(file).isFile()) return program_of_exec_value(desktop_value(read_all(file), QStringLiteral("Exec")));
  }
  return {};
}

// The folder of the program plays no part: /opt/a/jaledit and /opt/b/jaledit share the entry
// jaledit.desktop.
QString app_path_entry_file(const QString& program_path) {
  return applications_folder() + QLatin1Char('/') + QFileInfo(program_path).fileName() + QStringLiteral(".desktop");
}

void RegisterAppPath(const QString& program_path) {
  const QFileInfo program(program_path);
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=%1\n"
                            "Exec=%2\n"
                            "Path=%3\n"
                            "Terminal=false\n")
                            .arg(entry_escaped(program.fileName()),
                                 desktop_exec_value(program_path, QStringLiteral("%F")),
                                 entry_escaped(program.absolutePath() + QLatin1Char('/')));
  try {
    write_atomic(app_path_entry_file(program_path), entry.toUtf8());
  } catch (const std::exception&) {
    // A folder the user cannot write: the program just is not listed.
  }
}

// Ignores the result, unlike remove_file, so an entry that is missing or cannot be deleted goes
// unnoticed.
void UnregisterAppPath(const QString& program_path) { QFile::remove(app_path_entry_file(program_path)); }

void apply_shell_registrations(bool associate, bool from_run, const QString& program_path) {
  // The lookup is compared as plain text, so program_path must be spelled as it was at
  // registration; another spelling of the same file leaves the association alone. An exception
  // from either association call leaves the function before the run-box entry is touched.
  if (associate)
    RegisterFileAssociation(QStringLiteral(".jal"), QStringLiteral("JALFile"), QStringLiteral("JAL File"), true, 0,
                            program_path);
  else if (AssociatedProgramOf(QStringLiteral("jal")) == program_path)
    RemoveFileAssociation(QStringLiteral(".jal"), QStringLiteral("JALFile"), true);
  if (from_run) RegisterAppPath(program_path);
  else UnregisterAppPath(program_path);
}
