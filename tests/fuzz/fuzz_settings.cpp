// The settings file's readers and the device catalogue: any text reads, and
// what is written back reads as the same settings.
#include "base/ini.h"
#include "device_catalogue.h"
#include "fuzz_support.h"
#include "preferences.h"
#include "settings_file.h"

namespace {

template <typename R, typename W>
void check_round_trip(const base::Tini_document& doc, R read, W write, const char* what) {
  base::Tini_document first, second;
  write(first, read(doc));
  write(second, read(first));
  fuzz::check(first.text() == second.text(), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::Tini_document doc;
  doc.parse(fuzz::text_of(data, size));
  check_round_trip(doc, read_settings, write_settings, "program settings read back as written");
  check_round_trip(doc, read_preferences, write_preferences, "preferences read back as written");
  (void)support_address(doc);
  const Tdevice_catalogue catalogue = read_catalogue(doc);
  for (const auto& [name, value] : catalogue.type_definitions) (void)catalogue.library_of(catalogue.type_of(name));
  return 0;
}
