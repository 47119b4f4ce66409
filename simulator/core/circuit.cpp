#include "circuit.h"

#include "host.h"

Tcircuit::Tcircuit() { devices[0] = new Tdevice_static_powersupply(0, 0); }

Tcircuit::~Tcircuit() {
  free_devices();
  delete devices[0];
}

bool Tcircuit::append(std::unique_ptr<Tdevice> device) {
  if (device_count >= max_devices) return false;
  ++device_count;
  device->index = device_count;
  devices[device_count] = device.release();
  return true;
}

bool Tcircuit::has_processor() const {
  for (int32_t i = 1; i <= device_count; ++i)
    if (dynamic_cast<tMCU_device*>(devices[i])) return true;
  return false;
}

void Tcircuit::free_devices() {
  for (int32_t i = device_count; i >= 1; --i) {
    delete devices[i];
    devices[i] = nullptr;
  }
  device_count = 0;
  pic_list.fill(nullptr);
  pic_count = 0;
  rcx_list.fill(nullptr);
  rcx_count = 0;
  pic_mcus_.fill(nullptr);
  rcx_mcus_.fill(nullptr);
}
bool Tcircuit::append_pic(std::unique_ptr<tMCU_device> device, tPIC_14_core* as_pic) {
  if (pic_count >= max_pics || device_count >= max_devices) return false;
  tMCU_device* mcu = device.get();
  append(std::move(device));
  pic_list[pic_count] = as_pic;
  pic_mcus_[pic_count] = mcu;
  mcu->mcu_number = ++pic_count;
  return true;
}

bool Tcircuit::append_rcx(std::unique_ptr<tMCU_device> device, tRCX_device* as_rcx) {
  if (rcx_count >= max_rcx || device_count >= max_devices) return false;
  tMCU_device* mcu = device.get();
  append(std::move(device));
  rcx_list[rcx_count] = as_rcx;
  rcx_mcus_[rcx_count] = mcu;
  mcu->mcu_number = ++rcx_count;
  return true;
}

bool Tcircuit::is_pic(const Tdevice* d) const {
  for (int32_t k = 0; k < pic_count; ++k)
    if (pic_mcus_[k] == d) return true;
  return false;
}

bool Tcircuit::is_rcx(const Tdevice* d) const {
  for (int32_t k = 0; k < rcx_count; ++k)
    if (rcx_mcus_[k] == d) return true;
  return false;
}

tio_pin* Tcircuit::pin_of(int32_t d, int32_t p) const {
  Tdevice* dev = device(d);
  if (!dev || p < 0 || p >= dev->pin_count) return nullptr;
  return &dev->pins[p];
}

namespace {
bool bidirectional(uint8_t kind) { return kind == pin_tristate || kind == pin_analog_out || kind == pin_analog_bidir; }
}  // namespace

Tcircuit::Tconnect Tcircuit::connect_input(tio_pin& pin, int32_t d, int32_t p) {
  if (d == -2) return Tconnect::unchanged;
  tio_pin* source = nullptr;
  if (d >= 0) {
    source = pin_of(d, p);
    if (!source) {
      host().show_message("Device " + std::to_string(d) + " has no pin " + std::to_string(p));
      return Tconnect::refused;
    }
  }
  // The old partner of a bidirectional pair lets go first.
  if (bidirectional(pin.kind) && pin.connection && pin.connection->connection == &pin) {
    tio_pin& old = *pin.connection;
    old.owner->update_connection(old.index, -1, 0);
  }
  if (source && pin.kind != pin_analog_in && bidirectional(source->kind) && source->connection) {
    host().show_message("Tristate connection point is already connected");
    return Tconnect::refused;
  }
  if (d < -1) return Tconnect::refused;
  pin.owner->update_connection(pin.index, d, p);
  if (source && bidirectional(pin.kind) && (bidirectional(source->kind) || source->kind == pin_analog_in))
    source->owner->update_connection(p, pin.owner->index, pin.index);
  return Tconnect::done;
}

void Tcircuit::link_input_by_name(Tdevice& dev, int32_t pin, int32_t m, const std::string& name) {
  if (m < 0) {
    dev.link_by_name(pin, -1, "");
    return;
  }
  auto* mcu = dynamic_cast<tMCU_device*>(device(m));
  if (!mcu) return;
  int32_t bank = -1, address = 0;
  mcu->find_variable(name, bank, address);
  if (bank < 0) dev.link_by_name(pin, -1, "");
  else dev.link_by_name(pin, m, name);
}

bool Tcircuit::delete_device(int32_t i) {
  if (i < 1 || i > device_count) return false;
  Tdevice* gone = devices[i];
  for (int32_t k = 1; k <= device_count; ++k)
    for (tio_pin& pin : devices[k]->pins)
      if (pin.connection && pin.connection->owner == gone) pin.connection = nullptr;
  const bool was_pic = is_pic(gone), was_rcx = is_rcx(gone);
  auto drop_from = [gone](auto& list, auto& mcus, int32_t& count) {
    for (int32_t k = 0; k < count; ++k) {
      if (mcus[k] != gone) continue;
      for (int32_t j = k; j + 1 < count; ++j) {
        list[j] = list[j + 1];
        mcus[j] = mcus[j + 1];
        mcus[j]->mcu_number = j + 1;
      }
      --count;
      list[count] = nullptr;
      mcus[count] = nullptr;
      return;
    }
  };
  if (was_pic) drop_from(pic_list, pic_mcus_, pic_count);
  if (was_rcx) drop_from(rcx_list, rcx_mcus_, rcx_count);
  delete gone;
  for (int32_t k = i; k < device_count; ++k) {
    devices[k] = devices[k + 1];
    devices[k]->index = k;
  }
  devices[device_count] = nullptr;
  --device_count;
  for (int32_t k = 1; k <= device_count; ++k) devices[k]->device_deleted(i);
  return true;
}


Tcircuit& circuit() {
  static Tcircuit the_circuit;
  return the_circuit;
}
