// The ini reader: any text parses, and what it writes reads back the same.
#include "base/ini.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::Tini_document doc;
  doc.parse(fuzz::text_of(data, size));
  for (const std::string& section : doc.sections()) {
    for (const std::string& key : doc.keys(section)) {
      (void)doc.read_integer(section, key, 0);
      (void)doc.read_bool(section, key, false);
    }
    (void)doc.section_values(section);
  }
  // A value read with a line end of its own loses it when written; from the
  // second writing on, the text stays as it is.
  base::Tini_document once;
  once.parse(doc.text());
  base::Tini_document twice;
  twice.parse(once.text());
  fuzz::check(twice.text() == once.text(), "an ini text reads back as written");
  return 0;
}
