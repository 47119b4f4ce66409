#pragma once
// The crash report: a fatal signal or an exception that nothing caught
// writes "bugreport.txt" (what happened and the call stack), then the
// program ends as it would have without the report.

#include <QString>

namespace pqt {

// `path`: the report file; `program`: the name written at its top.
void install_crash_report(const QString& path, const QString& program);

}  // namespace pqt
