#include "dev_dipswitch.h"

#include "pin_levels.h"

Tdevice_DIPswitch::Tdevice_DIPswitch(int32_t index_, int32_t type_number_)
    : Tswitch_row(index_, type_number_, "Switches", "Switch") {
  name = "DIP Switches";
  param_count = 2 + 10;
  param_description = "N-switches, on/off";
  do_reset();
}

void Tdevice_DIPswitch::set_down(int32_t k, bool d) {
  if (k < 0 || k >= count()) return;
  down_[size_t(k)] = d;
  window->changed();
}

void Tdevice_DIPswitch::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  row_items_to_file(list);
}

void Tdevice_DIPswitch::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  row_items_from_file(list);
  window->changed();
}

bool Tdevice_DIPswitch::execute2() {
  if (!flag_1ms) return true;
  const int32_t up_level = pulled_level();
  for (int32_t k = 0; k < count(); ++k)
    pins[size_t(first_output + k)].state = down_[size_t(k)] ? next_outputs[pin_lower] : up_level;
  return true;
}
