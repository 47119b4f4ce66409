#pragma once
// The compile run without windows: the compiler's settings in the section
// "Compiler", its switches, the command that runs it, the old hex file's
// backup and the filter that turns its log into result lines.
//
// The compiler is started with an argument vector, never through a shell:
// each library list, file name and switch is one argument.

#include "base/ini.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace keys {
inline const QString Compiler = QStringLiteral("Compiler");
inline const QString feJALExe_Text = QStringLiteral("feJALExe_Text");
inline const QString deLibPath_Text = QStringLiteral("deLibPath_Text");
inline const QString eJALExeParam_Text = QStringLiteral("eJALExeParam_Text");
inline const QString cbAutoSrcFolder_Checked = QStringLiteral("cbAutoSrcFolder_Checked");
inline const QString cbShowLog_Checked = QStringLiteral("cbShowLog_Checked");
inline const QString feProgrammer_Text = QStringLiteral("feProgrammer_Text");
inline const QString eParams_Text = QStringLiteral("eParams_Text");
inline const QString cbPromptProgram_Checked = QStringLiteral("cbPromptProgram_Checked");
}  // namespace keys

// One compiler switch: the check box, its key and the switch text (with its
// trailing blank, as the switch text is built).
struct TCompilerSwitch {
  const char* control;
  const char* key;
  const char* text;
  const char* caption;
};
// In the order the switch text is built.
const std::array<TCompilerSwitch, 13>& compiler_switches();

// True only for the exact text "TRUE".
bool exact_true(const base::Tini_document& ini, const QString& key);

// The program folder cut before its first "/Quillbay" (any case); the whole
// folder when it has none.
QString installation_root(const QString& program_folder);
QString default_compiler(const QString& program_folder);        // root + "/Compiler/jalv2"
QString default_library_folder(const QString& program_folder);  // root + "/Libraries"

// The switch text: each ticked switch followed by one blank.
QString BuildCompilerSwitches(const base::Tini_document& ini);

struct TCompilerSettings {
  QString compiler;       // quotes removed; default when missing or empty
  QString library_paths;  // quotes removed; default when missing or empty
  QString extra_params;
  bool compiler_defaulted = false;
  bool library_defaulted = false;
};
TCompilerSettings read_compiler_settings(const base::Tini_document& ini, const QString& program_folder);

struct TCompileCommand {
  QString program;
  QStringList arguments;
  QString working_folder;
  QString log_file;
};

// The command for main file M, or nullopt when M or the compiler does not
// exist. Without extra parameters: -s <library folders> <switches> <M>; with
// them: <extra parameters, split like a command line> <M>.
std::optional<TCompileCommand> compile_command(const base::Tini_document& ini, const QString& program_folder,
                                               const QString& main_file, const QString& log_file);

// The settings that the compile writes back: the defaults it fell back to
// when that file or folder exists. Answers whether it wrote any.
bool write_back_defaults(base::Tini_document& ini, const TCompilerSettings& s);

// Main file M with the extension ".hex".
QString hex_file_of(const QString& main_file);
// The old hex file becomes H + ".bak" when no such backup exists yet, else it
// is deleted; errors are ignored.
void backup_old_hex(const QString& hex_file);

// The compiler's log filtered into result lines. Every line that names a
// source line ("<file>.jal:<number>:") is a message and stays, whatever its
// text holds.
QStringList ParseCompilerLog(const QStringList& log_lines);
// The same lines, each with the source file that its message names, as the
// compiler wrote it (empty for the other lines).
struct TCompileResult {
  QString text;
  QString source;
};
QList<TCompileResult> compile_results(const QStringList& log_lines);

// Why no compile could start for an existing main file: for a compiler left
// at its default, to choose the compiler and the libraries; else that the
// compiler set in the options was not found, naming it and where to set it.
QString compiler_missing_message(const TCompilerSettings& s);

// What a result line names: the file and the line number, when it names one.
struct TResultTarget {
  QString file;
  int line = 0;
};
std::optional<TResultTarget> result_target(const QString& result_line);
// The result line the jump takes: the one at the caret, else the first that
// holds "Line "; its index, -1 for none.
int result_index_to_jump(const QStringList& lines, int caret_line);
QString result_line_to_jump(const QStringList& lines, int caret_line);
