#include "zip_library.h"

#include <QLibrary>

#include <memory>

namespace {

struct Tloaded {
  std::unique_ptr<QLibrary> library;  // the library stays loaded for the rest of the run
  Tzip_library functions;
  std::string why;  // empty once loaded
};

template <class F>
bool resolve(QLibrary& library, const char* name, F& function) {
  function = reinterpret_cast<F>(library.resolve(name));
  return function != nullptr;
}

Tloaded load() {
  Tloaded l;
  l.library = std::make_unique<QLibrary>(QStringLiteral(LIBZIP_SONAME));
  QLibrary* library = l.library.get();
  if (!library->load()) {
    l.why = library->errorString().toStdString();
    return l;
  }
  Tzip_library& f = l.functions;
  const bool all = resolve(*library, "zip_open", f.open) && resolve(*library, "zip_discard", f.discard) &&
                   resolve(*library, "zip_source_file", f.source_file) &&
                   resolve(*library, "zip_source_free", f.source_free) &&
                   resolve(*library, "zip_file_add", f.file_add) &&
                   resolve(*library, "zip_register_progress_callback_with_state", f.register_progress) &&
                   resolve(*library, "zip_close", f.close) && resolve(*library, "zip_strerror", f.strerror);
  if (!all) l.why = library->errorString().toStdString();
  return l;
}

}  // namespace

const Tzip_library* zip_library(std::string& why) {
  static const Tloaded loaded = load();
  why = loaded.why;
  return loaded.why.empty() ? &loaded.functions : nullptr;
}
