// Headless driver of the editor logic: prints what the highlighter, the
// code explorer and the include lookup make of a JAL file.

#include "logic/explorer_scan.h"
#include "logic/include_resolution.h"
#include "logic/jal_tokenizer.h"
#include "logic/line_utils.h"
#include "logic/program_folder.h"
#include "logic/program_version.h"
#include "logic/text_file.h"

#include "base/command_line.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>

namespace {

constexpr int exit_usage = 2;

void out(const QString& s) {
  const QByteArray b = s.toUtf8();
  std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void fail(const QString& s) {
  const QByteArray b = (QStringLiteral("quillbay-probe: ") + s + QLatin1Char('\n')).toUtf8();
  std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

QStringList file_lines(const QString& path) { return split_lines(read_text_file(path).text); }

int cmd_tokens(const QStringList& args) {
  TSynJALSyn h;
  LoadHighlighterFiles(h);
  const QStringList lines = file_lines(args.at(0));
  TRangeState range = rsNormal;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    const TJALLineTokens t = h.tokenize_line(line, range);
    range = t.range;
    for (const TJALToken& tok : t.tokens) {
      if (tok.kind == tkNull) continue;
      QString text = line.mid(tok.start, tok.length);
      text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
      out(QStringLiteral("%1:%2 %3 %4\n").arg(i + 1).arg(tok.start).arg(int(tok.kind)).arg(text));
    }
  }
  return 0;
}

int cmd_explorer(const QStringList& args) {
  const TExplorerTree tree = scan_explorer(file_lines(args.at(0)));
  for (int r = 0; r < erCount; ++r) {
    out(explorer_root_names()[r] + QLatin1Char('\n'));
    for (const QString& entry : tree.groups[r]) out(QStringLiteral("  ") + entry + QLatin1Char('\n'));
  }
  return 0;
}

// The closure the project backup takes: one line per file, and each name
// found nowhere on a line of its own. Without --lib the settings' library
// folders are searched.
int cmd_includes(const QStringList& args) {
  QStringList libraries;
  bool own_libraries = false;
  for (int i = 1; i < args.size(); ++i) {
    if (args.at(i) != QLatin1String("--lib") || i + 1 == args.size())
      throw std::runtime_error("expected --lib DIR, not \"" + args.at(i).toStdString() + "\"");
    libraries << GetLibraryPaths(args.at(++i));
    own_libraries = true;
  }
  if (!own_libraries) libraries = library_paths_of(settings_file_path());
  if (!QFileInfo(args.at(0)).isFile()) throw std::runtime_error("cannot read \"" + args.at(0).toStdString() + "\"");
  for (const QString& entry : CollectIncludeClosure(QFileInfo(args.at(0)).absoluteFilePath(), libraries))
    out(entry + QLatin1Char('\n'));
  return 0;
}

struct Tcommand {
  const char* name;
  const char* arguments;
  int argument_count;  // the least; more only where the arguments say "..."
  std::function<int(const QStringList&)> run;
};

const Tcommand commands[] = {
    {"tokens", "FILE", 1, cmd_tokens},
    {"explorer", "FILE", 1, cmd_explorer},
    {"includes", "MAIN.jal [--lib DIR]...", 1, cmd_includes},
};

QString usage_text() {
  QString text;
  for (const Tcommand& c : commands)
    text += QStringLiteral("%1 quillbay-probe %2 %3\n")
                .arg(text.isEmpty() ? QStringLiteral("usage:") : QStringLiteral("      "), QLatin1String(c.name),
                     QLatin1String(c.arguments));
  return text + QStringLiteral(
                    "       quillbay-probe --help | --version\n"
                    "Prints what the editor's highlighter and code explorer make of a JAL file,\n"
                    "or the include files a project backup takes with it.");
}

void usage() { fail(usage_text()); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> raw(argv + 1, argv + argc);
  const base::Tprogram_info program{"quillbay-probe", quillbay_version, usage_text().toStdString() + "\n"};
  if (auto answered = base::answer_standard_options(raw, program, std::cout, std::cerr, {"--lib"})) return *answered;
  QCoreApplication app(argc, argv);
  // The probe stands in for the editor: it reads the editor's data files.
  set_program_name(QStringLiteral("Quillbay"));
  QStringList args = app.arguments();
  args.removeFirst();
  if (args.isEmpty()) {
    usage();
    return exit_usage;
  }
  const QString name = args.takeFirst();
  for (const Tcommand& c : commands) {
    if (name != QLatin1String(c.name)) continue;
    const bool more = QLatin1String(c.arguments).endsWith(QLatin1String("..."));
    if (args.size() < c.argument_count || (!more && args.size() != c.argument_count)) {
      usage();
      return exit_usage;
    }
    try {
      return c.run(args);
    } catch (const std::exception& e) {
      fail(QString::fromUtf8(e.what()));
      return exit_usage;
    }
  }
  fail(QStringLiteral("unknown command \"%1\"").arg(name));
  usage();
  return exit_usage;
}
