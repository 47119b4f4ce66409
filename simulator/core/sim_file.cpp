/*
 * Stores a circuit in an ini document and builds one from it again. [DEVICES] holds the count and
 * each device's type, speed and parameters; a section per device holds its pins' wires. Reading
 * creates the devices first and wires them in a second pass, because a wire may name a device that
 * comes later. Whatever cannot be taken over is added to a list of problems and reading goes on,
 * so one bad entry does not lose the rest; only a missing or unreadable device count ends it
 * early.
 */
#include "sim_file.h"

#include "host.h"

#include "base/numbers.h"

#include <algorithm>
#include <climits>
#include <cstdio>

// An item counts only when a comma ends it: "5,,7," with count 4 gives "5", "", "7" and a padding
// " ", while text after the last comma is dropped. Items beyond `count` are kept, so the result
// can be longer but not shorter.
std::vector<std::string> split_parameters(const std::string& text, int32_t count) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    items.push_back(text.substr(start, comma - start));
  while (int32_t(items.size()) < count) items.emplace_back(" ");
  return items;
}

// The comma after the last item is needed, since split_parameters would drop that item without it.
// An item that holds a comma itself would come back as two.
std::string join_parameters(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + ",";
  return text;
}

// The document is made of lines, so a line end within a name would cut its value short. A comma
// does no harm in a value that is a single name; only parameter lists need the stricter test
// below.
bool file_name_fits_settings(const std::string& file) {
  if (file.find_first_of("\r\n") == std::string::npos) return true;
  host().show_message("The file name contains a line end, which a circuit or settings file cannot keep:\n" + file);
  return false;
}

bool file_name_fits_parameters(const std::string& file) {
  if (!file_name_fits_settings(file)) return false;
  if (file.find(',') == std::string::npos) return true;
  host().show_message("The file name contains a comma, which a circuit file cannot keep:\n" + file);
  return false;
}

void write_circuit(base::Tini_document& doc, const Tcircuit& circuit) {
  doc.erase_section("DEVICES");
  doc.write_integer("DEVICES", "a", circuit.device_count);
  // One buffer serves all devices, so presets_to_file has to replace its contents; if it added to
  // them, a device would also be stored with its predecessors' parameters.
  std::vector<std::string> param_buffer;
  for (int32_t i = 1; i <= circuit.device_count; ++i) {
    Tdevice& d = *circuit.devices[i];
    const std::string n = std::to_string(i);
    doc.write_integer("DEVICES", "d" + n, d.type_number);
    doc.write_integer("DEVICES", "s" + n, d.speed);
    d.presets_to_file(param_buffer);
    doc.write_string("DEVICES", "p" + n, join_parameters(param_buffer));
  }
  for (int32_t i = 1; i <= circuit.device_count; ++i) {
    const std::string section = "D" + std::to_string(i);
    doc.erase_section(section);
    for (const tio_pin& pin : circuit.devices[i]->pins) {
      const std::string key = "IO" + std::to_string(pin.index + 1);
      // A negative state marks a link to a program variable and is tested before the wire. The key
      // counts pins from 1 but the value from 0: the third pin wired to the first pin of device 3
      // gives IO3=3,0. A pin with neither gets no key, which the reader takes as unconnected.
      if (pin.state < 0) doc.write_string(section, key, std::to_string(pin.state) + "," + pin.name);
      else if (pin.connection)
        doc.write_string(section, key,
                         std::to_string(pin.connection->owner->index) + "," + std::to_string(pin.connection->index));
    }
  }
}

std::string circuit_text_problem(std::string_view text) {
  // Tested before the NUL search, because plain Latin text in UTF-16 is full of NUL bytes and
  // would get the less helpful message.
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    return "it is saved as UTF-16; a circuit file is 8-bit text";
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    return "it holds a NUL byte (at byte " + std::to_string(nul) + "), which no text file holds";
  return {};
}

std::string shown_value(std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size() && i < 40; ++i) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and fall among the control
    // characters. They pass through as they are, while a tab is shown as \x09.
    const auto c = static_cast<unsigned char>(value[i]);
    if (c >= 0x20 && c != 0x7F) {
      text += char(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      text += code;
    }
  }
  return text + (value.size() > 40 ? "..." : "");
}

std::string key_problem(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& why) {
  return std::string(section) + " " + std::string(key) + "=" + shown_value(value) + ": " + why;
}

std::optional<int32_t> key_number(std::string_view key, std::string_view prefix) {
  // Requiring more than the prefix also ensures that digits[0] exists below.
  if (key.size() <= prefix.size() || !base::same_text_nocase(key.substr(0, prefix.size()), prefix)) return std::nullopt;
  const std::string_view digits = key.substr(prefix.size());
  // Nine digits at most keep the sum within 32 bits. Leading zeros are refused because the reader
  // looks keys up by their plain number: "d3" gives 3, but "d03" would not be found and so must
  // not count as entry 3.
  if (digits.size() > 9 || (digits[0] == '0' && digits.size() > 1) ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int32_t n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

namespace {

std::string shown(std::string_view value) { return "\"" + shown_value(value) + "\""; }

}  // namespace

Tcircuit_read read_circuit(const base::Tini_document& doc, Tcircuit& circuit,
                           const std::function<bool(int32_t type)>& create) {
  Tcircuit_read result;
  auto problem = [&](const std::string& text) {
    result.complete = false;
    result.problems.push_back(text);
  };
  auto no_circuit = [&](const std::string& text) {
    result.declares_circuit = false;
    problem(text);
    return result;
  };
  if (!doc.section_exists("DEVICES")) return no_circuit("it has no section [DEVICES], so it holds no circuit");
  if (!doc.value_exists("DEVICES", "a")) return no_circuit("its section [DEVICES] has no device count \"a\"");
  const std::string count_text = doc.read_string("DEVICES", "a", "");
  const auto count = base::parse_integer(count_text);
  if (!count) return no_circuit("its device count a=" + shown(count_text) + " is not a number");
  const int64_t entries = *count;
  // Entry number in the file -> device index (0: created nothing). Entry 0
  // is the power supply.
  std::vector<int32_t> index_of(1, 0);
  if (entries < 0 || entries > Tcircuit::max_devices)
    problem("the file lists " + std::to_string(entries) + " devices; at most " + std::to_string(Tcircuit::max_devices) +
            " are read");
  // From here on n bounds the loops, whatever count the file gives; a negative count reads no
  // entries.
  const int32_t n = int32_t(std::clamp<int64_t>(entries, 0, Tcircuit::max_devices));
  // The writer erases [DEVICES] and writes the count and each entry's
  // three keys: any other key there would go at the next save.
  for (const std::string& key : doc.keys("DEVICES")) {
    if (base::same_text_nocase(key, "a")) continue;
    std::optional<int32_t> entry;
    for (const char* prefix : {"d", "s", "p"})
      if (!entry) entry = key_number(key, prefix);
    const std::string value = doc.read_string("DEVICES", key, "");
    // The bound is the larger of n and the stored count, so that entries cut off by the device
    // maximum are not reported one by one; the message about the count covers them.
    if (!entry) problem(key_problem("DEVICES", key, value, "a circuit file holds no such key; it is not read"));
    else if (*entry < 1 || *entry > std::max<int64_t>(n, entries))
      problem(key_problem("DEVICES", key, value,
                          "the file lists " + std::to_string(entries) + " devices, no entry " + std::to_string(*entry) +
                              "; it is not read"));
  }
  for (int32_t i = 1; i <= n; ++i) {
    const std::string e = std::to_string(i);
    // The slot is added before anything can fail, so index_of[i] exists for each entry and stays 0
    // when one is skipped. If entry 2 of 3 fails in an empty circuit, entry 3 can become device 2,
    // and wires to "3" must follow it there.
    index_of.push_back(0);
    if (!doc.value_exists("DEVICES", "d" + e)) {
      problem("device entry " + e + " has no type (d" + e + ")");
      continue;
    }
    const std::string type_text = doc.read_string("DEVICES", "d" + e, "");
    const auto parsed = base::parse_integer(type_text);
    if (!parsed) {
      problem("device entry " + e + ": its type d" + e + "=" + shown(type_text) + " is not a number");
      continue;
    }
    const int64_t type = *parsed;
    if (type <= 0) {
      problem("device entry " + e + ": type " + std::to_string(type) + " names no device");
      continue;
    }
    // The range is tested first, so the cast cannot turn a huge number into some other valid type.
    if (type > INT32_MAX || !create(int32_t(type))) {
      problem("device entry " + e + " (type " + std::to_string(type) + ") was not created");
      continue;
    }
    // Relies on `create` having added the new device at the end of the circuit when it returns
    // true.
    Tdevice& d = *circuit.devices[circuit.device_count];
    index_of[i] = d.index;
    const std::string parameters = doc.read_string("DEVICES", "p" + e, "");
    // split_parameters drops this tail without a word, so it is reported here: in "5,7" the 7 is
    // not read. A list without a comma is all tail.
    const size_t last_comma = parameters.rfind(',');
    const std::string tail = last_comma == std::string::npos ? parameters : parameters.substr(last_comma + 1);
    if (tail.find_first_not_of(" \t") != std::string::npos)
      problem("device entry " + e + ": its parameter list p" + e + " ends in " + shown(tail) +
              " after its last \",\", which is not read");
    d.presets_from_file(split_parameters(parameters, d.param_count));
    const std::string speed_text = doc.read_string("DEVICES", "s" + e, "0");
    const auto speed = base::parse_integer(speed_text);
    if (!speed) {
      problem("device entry " + e + ": its speed class s" + e + "=" + shown(speed_text) +
              " is not a number; FAST is used");
      d.speed = speed_fast;
    } else if (*speed < 0 || *speed > speed_static) {
      problem("device entry " + e + ": speed class " + std::to_string(*speed) + " is not one; FAST is used");
      d.speed = speed_fast;
    } else {
      d.speed = uint8_t(*speed);
    }
  }
  // Gives -1 for an entry outside the list and 0 for one that created nothing. Entry 0, the power
  // supply, also gives 0, so callers have to look at the entry number to tell the two apart.
  auto device_of_entry = [&](int64_t entry) -> int32_t {
    return entry >= 0 && entry < int64_t(index_of.size()) ? index_of[size_t(entry)] : -1;
  };
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t di = index_of[i];
    if (di <= 0) continue;
    Tdevice& d = *circuit.devices[di];
    const std::string section = "D" + std::to_string(i);
    // The writer erases the section and writes one "IO" key per wired or
    // linked pin: any other key would go at the next save.
    for (const std::string& key : doc.keys(section)) {
      const std::optional<int32_t> j = key_number(key, "IO");
      const std::string value = doc.read_string(section, key, "");
      if (!j) problem(key_problem(section, key, value, "a circuit file holds no such key; it is not read"));
      else if (*j < 1 || *j > d.pin_count)
        problem(section + " " + key + ": device " + std::to_string(i) + " has no pin " + std::to_string(*j));
    }
    // Runs over the device's pins and not over the keys, so a pin without a key is explicitly
    // disconnected too.
    for (int32_t j = 1; j <= d.pin_count; ++j) {
      const std::string key = "IO" + std::to_string(j);
      const std::string value = doc.read_string(section, key, "");
      const size_t comma = value.find(',');
      const std::string number_part = value.substr(0, comma);
      const std::string rest = comma == std::string::npos ? "" : value.substr(comma + 1);
      const auto number = base::parse_integer(number_part);
      tio_pin& pin = d.pins[size_t(j - 1)];
      auto bad = [&](const std::string& why) { problem(key_problem(section, key, value, why)); };
      if (!number) {
        // No key, or one without a value, is a pin without a wire.
        if (value.find_first_not_of(" \t") != std::string::npos)
          bad(shown(number_part) + " is not a device number; the pin is left unconnected");
        d.update_connection(j - 1, -1, 0);
      } else if (*number < 0) {
        // A negative number links the pin to a variable of that processor, as in "-3,name". The
        // file's entry 3 is translated into the device index m, which may differ.
        const int32_t m = *number >= -Tcircuit::max_devices ? device_of_entry(-*number) : -1;
        if (m <= 0 || !dynamic_cast<tMCU_device*>(circuit.devices[m])) {
          bad("device " + std::to_string(-*number) + " is not a processor");
        } else {
          d.link_by_name(j - 1, m, rest);
          // The link is checked by its effect: if the pin took it, its state is -m and it carries
          // the name.
          if (comma == std::string::npos) bad("it names no variable after the device");
          else if (pin.state != -m || pin.name != rest) bad("this pin cannot be linked to a program variable");
        }
      } else {
        const int32_t source = device_of_entry(*number);
        // A source pin that is no number reads as pin 0.
        const auto source_pin = base::parse_integer(rest);
        const int64_t p = source_pin.value_or(0);
        // Index 0 is a valid source only when the file itself says 0; for any other number it
        // means that the entry was not created.
        const bool exists = source > 0 || (source == 0 && *number == 0);
        tio_pin* from = exists && p >= 0 && p <= INT32_MAX ? circuit.pin_of(source, int32_t(p)) : nullptr;
        if (!exists) {
          bad("device " + std::to_string(*number) + " does not exist");
        } else if (!from) {
          bad("device " + std::to_string(*number) + " has no pin " + std::to_string(p));
        } else {
          if (!source_pin) bad("the source pin " + shown(rest) + " is not a number; pin 0 is wired");
          d.update_connection(j - 1, source, int32_t(p));
          // Comparing with the pin looked up beforehand shows whether the wire was really taken.
          if (pin.connection != from) bad("this pin cannot take that wire");
        }
      }
    }
  }
  return result;
}
