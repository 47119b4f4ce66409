#pragma once
// What both plug-in hosts share: starting a library up for a new device,
// taking the pins it declares, and moving pin data between the exchange
// record and the pins around each step.

#include "device.h"
#include "plugin_interface.h"
#include "plugin_library.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A library started for one device, before the base device exists.
struct Tplugin_start {
  int32_t instance = 0;
  std::string library_name;
  std::unique_ptr<Tplugin_library> library;
  T_DLL_create_record record{};
  bool created = false;    // DLL_DEV_CREATE was found and called
  void* window = nullptr;  // a full plug-in's own window (opaque; never dereferenced)
  std::vector<std::string> errors;
  bool loaded() const { return library && library->loaded(); }
  // DLL_DEV_CREATE of the library (an error line when missing).
  void* create_export() { return loaded() ? library->find("DLL_DEV_CREATE", &errors) : nullptr; }
};

// Takes the next instance number of `counter` (nothing happens past
// `max_instances`), fills the record's index and type and loads the library
// the catalogue names for `type`.
std::unique_ptr<Tplugin_start> start_plugin(int32_t& counter, int32_t max_instances, int32_t index, int32_t type);

// The pin count a create record asks for, kept within 0..100.
int32_t create_record_pin_count(const T_DLL_create_record& record);
// Copies names, kinds and driven flags of the create record into the pins.
// A kind outside 0..5 reads as a digital input.
void pins_from_create_record(Tdevice& device, const T_DLL_create_record& record);
// Forgets the texts a create record points to.
void forget_create_texts(T_DLL_create_record& record);

// What a plug-in reads as the value of a digital input: the level of its
// source (bidirectional pins the plug-in does not drive likewise).
bool reads_digital_level(const tio_pin& pin);
// 1 / resistance, 0 for resistances below 1.
double conductance_of(int32_t resistance);
bool is_analog_kind(uint8_t kind);

// Fills the record from the pins before a step: the tick flags, the values
// read, and the filtered values and source loads (of every pin, or only of
// the driven ones).
void fill_exchange_record(Tdevice& device, T_DLL_exchange_record& exchange, bool loads_of_all_pins);
// The analog valid flag when pin settings are taken from the record.
enum class Tvalid_take { keep, to_pin, clear };
// Takes resistance, conductance and capacitance of every pin from the
// record, and the drive and the filtered value where asked; clears the
// settings-changed flag.
void take_pin_settings(Tdevice& device, T_DLL_exchange_record& exchange, bool with_drive, bool with_filtered,
                       Tvalid_take valid);
// Publishes the values of the driven pins on them and on their sources.
void publish_driven_pins(Tdevice& device, const T_DLL_exchange_record& exchange);
// Updates the analog node of every analog pin the library left invalid;
// `mark_valid` then marks it valid. Digital pins have no analog node:
// updating one would overwrite its level with its drive value.
void update_invalid_nodes(Tdevice& device, T_DLL_exchange_record& exchange, bool mark_valid);

// The part both hosts share: the started library, the records and the
// device's name and pins from the create record. A device whose library did
// not load or has no DLL_DEV_CREATE has no pins and no name.
class Tplugin_device : public Tdevice {
public:
  static constexpr int32_t max_instances = 8;

  int32_t instance = 0;
  bool library_loaded = false;
  std::string library_name;
  T_DLL_create_record create_record{};
  T_DLL_exchange_record exchange{};

protected:
  Tplugin_device(int32_t index, int32_t type_number, Tplugin_start& start);
  // An export of the library, or null; a missing one adds its line to
  // `errors` when given.
  template <class F>
  F find_export(const char* name, std::vector<std::string>* errors) {
    return library_loaded ? reinterpret_cast<F>(library_->find(name, errors)) : nullptr;
  }

  bool created_ = false;
  // Lines of missing exports found so far, for report_dll_errors.
  std::vector<std::string> errors_;

private:
  std::unique_ptr<Tplugin_library> library_;
};
