// The USART: asynchronous frames of a start bit, 8 or 9 data bits and a
// stop bit, and the synchronous master's one-cycle clock pulses.
#include "pic14_coreform.h"
#include "pin_levels.h"

#include <utility>

namespace {
constexpr int32_t line_released = 4;
constexpr uint8_t spen = 0x80, rx9 = 0x40, sren = 0x20, cren = 0x10, ferr = 0x04, oerr = 0x02;
constexpr uint8_t tx9 = 0x40, txen = 0x20, sync_mode = 0x10, brgh = 0x04, trmt = 0x02;
constexpr uint8_t rcif = 0x20, txif = 0x10;

// An unconnected input reads high; otherwise the pin's input level, so a
// weak low reads low.
bool line_high(const tio_pin& pin) { return !pin.connection || digital_input_level(pin) != 0; }
}  // namespace

void Tpic_usart::set_pins(int32_t rx, int32_t tx, int32_t port_index, int32_t rx_bit, int32_t tx_bit) {
  rx_pin = rx;
  tx_pin = tx;
  port = port_index;
  rx_image_bit = uint8_t(1 << rx_bit);
  tx_image_bit = uint8_t(1 << tx_bit);
}

bool Tpic_usart::enabled() const { return chip_.regs[loc_RCSTA] & spen; }

bool Tpic_usart::synchronous() const { return chip_.regs[loc_TXSTA] & sync_mode; }

void Tpic_usart::set_image_bit(uint8_t bit, bool high) {
  uint8_t& image = chip_.port_image[size_t(port)];
  image = uint8_t(high ? image | bit : image & ~bit);
}

void Tpic_usart::show_image(uint8_t& image) const {
  if (!enabled()) return;
  const int32_t tx = synchronous() ? ck_line : tx_line;
  image = uint8_t(tx ? image | tx_image_bit : image & ~tx_image_bit);
  if (synchronous() && dt_line != line_released)
    image = uint8_t(dt_line ? image | rx_image_bit : image & ~rx_image_bit);
}

void Tpic_usart::show_lines() {
  if (!enabled() || tx_pin < 0) return;
  chip_.pins_change();
  if (!synchronous()) {
    chip_.pins[size_t(tx_pin)].state = tx_line;
    return;
  }
  chip_.pins[size_t(tx_pin)].state = ck_line;
  if (rx_pin >= 0) chip_.pins[size_t(rx_pin)].state = dt_line;
}

void Tpic_usart::schedule_transmit(uint64_t cycle) { chip_.events.set(Tevent::usart_transmit, cycle); }

void Tpic_usart::txsta_written(uint8_t old_value) {
  // SYNC moves the pins between the two modes' lines.
  if ((chip_.regs[loc_TXSTA] ^ old_value) & sync_mode) chip_.forget_last_sample();
  if (chip_.regs[loc_TXSTA] & txen) {
    chip_.regs[loc_PIR1] |= txif;
  } else {
    tx_bit_count = 0;
    tx_buffer_full = false;
  }
  set_bit_period();
  update_polling();
}

void Tpic_usart::spbrg_written() {
  // A write starts the baud rate generator again: its shift clock counts
  // from this cycle (the step of this cycle sees it).
  brg_start_ = chip_.cycle_count;
  brg_restarted_ = true;
  set_bit_period();
}

void Tpic_usart::set_bit_period() {
  const int32_t n = chip_.regs[loc_SPBRG] + 1;
  const uint8_t txsta = chip_.regs[loc_TXSTA];
  bit_period = (txsta & sync_mode) ? n : (txsta & brgh) ? n * 4 : n * 16;
  // The step of this cycle takes the new period; a running bit keeps its count.
  if (enabled()) schedule_transmit(std::min(chip_.events.at(Tevent::usart_transmit), chip_.cycle_count));
}

int32_t Tpic_usart::cycles_to_shift_clock(uint64_t now) const {
  const uint64_t period = uint64_t(std::max(bit_period, 1));
  const uint64_t since = now > brg_start_ ? now - brg_start_ : 0;
  const uint64_t into = since % period;
  return since > 0 && into == 0 ? 0 : int32_t(period - into);
}

void Tpic_usart::rcsta_written(uint8_t old_value) {
  uint8_t& rcsta = chip_.regs[loc_RCSTA];
  const uint8_t value = rcsta;
  // OERR and FERR are read-only; clearing CREN clears OERR and resets the
  // receiver.
  if (value & cren) {
    rcsta = uint8_t((value & ~(oerr | ferr)) | (old_value & (oerr | ferr)));
  } else {
    rcsta = uint8_t((value & ~(oerr | ferr)) | (old_value & ferr));
    rx_state = 0;
    chip_.events.clear(Tevent::usart_receive);
  }
  if ((value & spen) && !(old_value & spen) && tx_pin >= 0) {
    // The pin shows it at this cycle's drive, as the ports do.
    if (synchronous()) ck_line = 0;
    else tx_line = 1;
  }
  if (value & spen) schedule_transmit(chip_.cycle_count);
  else chip_.events.clear(Tevent::usart_transmit);
  // The pins change hands: port images of the last sample no longer hold.
  if ((value ^ old_value) & spen) chip_.forget_last_sample();
  update_polling();
}

void Tpic_usart::txreg_written() {
  chip_.regs[loc_PIR1] &= uint8_t(~txif);
  tx_buffer_full = true;
  if (enabled()) schedule_transmit(chip_.cycle_count);
}

uint8_t Tpic_usart::rcreg_read() {
  const uint8_t v = chip_.regs[loc_RCREG];
  if (chip_.refresh) return v;
  if (rx_fifo_count > 0) --rx_fifo_count;
  if (rx_fifo_count > 0) {
    // FERR comes with the byte that moves into RCREG.
    chip_.regs[loc_RCREG] = rx_fifo_second;
    set_ferr(rx_ferr_second);
  } else {
    chip_.regs[loc_PIR1] &= uint8_t(~rcif);
  }
  return v;
}

void Tpic_usart::set_ferr(bool on) {
  uint8_t& rcsta = chip_.regs[loc_RCSTA];
  rcsta = uint8_t(on ? rcsta | ferr : rcsta & ~ferr);
}

void Tpic_usart::rx_fifo_put(uint8_t value, bool framing_error) {
  // FERR is buffered with its byte: RCSTA shows the one of the byte in RCREG.
  if (rx_fifo_count == 0) {
    chip_.regs[loc_RCREG] = value;
    set_ferr(framing_error);
  } else if (rx_fifo_count == 1) {
    rx_fifo_second = value;
    rx_ferr_second = framing_error;
  }
  if (++rx_fifo_count > 2) {
    rx_fifo_count = 2;
    chip_.regs[loc_RCSTA] |= oerr;
  }
  chip_.regs[loc_PIR1] |= rcif;
}

void Tpic_usart::transmit_due() {
  chip_.events.clear(Tevent::usart_transmit);
  if (!enabled() || tx_pin < 0) return;
  // The cycles since the last step only counted the bit down.
  const uint64_t now = chip_.cycle_count;
  if (tx_bit_count > 0 && now > stepped_at_ + 1) tx_bit_timer -= int32_t(now - stepped_at_ - 1);
  stepped_at_ = now;
  // SPBRG written since the last step: a frame's next bit waits for the
  // first shift clock of the generator started again.
  if (std::exchange(brg_restarted_, false) && tx_bit_count > 0 && !synchronous())
    tx_bit_timer = cycles_to_shift_clock(now) + 1;
  if (synchronous()) {
    synchronous_step();
    schedule_transmit(now + 1);
    return;
  }
  transmit_step();
  if (tx_bit_count > 0 && (chip_.regs[loc_TXSTA] & txen)) schedule_transmit(now + uint64_t(std::max(tx_bit_timer, 1)));
}

void Tpic_usart::take_txreg() {
  tx_buffer_full = false;
  chip_.regs[loc_PIR1] |= txif;
  chip_.regs[loc_TXSTA] &= uint8_t(~trmt);
}

// The synchronous master's frame: TXREG, TX9D above it with TX9, and ones
// after it; 8 or 9 bits to shift out.
void Tpic_usart::load_shift_register(int32_t bits) {
  const uint8_t txsta = chip_.regs[loc_TXSTA];
  const bool nine = txsta & tx9;
  tx_shift = nine ? chip_.regs[loc_TXREG] + 256 * (txsta & 1) + 0xFE00 : chip_.regs[loc_TXREG] + 0xFF00;
  tx_bit_count = bits + (nine ? 1 : 0);
  tx_bit_timer = bit_period;
  take_txreg();
}

// An asynchronous frame: the start bit below the data, TX9D above it with
// TX9, then the stop bit; one step more ends the stop bit. TXREG moves into
// the shift register at once, but the start bit waits for the baud rate
// generator's next shift clock, and each bit lasts to the next.
void Tpic_usart::load_async_frame() {
  const uint8_t txsta = chip_.regs[loc_TXSTA];
  const bool nine = txsta & tx9;
  tx_shift = chip_.regs[loc_TXREG] << 1 | (nine ? (txsta & 1) << 9 | 0xFC00 : 0xFE00);
  tx_bit_count = nine ? 12 : 11;
  take_txreg();
  tx_bit_timer = cycles_to_shift_clock(chip_.cycle_count);
  if (tx_bit_timer == 0) shift_out_bit();
}

void Tpic_usart::shift_out_bit() {
  --tx_bit_count;
  tx_line = tx_shift & 1;
  tx_shift >>= 1;
  tx_bit_timer = bit_period;
}

void Tpic_usart::transmit_step() {
  uint8_t& txsta = chip_.regs[loc_TXSTA];
  if (!(txsta & txen)) {
    // Nothing shifts while TXEN is clear; a waiting byte starts once it is set.
    tx_line = 1;
    if (tx_bit_count == 0 && !tx_buffer_full) txsta |= trmt;
  } else {
    if (tx_bit_count == 0) {
      tx_line = 1;
    } else if (--tx_bit_timer <= 0) {
      shift_out_bit();
    }
    if (tx_bit_count == 0) {
      if (tx_buffer_full) load_async_frame();
      else txsta |= trmt;
    }
  }
  chip_.pins_change();
  chip_.pins[size_t(tx_pin)].state = tx_line;
  set_image_bit(tx_image_bit, tx_line != 0);
}

void Tpic_usart::synchronous_step() {
  // One-cycle clock pulses, one per bit period.
  uint8_t& txsta = chip_.regs[loc_TXSTA];
  uint8_t& rcsta = chip_.regs[loc_RCSTA];
  const bool transmitting = txsta & txen;
  clock_was_high = ck_line == 1;
  ck_line = 0;
  if (tx_bit_count == 0) {
    dt_line = transmitting ? line_released : 1;
  } else if (--tx_bit_timer <= 0) {
    --tx_bit_count;
    tx_bit_timer = bit_period;
    if (transmitting) {
      if (tx_bit_count > 0) {
        dt_line = tx_shift & 1;
        ck_line = 1;
        tx_shift >>= 1;
      }
    } else if (tx_bit_count == 0) {
      rcsta &= uint8_t(~sren);
    } else {
      ck_line = 1;
      dt_line = line_released;
    }
  }
  if (tx_bit_count == 0) {
    if (transmitting) {
      if (tx_buffer_full) {
        load_shift_register(8);
        dt_line = tx_shift & 1;
        tx_shift >>= 1;
        ck_line = 1;
      } else {
        txsta |= trmt;
      }
    } else if (((rcsta & sren) && !(chip_.regs[loc_PIR1] & rcif)) || (rcsta & cren)) {
      tx_bit_count = (txsta & tx9) ? 9 : 8;
      tx_bit_timer = bit_period;
      dt_line = line_released;
      ck_line = 1;
    }
  }
  chip_.pins_change();
  chip_.pins[size_t(tx_pin)].state = ck_line;
  set_image_bit(tx_image_bit, ck_line != 0);
  if (rx_pin >= 0) {
    chip_.pins[size_t(rx_pin)].state = dt_line;
    set_image_bit(rx_image_bit, dt_line != 0);
  }
}

void Tpic_usart::update_polling() {
  const uint8_t rcsta = chip_.regs[loc_RCSTA];
  if (!(rcsta & spen) || rx_pin < 0) {
    polling_ = false;
  } else if (synchronous()) {
    polling_ = (rcsta & (sren | cren)) != 0;
  } else {
    // Waiting for a start bit, or for the idle line after a framing
    // error, on a line that something drives; an unconnected line is idle.
    const bool wired = chip_.pins[size_t(rx_pin)].connection;
    if (rx_state == 2 && !wired) rx_state = 0;
    polling_ = (rcsta & cren) && rx_state != 1 && wired;
  }
}

void Tpic_usart::poll() {
  if (synchronous()) {
    synchronous_receive();
    return;
  }
  if (rx_state == 1) return;
  const bool high = line_high(chip_.pins[size_t(rx_pin)]);
  // After a low stop bit, a start bit begins only once the line was idle.
  if (rx_state == 2) {
    if (high) rx_state = 0;
    return;
  }
  if (high) return;
  // A start edge: the first sample half a bit on, then one a bit apart.
  rx_shift = 0;
  rx_bit_count = 10;
  rx_state = 1;
  polling_ = false;
  chip_.events.set(Tevent::usart_receive, chip_.cycle_count + uint64_t(std::max(bit_period / 2, 1)));
}

void Tpic_usart::synchronous_receive() {
  // Samples DT once after every clock pulse.
  if (!(chip_.regs[loc_RCSTA] & (sren | cren)) || (chip_.regs[loc_TXSTA] & txen)) {
    rx_bit_count = 0;
    return;
  }
  if (!clock_was_high) return;
  if (rx_bit_count <= 0) {
    rx_shift = 0;
    rx_bit_count = 8;
  }
  rx_shift = (rx_shift >> 1) | (line_high(chip_.pins[size_t(rx_pin)]) ? 0x80 : 0);
  if (--rx_bit_count == 0) rx_fifo_put(uint8_t(rx_shift));
}

void Tpic_usart::receive_due() {
  chip_.events.clear(Tevent::usart_receive);
  if (rx_state == 0 || rx_pin < 0) return;
  const int32_t rx = line_high(chip_.pins[size_t(rx_pin)]) ? 1 : 0;
  rx_shift = (rx_shift >> 1) | (rx << 9);
  if (--rx_bit_count > 0) {
    chip_.events.set(Tevent::usart_receive, chip_.cycle_count + uint64_t(std::max(bit_period, 1)));
    return;
  }
  // Start bit, 8 data bits, stop bit. A low stop bit is a framing error:
  // the byte still arrives, with FERR.
  const int32_t data = rx_shift >> 1;
  const bool framing_error = !(data & 0x100);
  rx_fifo_put(uint8_t(data), framing_error);
  rx_state = framing_error ? 2 : 0;
  update_polling();
}

void Tpic_usart::reset() {
  tx_bit_count = 0;
  tx_buffer_full = false;
  tx_line = 1;
  ck_line = 0;
  dt_line = line_released;
  rx_state = 0;
  rx_fifo_count = 0;
  rx_ferr_second = false;
  spbrg_written();
  chip_.events.clear(Tevent::usart_transmit);
  chip_.events.clear(Tevent::usart_receive);
  update_polling();
}
