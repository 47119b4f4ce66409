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
  const bool all = resolve(*library, "zip_source_buffer_create", f.source_buffer_create) &&
                   resolve(*library, "zip_open_from_source", f.open_from_source) &&
                   resolve(*library, "zip_source_keep", f.source_keep) &&
                   resolve(*library, "zip_source_buffer", f.source_buffer) &&
                   resolve(*library, "zip_source_free", f.source_free) &&
                   resolve(*library, "zip_file_add", f.file_add) &&
                   resolve(*library, "zip_register_progress_callback_with_state", f.register_progress) &&
                   resolve(*library, "zip_close", f.close) && resolve(*library, "zip_discard", f.discard) &&
                   resolve(*library, "zip_strerror", f.strerror) && resolve(*library, "zip_stat_init", f.stat_init) &&
                   resolve(*library, "zip_source_stat", f.source_stat) &&
                   resolve(*library, "zip_source_open", f.source_open) &&
                   resolve(*library, "zip_source_read", f.source_read) &&
                   resolve(*library, "zip_source_close", f.source_close) &&
                   resolve(*library, "zip_error_init", f.error_init) &&
                   resolve(*library, "zip_error_strerror", f.error_strerror) &&
                   resolve(*library, "zip_error_fini", f.error_fini);
  if (!all) l.why = library->errorString().toStdString();
  return l;
}

}  // namespace

const Tzip_library* zip_library(std::string& why) {
  static const Tloaded loaded = load();
  why = loaded.why;
  return loaded.why.empty() ? &loaded.functions : nullptr;
}
