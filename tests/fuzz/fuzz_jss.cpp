// The simulation file: devices, their parameters and connections, and the
// scope's sections. Kinds that reach outside the process (serial ports,
// recorded files, plug-in libraries, the I2C memory, which writes its
// memory file) are left out.
#include "base/ini.h"
#include "circuit.h"
#include "device_factory.h"
#include "fuzz_support.h"
#include "scope.h"
#include "sim_file.h"

namespace {

bool stays_inside(int32_t type) {
  const Tdevice_kind* kind = device_kind_of(type);
  if (!kind) return true;  // refused by the factory
  const std::string name = kind->class_name;
  return name != "Tdevice_RS232" && name != "Tdevice_RS232_tolvern" && name != "Tdevice_data2file" &&
         name != "Tdevice_I2C_mem" && type < 1000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::Tini_document doc;
  doc.parse(fuzz::text_of(data, size));
  Tcircuit& c = circuit();
  c.free_devices();
  (void)read_circuit(doc, c, [&c](int32_t type) { return stays_inside(type) && create_device(c, type); });
  // Reading the sections sets every field the file stores; one scope serves
  // all inputs (making one clears megabytes of history).
  static Tscope scope(c);
  scope.load_settings(doc);
  base::Tini_document back;
  write_circuit(back, c);
  scope.save_settings(back);
  c.free_devices();
  return 0;
}
