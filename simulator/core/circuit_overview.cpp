#include "circuit_overview.h"

namespace {

std::string devname(const Tdevice& d) { return d.name + " (" + std::to_string(d.index) + ")"; }
bool is_input(uint8_t kind) {
  return kind == pin_digital_in || kind == pin_tristate || kind == pin_analog_in || kind == pin_analog_bidir;
}
bool is_output(uint8_t kind) {
  return kind == pin_digital_out || kind == pin_tristate || kind == pin_analog_out || kind == pin_analog_bidir;
}

}  // namespace

std::vector<std::string> circuit_overview(const Tcircuit& c) {
  std::vector<std::string> out = {"Simulator Settings", "==================", "", "Devices", "======="};
  auto devices = [&c](auto&& each) {
    for (int32_t i = 1; i <= c.device_count; ++i) each(*c.devices[i]);
  };
  devices([&](const Tdevice& d) {
    out.push_back(std::to_string(d.index) + " = " + d.name + "  " +
                  speed_names[d.speed <= speed_static ? int(d.speed) : int(speed_fast)]);
  });
  out.insert(out.end(), {"", "Input Connections", "================="});
  devices([&](const Tdevice& d) {
    out.push_back(devname(d));
    for (const tio_pin& p : d.pins) {
      if (!is_input(p.kind) || !p.connection) continue;
      const Tdevice& s = *p.connection->owner;
      out.push_back("    > " + p.name + " = " + s.name + " (" + std::to_string(s.index) + ") - " + p.connection->name);
    }
    out.push_back("");
  });
  out.insert(out.end(), {"Unconnected Inputs (or IOs)", "================="});
  devices([&](const Tdevice& d) {
    out.push_back(devname(d));
    for (const tio_pin& p : d.pins)
      if (is_input(p.kind) && !p.connection) out.push_back("    > " + p.name);
    out.push_back("");
  });
  out.insert(out.end(), {"Available outputs", "================="});
  devices([&](const Tdevice& d) {
    out.push_back(devname(d));
    for (const tio_pin& p : d.pins)
      if (is_output(p.kind)) out.push_back("    < " + p.name);
    out.push_back("");
  });
  out.insert(out.end(), {"Settings", "========"});
  devices([&](const Tdevice& d) {
    out.push_back(devname(d));
    std::vector<std::string> params;
    // presets_to_file does not change the device; it is not const only
    // because every device kind overrides it.
    const_cast<Tdevice&>(d).presets_to_file(params);
    std::string line = d.param_description + " = ";
    for (const std::string& item : params) line += item + ", ";
    out.push_back(line);
    out.push_back("");
  });
  out.push_back("");
  return out;
}
