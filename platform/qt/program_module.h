#pragma once
// Parts of a program that need a big library of their own (the calculator's
// parser, a printer, the serial ports, the link's sockets) can live in
// modules beside the program, loaded when first used, so that a start loads
// only what its first window needs. A module is built with the programs and
// lies in their folder.

#include <QString>

namespace pqt {

// The function `symbol` of the module file `file` beside the program (the
// module stays loaded), or null with the reason in `problem`. Every symbol
// of the module is bound at the load, so that one the program lacks makes
// the load fail here rather than end the program at its first call.
QFunctionPointer module_function(const QString& file, const char* symbol, QString* problem = nullptr);

// The same, typed: `Tfunction` is the function's pointer type.
template <class Tfunction>
Tfunction module_function(const QString& file, const char* symbol, QString* problem = nullptr) {
  return reinterpret_cast<Tfunction>(module_function(file, symbol, problem));
}

// The same, looked up once per file and symbol: a later call gets the first
// call's answer, a null one without the reason, so that a module that cannot
// be loaded is reported once however often its feature is asked for.
QFunctionPointer module_function_once(const QString& file, const char* symbol, QString* problem = nullptr);

template <class Tfunction>
Tfunction module_function_once(const QString& file, const char* symbol, QString* problem = nullptr) {
  return reinterpret_cast<Tfunction>(module_function_once(file, symbol, problem));
}

}  // namespace pqt
