#pragma once
// The USART (asynchronous, and synchronous master) and the SSP's SPI
// master. Their steps come as the chip's timed events: a transmitter steps
// in the drive of the cycles in which it changes a line, a receiver
// samples its pin in the cycles that its bit timing names, or in every
// cycle while it waits for a start bit on a wired line. All timing is in
// instruction cycles.

#include <cstdint>

class tPIC_14_coreform;
class tio_pin;

class Tpic_usart {
public:
  explicit Tpic_usart(tPIC_14_coreform& chip) : chip_(chip) {}
  // RX/DT and TX/CK: pins, their port and their bits in its image.
  void set_pins(int32_t rx_pin, int32_t tx_pin, int32_t port, int32_t rx_bit, int32_t tx_bit);
  int32_t rx_pin = -1, tx_pin = -1, port = 1;
  uint8_t rx_image_bit = 0, tx_image_bit = 0;

  int32_t bit_period = 16;
  int32_t tx_shift = 0, tx_bit_count = 0, tx_bit_timer = 0;
  bool tx_buffer_full = false;
  int32_t tx_line = 1, ck_line = 0, dt_line = 4;
  bool clock_was_high = false;
  // 0 waiting for a start bit, 1 receiving, 2 waiting for the idle line
  // after a frame whose stop bit was low.
  int32_t rx_state = 0, rx_shift = 0, rx_bit_count = 0;
  uint8_t rx_fifo_second = 0;
  int32_t rx_fifo_count = 0;
  // FERR of the byte behind RCREG (RCSTA's FERR is the one in RCREG).
  bool rx_ferr_second = false;

  // Register hooks (the register already holds the new value).
  void txsta_written(uint8_t old_value);
  void spbrg_written();
  void rcsta_written(uint8_t old_value);
  void txreg_written();
  uint8_t rcreg_read();
  // A received byte; `framing_error`: its stop bit was low (FERR).
  void rx_fifo_put(uint8_t value, bool framing_error = false);

  // The transmitter's step, in a drive; the receiver's sample, at a cycle's start.
  void transmit_due();
  void receive_due();
  // The receiver looks at its pin in every cycle (cycle_start).
  bool polling() const { return polling_; }
  void poll();
  // The lines the USART holds its pins to, after a port drive set them
  // from TRIS and the latch; and its bits of a new port image.
  void show_lines();
  void show_image(uint8_t& image) const;
  // A connection or the receiver's state changed: poll or not.
  void update_polling();
  void reset();

private:
  tPIC_14_coreform& chip_;
  bool polling_ = false;
  uint64_t stepped_at_ = 0;  // the cycle of the transmitter's last step
  // The cycle the baud rate generator started from (an SPBRG write, a
  // reset): its shift clock ticks every bit period after it.
  uint64_t brg_start_ = 0;
  bool brg_restarted_ = false;  // since the transmitter's last step
  bool enabled() const;
  bool synchronous() const;
  void set_bit_period();
  void set_ferr(bool on);
  // Cycles from `now` to the generator's next shift clock (0: `now` is one).
  int32_t cycles_to_shift_clock(uint64_t now) const;
  void set_image_bit(uint8_t bit, bool high);
  void transmit_step();
  void synchronous_step();
  // TXREG into the shift register: TXIF up, TRMT down, the buffer empty.
  void take_txreg();
  void load_shift_register(int32_t bits);
  void load_async_frame();
  void shift_out_bit();
  void schedule_transmit(uint64_t cycle);
  void synchronous_receive();
};

class Tpic_spi {
public:
  explicit Tpic_spi(tPIC_14_coreform& chip) : chip_(chip) {}
  int32_t sck_pin = -1, sdi_pin = -1, sdo_pin = -1;
  int32_t period = 1;
  int32_t count = 0, clock_timer = 0, tx_shift = 0, rx_shift = 0;
  bool start_request = false;
  int32_t sck = 0, previous_sck = 0, sdo = 0;

  void sspcon_written();
  void sspbuf_written();
  // A transfer's clock steps in every cycle's drive; the sample after a
  // clock pulse comes at the next cycle's start.
  void transmit_due();
  bool receiving() const { return previous_sck == 1; }
  void receive();
  void show_lines();
  void reset();

private:
  tPIC_14_coreform& chip_;
  bool enabled() const;
  void schedule();
};
