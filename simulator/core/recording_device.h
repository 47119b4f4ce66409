#pragma once
// A device that records its own changes: a stamp that moves whenever any of
// the values below may have changed, and those values where they lie in its
// memory, so that the scope reads them straight from there and looks at
// them only when the stamp moved. Such a device changes only its own memory
// and pins, never the pins its own are connected to. A PIC implements it
// (its cycle count); any device may. Found through Tdevice::as_recording.

#include <cstdint>

class Irecording_device {
public:
  virtual ~Irecording_device() = default;
  virtual const uint64_t& change_stamp() const = 0;
  // The byte that a read of register `address` in `bank` returns as it is,
  // or null where the device computes the value (then: peek).
  virtual const uint8_t* plain_register(int32_t bank, int32_t address) const = 0;
  // The value a read of the register shows, changing nothing in the device.
  virtual int32_t peek(int32_t bank, int32_t address) = 0;
  // The register counts by itself and is brought up to date only where a
  // read looks (a timer; or an indirect access, which may reach one).
  virtual bool counts_unseen(int32_t bank, int32_t address) const = 0;
  virtual const uint16_t& program_counter() const = 0;
  virtual const int32_t& stack_depth() const = 0;
  // What pin n shows while the device runs with its pin drive left to the
  // run's end: true with `latch` null where it stays as it is, or with the
  // latch byte and bit it follows; false where its memory alone does not
  // tell.
  virtual bool latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const = 0;
  // What latch_pin's answers depend on; the same value, the same answers.
  virtual uint64_t latch_pins_signature() const = 0;
};
