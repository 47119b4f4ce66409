#pragma once
// The simulation file (".jss"): section "DEVICES" with type, speed class and
// parameter list per device, one section "D" + i per device with the "IO"
// keys of its connected and name-linked pins, then the scope's sections.

#include "base/ini.h"
#include "circuit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The scope keeps its own sections in the same file.
class Iscope_file_sections {
public:
  virtual ~Iscope_file_sections() = default;
  virtual void save_settings(base::Tini_document& doc) { (void)doc; }
  virtual void commit_breakpoint_grid() {}
  // What of the sections it could not take (one line each, as the reader's
  // problems): values that are no number or out of their range, counts
  // beyond the table, keys the sections do not hold.
  virtual std::vector<std::string> load_settings(const base::Tini_document& doc) {
    (void)doc;
    return {};
  }
  virtual void rebuild_header() {}
};

inline Iscope_file_sections no_scope_sections;

// Splits a stored parameter list: every piece before a "," is one item, the
// text after the last "," is dropped; blanks pad the list to `count` items.
std::vector<std::string> split_parameters(const std::string& text, int32_t count);
std::string join_parameters(const std::vector<std::string>& items);

// A file name kept in a parameter list cannot hold a ",": it would split
// and shift every later item. Shows "The file name contains a comma, which a
// circuit file cannot keep:" with the name and returns false for such a name.
// A line end in a name would start new lines, even sections, in the file:
// refused the same way, with "The file name contains a line end, which a
// circuit or settings file cannot keep:".
bool file_name_fits_parameters(const std::string& file);
// For a name kept as a whole ini value (the circuit's own name in the
// settings and the project group): only line ends are refused.
bool file_name_fits_settings(const std::string& file);

// n of a key named `prefix` + n, the prefix compared without case and n in
// decimal without sign or leading zero, as the writer forms them; nullopt
// for any other key.
std::optional<int32_t> key_number(std::string_view key, std::string_view prefix);
// A value from a file as a message shows it: control bytes as \xNN, cut
// after 40 characters.
std::string shown_value(std::string_view value);
// One problem line of a key: "SECTION KEY=VALUE: why".
std::string key_problem(std::string_view section, std::string_view key, std::string_view value, const std::string& why);

// Writes the circuit's sections into doc, erasing each one first; sections
// "D" + i beyond the circuit stay as they are.
void write_circuit(base::Tini_document& doc, const Tcircuit& circuit);

struct Tcircuit_read {
  // Everything in the file was taken over: writing the circuit back loses
  // nothing. False after a refused device or a skipped entry, and for a
  // file that is no circuit at all.
  bool complete = true;
  // The file declares a circuit: a section "DEVICES" with a device count.
  bool declares_circuit = true;
  // One line per skipped entry, for the user.
  std::vector<std::string> problems;
};

// What makes a file's text no circuit text before it is parsed ("" when
// nothing): UTF-16, NUL bytes.
std::string circuit_text_problem(std::string_view text);

// Reads doc into the (empty) circuit; `create` makes a device of a type as
// the circuit's next entry (the factory, or a test's own). Every device,
// pin and processor number from the file is checked before a device sees
// it; "D" + i and the device numbers in "IO" values count file entries, so
// an entry that created nothing leaves the others' connections intact.
Tcircuit_read read_circuit(const base::Tini_document& doc, Tcircuit& circuit,
                           const std::function<bool(int32_t type)>& create);
