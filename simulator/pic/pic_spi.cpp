// The SSP's SPI master: a byte written to SSPBUF goes out most significant
// bit first, one clock pulse a period, and the byte read in meanwhile
// lands in SSPBUF with BF and SSPIF. Only the master modes are modelled.
#include "pic14_coreform.h"
#include "pin_levels.h"

namespace {
constexpr int32_t loc_SSPSTAT = 0x094;
constexpr uint8_t sspen = 0x20, sspif = 0x08, bf = 0x01;

bool line_high(const tio_pin& pin) { return !pin.connection || digital_input_level(pin) != 0; }
}  // namespace

bool Tpic_spi::enabled() const { return (chip_.regs[loc_SSPCON] & sspen) && (chip_.regs[loc_SSPCON] & 0x0F) <= 3; }

void Tpic_spi::schedule() {
  // Steps in every cycle while a transfer or its last pulse is under way.
  const bool busy = enabled() && sck_pin >= 0 && (count > 0 || start_request || sck == 1 || previous_sck == 1);
  if (busy) chip_.events.set(Tevent::spi, chip_.cycle_count);
  else chip_.events.clear(Tevent::spi);
}

void Tpic_spi::sspcon_written() {
  static constexpr int32_t periods[4] = {1, 4, 16, 16};
  period = periods[chip_.regs[loc_SSPCON] & 3];
  // The pins show SSPEN at this cycle's drive, as the ports do.
  schedule();
}

void Tpic_spi::sspbuf_written() {
  start_request = true;
  schedule();
}

void Tpic_spi::transmit_due() {
  if (!enabled() || sck_pin < 0) {
    chip_.events.clear(Tevent::spi);
    return;
  }
  previous_sck = sck;
  sck = 0;
  if (count == 0) {
    if (start_request) {
      count = 10;
      clock_timer = period;
      tx_shift = chip_.regs[loc_SSPBUF];
      rx_shift = 0;
      start_request = false;
    }
  } else if (count == 1) {
    count = 0;
    chip_.regs[loc_PIR1] |= sspif;
    chip_.regs[loc_SSPBUF] = uint8_t(rx_shift);
    chip_.regs[loc_SSPSTAT] |= bf;
  } else if (count == 2) {
    count = 1;
  } else if (--clock_timer <= 0) {
    clock_timer = period;
    --count;
    sck = 1;
    sdo = (tx_shift >> 7) & 1;
    tx_shift = (tx_shift << 1) & 0xFF;
  }
  show_lines();
  // The next cycle's drive, while there is more to do.
  const bool busy = count > 0 || start_request || sck == 1 || previous_sck == 1;
  if (busy) chip_.events.set(Tevent::spi, chip_.cycle_count + 1);
  else chip_.events.clear(Tevent::spi);
}

void Tpic_spi::receive() {
  if (previous_sck != 1 || sdi_pin < 0) return;
  const int32_t sdi = line_high(chip_.pins[size_t(sdi_pin)]) ? 1 : 0;
  rx_shift = ((rx_shift << 1) | sdi) & 0xFF;
}

void Tpic_spi::show_lines() {
  if (!enabled() || sck_pin < 0) return;
  chip_.pins_change();
  chip_.pins[size_t(sck_pin)].state = sck;
  if (sdo_pin >= 0) chip_.pins[size_t(sdo_pin)].state = sdo;
}

void Tpic_spi::reset() {
  count = 0;
  start_request = false;
  sck = previous_sck = 0;
  sspcon_written();
}
