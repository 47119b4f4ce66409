// The ini reader: any text parses, and what it writes reads back the same.
#include "base/ini.h"
#include "fuzz_support.h"

namespace {

bool reads_back(const base::Tini_document& doc, const base::Tini_document& back) {
  const auto& a = doc.all();
  const auto& b = back.all();
  if (a.size() != b.size()) return false;
  for (size_t s = 0; s < a.size(); ++s) {
    if (a[s].name != b[s].name || a[s].entries.size() != b[s].entries.size()) return false;
    for (size_t e = 0; e < a[s].entries.size(); ++e) {
      if (a[s].entries[e].key != b[s].entries[e].key || a[s].entries[e].value != b[s].entries[e].value) return false;
    }
  }
  return true;
}

}  // namespace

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
  base::Tini_document back;
  back.parse(doc.text());
  fuzz::check(reads_back(doc, back), "an ini text reads back as written");
  fuzz::check(back.text() == doc.text(), "an ini text read back is written the same");
  return 0;
}
