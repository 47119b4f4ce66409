// The USART (asynchronous and synchronous master) and the SPI master of the
// SSP module, stepped once per instruction cycle, and their register hooks.
// All timing is in instruction cycles.
#include "pic14_coreform.h"
#include "pin_levels.h"

namespace {
constexpr int32_t loc_SSPSTAT = 0x094;
constexpr int32_t line_released = 4;

// An unconnected input reads high; otherwise the pin's input level, so a
// weak low reads low.
bool line_high(const tio_pin& pin) { return !pin.connection || digital_input_level(pin) != 0; }
}  // namespace

void tPIC_14_coreform::set_usart_pins(int32_t rx_pin, int32_t tx_pin, int32_t port, int32_t rx_bit, int32_t tx_bit) {
  usart_rx_pin = rx_pin;
  usart_tx_pin = tx_pin;
  usart_port = port;
  usart_rx_bit = rx_bit;
  usart_tx_bit = tx_bit;
  // The pins live as long as the chip and never move.
  tx_pin_ = &pins[size_t(tx_pin)];
  tx_image_bit_ = uint8_t(1 << tx_bit);
}

void tPIC_14_coreform::txsta_written(uint8_t value) {
  tx_steady = rx_quiet = false;
  if (value & 0x20) {
    regs[loc_PIR1] |= 0x10;
  } else {
    tx_bit_count = 0;
    tx_buffer_full = false;
  }
  spbrg_written();
}

void tPIC_14_coreform::spbrg_written() {
  tx_steady = false;
  const int32_t n = regs[loc_SPBRG] + 1;
  const uint8_t txsta = regs[loc_TXSTA];
  usart_bit_period = (txsta & 0x10) ? n : (txsta & 0x04) ? n * 4 : n * 16;
}

void tPIC_14_coreform::rcsta_written(uint8_t old_value, uint8_t value) {
  tx_steady = rx_quiet = false;
  // OERR is read-only; clearing CREN clears it and resets the receiver.
  if (value & 0x10) {
    regs[loc_RCSTA] = uint8_t((value & ~0x02) | (old_value & 0x02));
  } else {
    regs[loc_RCSTA] = uint8_t(value & ~0x02);
    rx_state = 0;
  }
  if (!(value & 0x80) || (old_value & 0x80) || usart_tx_pin < 0) return;
  if (regs[loc_TXSTA] & 0x10) {
    ck_line = 0;
    pins[size_t(usart_tx_pin)].state = 0;
  } else {
    tx_line = 1;
    pins[size_t(usart_tx_pin)].state = 1;
  }
}

void tPIC_14_coreform::txreg_written() {
  tx_steady = false;
  regs[loc_PIR1] &= uint8_t(~0x10);
  tx_buffer_full = true;
}

uint8_t tPIC_14_coreform::rcreg_read() {
  const uint8_t v = regs[loc_RCREG];
  if (refresh) return v;
  if (rx_fifo_count > 0) --rx_fifo_count;
  if (rx_fifo_count > 0) regs[loc_RCREG] = rx_fifo_second;
  else regs[loc_PIR1] &= uint8_t(~0x20);
  return v;
}

void tPIC_14_coreform::rx_fifo_put(uint8_t value) {
  if (rx_fifo_count == 0) regs[loc_RCREG] = value;
  else if (rx_fifo_count == 1) rx_fifo_second = value;
  if (++rx_fifo_count > 2) {
    rx_fifo_count = 2;
    regs[loc_RCSTA] |= 0x02;
  }
  regs[loc_PIR1] |= 0x20;
}

void tPIC_14_coreform::usart_transmit() {
  if (usart_tx_pin < 0) return;
  uint8_t& txsta = regs[loc_TXSTA];
  const bool txen = txsta & 0x20;
  // Loads the waiting byte into the shift register: 8 or 9 data bits, plus
  // the start and stop bits in asynchronous mode.
  auto load = [&](bool sync) {
    if (txsta & 0x40) {
      tx_shift = regs[loc_TXREG] + 256 * (txsta & 1) + 0xFE00;
      tx_bit_count = sync ? 9 : 11;
    } else {
      tx_shift = regs[loc_TXREG] + 0xFF00;
      tx_bit_count = sync ? 8 : 10;
    }
    tx_bit_timer = usart_bit_period;
    tx_buffer_full = false;
    regs[loc_PIR1] |= 0x10;
    txsta &= uint8_t(~0x02);
  };
  uint8_t& image = port_image[size_t(usart_port)];
  auto set_image_bit = [&image](int32_t bit, bool high) {
    image = uint8_t(high ? image | (1 << bit) : image & ~(1 << bit));
  };

  if (!(txsta & 0x10)) {
    if (!txen) {
      // Nothing shifts while TXEN is clear; a waiting byte starts once it is set.
      tx_line = 1;
      if (tx_bit_count == 0 && !tx_buffer_full) txsta |= 0x02;
    } else {
      if (tx_bit_count == 0) {
        tx_line = 1;
      } else if (--tx_bit_timer <= 0) {
        --tx_bit_count;
        tx_line = tx_shift & 1;
        tx_shift >>= 1;
        tx_bit_timer = usart_bit_period;
      }
      if (tx_bit_count == 0) {
        if (tx_buffer_full) {
          load(false);
          tx_line = 0;
        } else {
          txsta |= 0x02;
        }
      }
    }
    pins[size_t(usart_tx_pin)].state = tx_line;
    set_image_bit(usart_tx_bit, tx_line != 0);
    // Idle, the next step raises the line: steady only once it is high.
    tx_steady = quiet_skips && (txen || (tx_bit_count == 0 && !tx_buffer_full)) && (tx_bit_count > 0 || tx_line == 1);
    return;
  }

  // Synchronous master: one-cycle clock pulses, one per bit period.
  uint8_t& rcsta = regs[loc_RCSTA];
  clock_was_high = ck_line == 1;
  ck_line = 0;
  if (tx_bit_count == 0) {
    dt_line = txen ? line_released : 1;
  } else if (--tx_bit_timer <= 0) {
    --tx_bit_count;
    tx_bit_timer = usart_bit_period;
    if (txen) {
      if (tx_bit_count > 0) {
        dt_line = tx_shift & 1;
        ck_line = 1;
        tx_shift >>= 1;
      }
    } else if (tx_bit_count == 0) {
      rcsta &= uint8_t(~0x20);
    } else {
      ck_line = 1;
      dt_line = line_released;
    }
  }
  if (tx_bit_count == 0) {
    if (txen) {
      if (tx_buffer_full) {
        load(true);
        dt_line = tx_shift & 1;
        tx_shift >>= 1;
        ck_line = 1;
      } else {
        txsta |= 0x02;
      }
    } else if (((rcsta & 0x20) && !(regs[loc_PIR1] & 0x20)) || (rcsta & 0x10)) {
      tx_bit_count = (txsta & 0x40) ? 9 : 8;
      tx_bit_timer = usart_bit_period;
      dt_line = line_released;
      ck_line = 1;
    }
  }
  pins[size_t(usart_tx_pin)].state = ck_line;
  set_image_bit(usart_tx_bit, ck_line != 0);
  if (usart_rx_pin >= 0) {
    pins[size_t(usart_rx_pin)].state = dt_line;
    set_image_bit(usart_rx_bit, dt_line != 0);
  }
}

void tPIC_14_coreform::usart_receive() {
  if (usart_rx_pin < 0) return;
  const uint8_t rcsta = regs[loc_RCSTA];
  const tio_pin& pin = pins[size_t(usart_rx_pin)];

  if (regs[loc_TXSTA] & 0x10) {
    // Synchronous: sample DT once after every clock pulse.
    if (!(rcsta & 0x30) || (regs[loc_TXSTA] & 0x20)) {
      rx_bit_count = 0;
      return;
    }
    if (!clock_was_high) return;
    if (rx_bit_count <= 0) {
      rx_shift = 0;
      rx_bit_count = 8;
    }
    rx_shift = (rx_shift >> 1) | (line_high(pin) ? 0x80 : 0);
    if (--rx_bit_count == 0) rx_fifo_put(uint8_t(rx_shift));
    return;
  }

  // Asynchronous: a start edge, half a bit, then ten samples a bit apart.
  // Off, or idle with nothing on the pin, the step finds nothing to do
  // until a hook or a connection changes that.
  if (!(rcsta & 0x10)) {
    rx_quiet = quiet_skips;
    return;
  }
  const int32_t rx = line_high(pin) ? 1 : 0;
  if (rx_state == 0) {
    if (!pin.connection) rx_quiet = quiet_skips;
    if (rx == 0) {
      rx_shift = 0;
      rx_bit_count = 10;
      rx_bit_timer = usart_bit_period / 2;
      rx_state = 1;
    }
    return;
  }
  if (--rx_bit_timer > 0) return;
  rx_shift = (rx_shift >> 1) | (rx << 9);
  if (--rx_bit_count > 0) {
    rx_bit_timer = usart_bit_period;
    return;
  }
  // Start bit, 8 data bits, stop bit; a low stop bit drops the frame.
  const int32_t data = rx_shift >> 1;
  if (data & 0x100) rx_fifo_put(uint8_t(data));
  rx_state = 0;
}

void tPIC_14_coreform::sspcon_written(uint8_t value) {
  static constexpr int32_t periods[4] = {1, 4, 16, 16};
  spi_period = periods[value & 3];
}

void tPIC_14_coreform::sspbuf_written() { spi_start_request = true; }

void tPIC_14_coreform::spi_transmit() {
  // Only the master modes are modelled.
  if ((regs[loc_SSPCON] & 0x0F) > 3 || spi_sck_pin < 0) return;
  previous_sck = sck;
  sck = 0;
  if (spi_count == 0) {
    if (spi_start_request) {
      spi_count = 10;
      spi_clock_timer = spi_period;
      spi_tx_shift = regs[loc_SSPBUF];
      spi_rx_shift = 0;
      spi_start_request = false;
    }
  } else if (spi_count == 1) {
    spi_count = 0;
    regs[loc_PIR1] |= 0x08;
    regs[loc_SSPBUF] = uint8_t(spi_rx_shift);
    regs[loc_SSPSTAT] |= 0x01;  // BF
  } else if (spi_count == 2) {
    spi_count = 1;
  } else if (--spi_clock_timer <= 0) {
    // Most significant bit first.
    spi_clock_timer = spi_period;
    --spi_count;
    sck = 1;
    sdo = (spi_tx_shift >> 7) & 1;
    spi_tx_shift = (spi_tx_shift << 1) & 0xFF;
  }
  pins[size_t(spi_sck_pin)].state = sck;
  if (spi_sdo_pin >= 0) pins[size_t(spi_sdo_pin)].state = sdo;
}

void tPIC_14_coreform::spi_receive() {
  if (previous_sck != 1 || spi_sdi_pin < 0) return;
  const int32_t sdi = line_high(pins[size_t(spi_sdi_pin)]) ? 1 : 0;
  spi_rx_shift = ((spi_rx_shift << 1) | sdi) & 0xFF;
}
