#include "compile_run.h"

#include "line_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace {

QString read(const base::Tini_document& ini, const QString& key) {
  return QString::fromStdString(ini.read_string(keys::Compiler.toStdString(), key.toStdString(), ""));
}

QString without_quotes(QString s) {
  s.remove(QLatin1Char('"'));
  return s;
}

}  // namespace

const std::array<TCompilerSwitch, 13>& compiler_switches() {
  static const std::array<TCompilerSwitch, 13> table{{
      {"cbTovapic", "cbTovapic_Checked", "-tovapic ", "Use the alternative PIC loader"},
      {"cbdebug", "cbdebug_Checked", "-debug ", "Show Debug Information"},
      {"cbNoStatus", "cbNoStatus_Checked", "-quiet ", "No Status Updates"},
      {"cbShowPcode", "cbShowPcode_Checked", "-pcode ", "Show Pcode in asm file"},
      {"cbNoexprRedn", "cbNoexprRedn_Checked", "-no-expr-reduction ", "No expression reduction"},
      {"cbNoCexprRedn", "cbNoCexprRedn_Checked", "-no-cexpr-reduction ", "No Constant Expression reduction"},
      {"cbNoFuse", "cbNoFuse_Checked", "-nofuse ", "do not put FUSES into the assembly or hex file"},
      {"cbForcelongJump", "cbForcelongJump_Checked", "-long-start ", "Force the first instruction to be a long jump"},
      {"cbConvWarn", "cbConvWarn_Checked", "-Wno-conversion ", "Turn off signed/unsigned conversion warning"},
      {"cbTruncWarn", "cbTruncWarn_Checked", "-Wno-truncate ", "Turn off possible truncation in assignment warning"},
      {"cbNoWarn", "cbNoWarn_Checked", "-Wno-warn ", "Turn off all warnings"},
      {"cbNocodegen", "cbNocodegen_Checked", "-nocodegen ", "Do not generate any assembly code"},
      {"cbWarnOnCompDirective", "cbWarnOnCompDirective_Checked", "-Wdirectives ",
       "Issue a warning when a compiler directive is found"},
  }};
  return table;
}

bool exact_true(const base::Tini_document& ini, const QString& key) { return read(ini, key) == QLatin1String("TRUE"); }

QString installation_root(const QString& program_folder) {
  const int at = int(program_folder.indexOf(QLatin1String("/Quillbay"), 0, Qt::CaseInsensitive));
  return at < 0 ? program_folder : program_folder.left(at);
}

QString default_compiler(const QString& program_folder) {
  return installation_root(program_folder) + QStringLiteral("/Compiler/jalv2");
}

QString default_library_folder(const QString& program_folder) {
  return installation_root(program_folder) + QStringLiteral("/Libraries");
}

QString BuildCompilerSwitches(const base::Tini_document& ini) {
  QString text;
  for (const TCompilerSwitch& s : compiler_switches())
    if (exact_true(ini, QString::fromLatin1(s.key))) text += QLatin1String(s.text);
  return text;
}

TCompilerSettings read_compiler_settings(const base::Tini_document& ini, const QString& program_folder) {
  TCompilerSettings s;
  s.compiler = without_quotes(read(ini, keys::feJALExe_Text));
  if (s.compiler.isEmpty()) {
    s.compiler = default_compiler(program_folder);
    s.compiler_defaulted = true;
  }
  s.library_paths = without_quotes(read(ini, keys::deLibPath_Text));
  if (s.library_paths.isEmpty()) {
    s.library_paths = default_library_folder(program_folder);
    s.library_defaulted = true;
  }
  s.extra_params = read(ini, keys::eJALExeParam_Text);
  return s;
}

bool write_back_defaults(base::Tini_document& ini, const TCompilerSettings& s) {
  const std::string section = keys::Compiler.toStdString();
  bool wrote = false;
  if (s.compiler_defaulted && QFileInfo(s.compiler).isFile()) {
    ini.write_string(section, keys::feJALExe_Text.toStdString(), s.compiler.toStdString());
    wrote = true;
  }
  if (s.library_defaulted && QFileInfo(s.library_paths).isDir()) {
    ini.write_string(section, keys::deLibPath_Text.toStdString(), s.library_paths.toStdString());
    wrote = true;
  }
  return wrote;
}

std::optional<TCompileCommand> compile_command(const base::Tini_document& ini, const QString& program_folder,
                                               const QString& main_file, const QString& log_file) {
  const TCompilerSettings s = read_compiler_settings(ini, program_folder);
  QString libraries = s.library_paths;
  if (exact_true(ini, keys::cbAutoSrcFolder_Checked))
    libraries = QFileInfo(main_file).absolutePath() + QLatin1Char('/') + QLatin1Char(';') + libraries;
  if (!QFileInfo(main_file).isFile() || !QFileInfo(s.compiler).isFile()) return std::nullopt;

  TCompileCommand c;
  c.program = s.compiler;
  c.working_folder = QFileInfo(main_file).absolutePath();
  c.log_file = log_file;
  if (s.extra_params.isEmpty()) {
    c.arguments << QStringLiteral("-s") << libraries;
    // Switches are fixed words: splitting their text at blanks is exact.
    c.arguments << BuildCompilerSwitches(ini).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    c.arguments << QFileInfo(main_file).absoluteFilePath();
  } else {
    // The user's own parameters, split as a command line is (quotes group).
    c.arguments << QProcess::splitCommand(s.extra_params);
    c.arguments << main_file;
  }
  return c;
}

QString hex_file_of(const QString& main_file) {
  const int slash = int(main_file.lastIndexOf(QLatin1Char('/')));
  const int dot = int(main_file.lastIndexOf(QLatin1Char('.')));
  return (dot > slash ? main_file.left(dot) : main_file) + QStringLiteral(".hex");
}

void backup_old_hex(const QString& hex_file) {
  if (hex_file.isEmpty()) return;
  const QString bak = hex_file + QStringLiteral(".bak");
  if (!QFileInfo::exists(bak)) QFile::rename(hex_file, bak);
  if (QFileInfo::exists(hex_file)) QFile::remove(hex_file);
}

namespace {

const char* const noise_words[] = {"including", "generating",    "optimize ",      "p-code",  "...",
                                   "cmd=",      "cmds removed:", "writing result", " tokens", "assemble"};

QString name_part(const QString& path) {
  int at = -1;
  for (QChar sep : {QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('/')})
    at = std::max(at, int(path.lastIndexOf(sep)));
  return path.mid(at + 1);
}

QString message_of(const QString& line) {
  if (line.count(QLatin1Char(':')) < 2) return line;
  const int jal = int(line.indexOf(QLatin1String(".jal:"), 0, Qt::CaseInsensitive));
  const QString file = name_part((jal >= 0 ? line.left(jal) : line) + QStringLiteral(".jal"));
  int number = 0;
  QString text;
  if (jal >= 0) {
    const int from = jal + 5;
    const int end = int(line.indexOf(QLatin1String(": "), from));
    if (end >= 0) number = line.mid(from, end - from).trimmed().toInt();
    const int colon = int(line.indexOf(QLatin1Char(':'), from));
    if (colon < 0) return line;
    text = line.mid(colon + 1);
  } else {
    text = line.mid(line.indexOf(QLatin1Char(':')) + 1);
  }
  const int warning = int(text.indexOf(QLatin1String(" warning:")));
  if (warning >= 0)
    return QStringLiteral("[Warning] (%1) [Line %2] %3").arg(file).arg(number).arg(text.mid(warning + 9));
  return QStringLiteral("[Error] (%1) [Line %2] %3").arg(file).arg(number).arg(text);
}

// A message of the compiler about a source line: "<file>.jal:<number>:".
// Its text is the compiler's own and may hold any of the noise words
// ("value out of range (300:0...255)").
bool names_a_source_line(const QString& line) {
  for (qsizetype at = line.indexOf(QLatin1String(".jal:"), 0, Qt::CaseInsensitive); at >= 0;
       at = line.indexOf(QLatin1String(".jal:"), at + 1, Qt::CaseInsensitive)) {
    qsizetype i = at + 5;
    while (i < line.size() && line[i].isSpace()) ++i;
    const qsizetype digits = i;
    while (i < line.size() && line[i].isDigit()) ++i;
    if (i > digits && i < line.size() && line[i] == QLatin1Char(':')) return true;
  }
  return false;
}

}  // namespace

QList<TCompileResult> compile_results(const QStringList& log_lines) {
  QList<TCompileResult> out;
  for (QString line : log_lines) {
    QString source;
    if (names_a_source_line(line)) {
      source = line.left(line.indexOf(QLatin1String(".jal:"), 0, Qt::CaseInsensitive) + 4);
    } else {
      for (const char* w : noise_words)
        if (line.contains(QLatin1String(w))) {
          line.clear();
          break;
        }
    }
    line = trim_blanks(message_of(line));
    if (!line.isEmpty()) out.push_back({line, trim_blanks(source)});
  }
  return out;
}

QStringList ParseCompilerLog(const QStringList& log_lines) {
  QStringList out;
  for (const TCompileResult& r : compile_results(log_lines)) out << r.text;
  return out;
}

QString compiler_missing_message(const TCompilerSettings& s) {
  if (s.compiler_defaulted) return QStringLiteral("Please ensure path to jal.exe and JAL library path are selected");
  return QStringLiteral(
             "The compiler \"%1\" was not found.\nSet the path of the compiler in Compile > Environment "
             "Options, \"Path to pJAL.exe\" on the page \"General\".")
      .arg(s.compiler);
}

std::optional<TResultTarget> result_target(const QString& result_line) {
  if (!result_line.contains(QLatin1String("Line "))) return std::nullopt;
  TResultTarget t;
  const int tag = int(result_line.indexOf(QLatin1String("[Line ")));
  if (tag >= 0) {
    const int from = tag + 6;
    const int end = int(result_line.indexOf(QLatin1String("] "), from));
    if (end >= 0) t.line = trim_blanks(result_line.mid(from, end - from)).toInt();
  }
  const int open = int(result_line.indexOf(QLatin1Char('(')));
  const int close = open >= 0 ? int(result_line.indexOf(QLatin1Char(')'), open + 1)) : -1;
  if (open >= 0 && close > open) t.file = result_line.mid(open + 1, close - open - 1);
  if (!t.file.contains(QLatin1Char('.'))) t.file += QStringLiteral(".jal");
  return t;
}

int result_index_to_jump(const QStringList& lines, int caret_line) {
  if (caret_line >= 0 && caret_line < lines.size() && !lines[caret_line].isEmpty()) return caret_line;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(QLatin1String("Line "))) return i;
  return -1;
}

QString result_line_to_jump(const QStringList& lines, int caret_line) {
  const int i = result_index_to_jump(lines, caret_line);
  return i < 0 ? QString() : lines[i];
}
