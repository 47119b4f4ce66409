#include "qt/program_module.h"

#include <QCoreApplication>
#include <QLibrary>

namespace pqt {

QFunctionPointer module_function(const QString& file, const char* symbol, QString* problem) {
  QLibrary module(QCoreApplication::applicationDirPath() + '/' + file);
  const QFunctionPointer f = module.resolve(symbol);
  if (!f && problem) *problem = module.errorString();
  return f;
}

}  // namespace pqt
