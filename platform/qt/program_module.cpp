#include "qt/program_module.h"

#include <QCoreApplication>
#include <QLibrary>

#include <map>
#include <utility>

namespace pqt {

QFunctionPointer module_function(const QString& file, const char* symbol, QString* problem) {
  QLibrary module(QCoreApplication::applicationDirPath() + '/' + file);
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  const QFunctionPointer f = module.resolve(symbol);
  if (!f && problem) *problem = module.errorString();
  return f;
}

QFunctionPointer module_function_once(const QString& file, const char* symbol, QString* problem) {
  static std::map<std::pair<QString, QString>, QFunctionPointer> looked_up;
  const auto [at, first] = looked_up.try_emplace({file, QString::fromLatin1(symbol)}, nullptr);
  if (first) at->second = module_function(file, symbol, problem);
  return at->second;
}

}  // namespace pqt
