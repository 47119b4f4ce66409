// The USART: asynchronous frames of a start bit, 8 or 9 data bits and a
// stop bit, and the synchronous master's one-cycle clock pulses.
#include "pic14_coreform.h"
#include "pin_levels.h"

namespace {
constexpr int32_t line_released = 4;
constexpr uint8_t spen = 0x80, rx9 = 0x40, sren = 0x20, cren = 0x10, oerr = 0x02;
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
  spbrg_written();
  update_polling();
}

void Tpic_usart::spbrg_written() {
  const int32_t n = chip_.regs[loc_SPBRG] + 1;
  const uint8_t txsta = chip_.regs[loc_TXSTA];
  bit_period = (txsta & sync_mode) ? n : (txsta & brgh) ? n * 4 : n * 16;
  // The running bit keeps its count; the step of this cycle takes the rest.
  if (enabled()) schedule_transmit(std::min(chip_.events.at(Tevent::usart_transmit), chip_.cycle_count));
}

void Tpic_usart::rcsta_written(uint8_t old_value) {
  uint8_t& rcsta = chip_.regs[loc_RCSTA];
  const uint8_t value = rcsta;
  // OERR is read-only; clearing CREN clears it and resets the receiver.
  if (value & cren) {
    rcsta = uint8_t((value & ~oerr) | (old_value & oerr));
  } else {
    rcsta = uint8_t(value & ~oerr);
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
  if (rx_fifo_count > 0) chip_.regs[loc_RCREG] = rx_fifo_second;
  else chip_.regs[loc_PIR1] &= uint8_t(~rcif);
  return v;
}

void Tpic_usart::rx_fifo_put(uint8_t value) {
  if (rx_fifo_count == 0) chip_.regs[loc_RCREG] = value;
  else if (rx_fifo_count == 1) rx_fifo_second = value;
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
  if (synchronous()) {
    synchronous_step();
    schedule_transmit(now + 1);
    return;
  }
  transmit_step();
  if (tx_bit_count > 0 && (chip_.regs[loc_TXSTA] & txen)) schedule_transmit(now + uint64_t(std::max(tx_bit_timer, 1)));
}

// TXREG moves into the shift register, TX9D above a 9-bit frame's data and
// ones after it: `bits` to shift out (one more with TX9), TXIF up, TRMT down.
void Tpic_usart::load_shift_register(int32_t bits) {
  uint8_t& txsta = chip_.regs[loc_TXSTA];
  const bool nine = txsta & tx9;
  tx_shift = nine ? chip_.regs[loc_TXREG] + 256 * (txsta & 1) + 0xFE00 : chip_.regs[loc_TXREG] + 0xFF00;
  tx_bit_count = bits + (nine ? 1 : 0);
  tx_bit_timer = bit_period;
  tx_buffer_full = false;
  chip_.regs[loc_PIR1] |= txif;
  txsta &= uint8_t(~trmt);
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
      --tx_bit_count;
      tx_line = tx_shift & 1;
      tx_shift >>= 1;
      tx_bit_timer = bit_period;
    }
    if (tx_bit_count == 0) {
      if (tx_buffer_full) {
        // 8 or 9 data bits between the start and the stop bit.
        load_shift_register(10);
        tx_line = 0;
      } else {
        txsta |= trmt;
      }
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
    // Waiting for a start bit on a line that something drives.
    polling_ = (rcsta & cren) && rx_state == 0 && chip_.pins[size_t(rx_pin)].connection;
  }
}

void Tpic_usart::poll() {
  if (synchronous()) {
    synchronous_receive();
    return;
  }
  if (rx_state != 0 || line_high(chip_.pins[size_t(rx_pin)])) return;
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
  // Start bit, 8 data bits, stop bit; a low stop bit drops the frame.
  const int32_t data = rx_shift >> 1;
  if (data & 0x100) rx_fifo_put(uint8_t(data));
  rx_state = 0;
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
  spbrg_written();
  chip_.events.clear(Tevent::usart_transmit);
  chip_.events.clear(Tevent::usart_receive);
  update_polling();
}
