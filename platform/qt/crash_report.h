#pragma once
// The crash report: a fatal signal or an exception that nothing caught
// writes "bugreport.txt" (what happened and the call stack), then the
// program ends as it would have without the report.

#include <QString>

namespace pqt {

// `path`: the report file; `program`: the name written at its top.
void install_crash_report(const QString& path, const QString& program);

// A fault the program caught and went on after (a run it ended): the text
// goes to stderr and, once the report is installed, into its file in place
// of an older report.
void report_caught_fault(const QString& text);

}  // namespace pqt
