#pragma once
// The PIC16F628 (device type 2) and PIC16F627 (type 3): the register
// table, ports A and B, the data EEPROM and the comparator's voltage
// reference on RA2.

#include "pic14_coreform.h"

#include <array>
#include <cstdint>
#include <cstring>

class tPIC_16F628 final : public tPIC_14_coreform {
public:
  tPIC_16F628(int32_t index, int32_t type_number);

  bool execute1() override;
  bool step() override;
  bool execute2() override;
  // The port drives of a tick whose clock fired (drive_cycle_as), also in
  // a second cycle.
  [[gnu::always_inline]] inline void drive_ports_now();
  uint32_t run_alone(uint32_t ticks) override;
  uint32_t run_alone_sampled(uint32_t ticks, Tgated_sampler& sampler) override;
  bool latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const override;
  // The last drive shows TRIS, the latches and what else sets the pins (a
  // drive skipped in an instruction's second cycle is still to come).
  bool ports_driven() const { return drive_signature() == drive_snapshot[0]; }
  uint64_t latch_pins_signature() const override {
    return uint64_t(regs[loc_TRISA]) | uint64_t(regs[loc_TRISB]) << 8 | uint64_t(regs[loc_RCSTA] & 0x80) << 16 |
           uint64_t(regs[0x09F]) << 24;  // VRCON
  }
  // A quiet run's sample after a latch write: the latches' bits anew, with
  // their edges; the inputs hold the levels the last sample read. In the
  // quiet run's loop, whose file defines it.
  void sample_latches();
  // In the header: the step calls it in every fetch.
  // A settled sample's images are those of this fetch too.
  void sample_inputs() override {
    if (!inputs_settled()) sample_ports(cycle_count, true);
    else inputs_sampled_at_ = cycle_count;
  }
  // No input pin to read, and TRIS, latches and images as the last sample
  // left them: a sample would make the same images.
  bool inputs_settled() const { return sample_signature() == sampled_sig_; }
  // The same for a lone chip, whose wired inputs hold their levels once
  // read (inputs_fresh_).
  bool inputs_settled_alone() const {
    return inputs_settled() || (inputs_fresh_ && !inputs_read_own_pins_ && sample_signature() == sampled_read_sig_);
  }
  bool wired_images_hold() const override { return inputs_settled_alone(); }
  void complete_write() override;
  void rebuild_connected_masks() override;
  void forget_last_sample() override { sampled_sig_ = sampled_read_sig_ = UINT64_MAX; }

protected:
  void model_write(const Tslot& slot, uint8_t value, uint8_t old_value) override;

private:
  void tris_markers(int32_t port, uint8_t tris);
  // The sample of the fetch in cycle `cycle`; `edges`: with the flags and
  // counts of the changes it sees.
  [[gnu::noinline]] void sample_ports(uint64_t cycle, bool edges);
  // The images of the ports, from the pins (`from_pins`) or, without, from the
  // latches with the bits that read a wired pin as the last sample read them
  // (a write that makes an open-drain output read its wired pin ends the run).
  template <bool from_pins>
  void make_images(bool edges);
  void keep_signatures(uint8_t a, uint8_t b);
  void resample_inputs(uint64_t cycle) override;
  // TRIS and latches of ports A and B with the images a sample made of
  // them: a sample that finds these as the last one left them, with no
  // input pin to read, would make the same images. The USART's bits of
  // port B's image are left out: its steps write them.
  uint64_t sample_signature() const {
    uint16_t images;
    std::memcpy(&images, port_image.data(), sizeof images);
    return signature_of(images);
  }
  // A sample passes the images it just made: reading them back as one
  // word right after their byte stores would stall the load.
  uint64_t signature_of(uint16_t images) const {
    images = uint16_t(images & ~(serial_bits << 8));
    return uint64_t(reg_pair(loc_PORTA)) | uint64_t(reg_pair(loc_TRISA)) << 16 | uint64_t(images) << 32;
  }
  static constexpr uint8_t serial_bits = 0x06;  // RB1-Rx, RB2-Tx

  // The signature the last sample left, or an impossible one when it read
  // input pins; and the drive states of RA0-RA3.
  uint64_t sampled_sig_ = UINT64_MAX;
  // The signature the last sample left, input pins read or not.
  uint64_t sampled_read_sig_ = UINT64_MAX;
  std::array<int32_t, 4> ra_states_{};
  int32_t ra2_state_ = 0;  // RA2, or the voltage reference's level
  [[gnu::noinline]] void drive_changed_ports();
  // What the port drives depend on: TRIS and latches, the USART's hold on
  // its pins (SPEN, SYNC) and the voltage reference on RA2.
  uint64_t drive_signature() const {
    return uint64_t(reg_pair(loc_PORTA)) | uint64_t(reg_pair(loc_TRISA)) << 16 |
           uint64_t(regs[loc_RCSTA] & 0x80) << 32 | uint64_t(regs[0x09F]) << 40 |
           uint64_t(regs[loc_TXSTA] & 0x10) << 48;
  }
};
