#pragma once
// The PIC16F873 (device type 24), 874 (25), 876 (26) and 877 (27): the
// register tables, ports A to E, the SSP's SPI master, the ADCON1 pin
// configuration and the EEPROM and flash access through EECON1. The A/D
// converter and the CCP modules are plain registers.

#include "pic14_coreform.h"

#include <array>
#include <cstdint>
#include <cstring>

class tPIC_16F877 final : public tPIC_14_coreform {
public:
  tPIC_16F877(int32_t index, int32_t type_number);

  // 874 and 877: ports D and E (40-pin package).
  const bool forty_pins;
  // 876 and 877: four separate RAM banks; 873 and 874 mirror banks 0 and 1.
  const bool four_banks;
  // The EEPGD bit as the last EECON1 write that started a read or write saw it.
  bool eepgd_latch = false;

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
  bool ports_driven() const {
    return drive_tris_signature() == drive_snapshot[0] && five_bytes(&regs[loc_PORTA]) == drive_snapshot[1];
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
  // No input with a source, TRIS, the latches and the images as the last
  // sample left them: a sample would find the same images, no change.
  bool inputs_settled() const {
    const uint64_t tris = five_bytes(&regs[loc_TRISA]);
    return !(tris & five_bytes(connected_mask.data())) && tris == sampled_tris_ &&
           five_bytes(&regs[loc_PORTA]) == sampled_latches_ && images_but_serial() == sampled_images_;
  }
  // The same for a lone chip, whose wired inputs hold their levels once
  // read (inputs_fresh_).
  bool inputs_settled_alone() const {
    if (inputs_settled()) return true;
    return inputs_fresh_ && !inputs_read_own_pins_ && five_bytes(&regs[loc_TRISA]) == sampled_read_tris_ &&
           five_bytes(&regs[loc_PORTA]) == sampled_latches_ && images_but_serial() == sampled_images_;
  }
  bool wired_images_hold() const override { return inputs_settled_alone(); }
  void complete_write() override;
  void rebuild_connected_masks() override;
  void forget_last_sample() override { sampled_tris_ = sampled_read_tris_ = UINT64_MAX; }

protected:
  void model_write(const Tslot& slot, uint8_t value, uint8_t old_value) override;

private:
  // Five consecutive bytes (ports A to E, their TRIS registers, images, masks).
  static uint64_t five_bytes(const uint8_t* p) {
    uint32_t low;
    std::memcpy(&low, p, 4);
    return uint64_t(low) | uint64_t(p[4]) << 32;
  }
  // Output signatures of the last drives of the digital-only ports.
  uint32_t driven_b_ = UINT32_MAX, driven_c_ = UINT32_MAX, driven_d_ = UINT32_MAX, driven_e_ = UINT32_MAX;
  // Drive states of ports A and E, kept per TRIS and latch (driven_a, driven_e_).
  std::array<int32_t, 6> ra_states_{};
  std::array<int32_t, 3> re_states_{};
  // What the last sample read when no input had a source (else impossible
  // TRIS values): TRISA..TRISE, PORTA..PORTE and the images, five bytes each.
  uint64_t sampled_tris_ = UINT64_MAX, sampled_latches_ = 0, sampled_images_ = 0;
  // TRISA..TRISE as the last sample read them, input pins read or not.
  uint64_t sampled_read_tris_ = UINT64_MAX;
  // The images without the USART's port C bits, which its steps write.
  uint64_t images_but_serial() const { return but_serial(five_bytes(port_image.data())); }
  static uint64_t but_serial(uint64_t images) { return images & ~(uint64_t(serial_bits) << 16); }
  static constexpr uint8_t serial_bits = 0xC0;  // RC6-TX, RC7-RX
  // The sample of the fetch in cycle `cycle`; `edges`: with the flags and
  // counts of the changes it sees.
  [[gnu::noinline]] void sample_ports(uint64_t cycle, bool edges);
  // The images of the ports, from the pins (`from_pins`) or, without, from the
  // latches with the input bits as the last sample read them.
  template <bool from_pins>
  void make_images(bool edges);
  void keep_signatures(uint64_t images);
  void resample_inputs(uint64_t cycle) override;
  [[gnu::noinline]] void drive_changed_ports();
  uint64_t drive_tris_signature() const;
  // TRIS and the serial modules' hold on their pins, which the drive's
  // own signature holds.
  uint64_t latch_pins_signature() const override { return drive_tris_signature(); }

  void tris_markers(int32_t port, uint8_t tris);
  void apply_adcon1(uint8_t value);
  void eecon1_written(uint8_t old_value, uint8_t value);
};
