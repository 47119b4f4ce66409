#pragma once
// A chip's whole state as text, for tests that compare two ways of running
// it with a readable diff.

#include "pic14_coreform.h"

#include <string>

// Everything a register access may change, as text for a readable diff.
inline std::string state_of(tPIC_14_coreform& c) {
  std::string s;
  for (uint8_t v : c.regs) s += std::to_string(v) + ",";
  s += " pc=" + std::to_string(c.pc) + " bank=" + std::to_string(c.current_bank);
  s += " zdc=" + std::to_string(c.Z) + std::to_string(c.DC) + std::to_string(c.C);
  s += " na=" + std::to_string(c.not_available) + " shared=" + std::to_string(c.shared);
  // The timers as a program would read them, and when each acts next.
  s += " tmr0=" + std::to_string(c.timer0.read()) + " pre=" + std::to_string(c.timer0.prescaler.count);
  s += " tmr1=" + std::to_string(c.timer1.read()) + " tmr2=" + std::to_string(c.timer2.read());
  for (uint64_t due : c.events.due) s += " " + std::to_string(due);
  s += " fifo=" + std::to_string(c.usart.rx_fifo_count) + " unlock=" + std::to_string(c.memory_write.unlock_state);
  s += " txfull=" + std::to_string(c.usart.tx_buffer_full) + " spi=" + std::to_string(c.spi.start_request);
  for (int32_t m : c.marker_colours) s += " " + std::to_string(m);
  return s;
}

// The same with the pins, W, the cycle count, the USART's lines and the images.
inline std::string full_state(tPIC_14_coreform& c) {
  std::string s = state_of(c);
  for (const tio_pin& p : c.pins) s += " " + std::to_string(p.state);
  s += " W=" + std::to_string(c.W) + " cycles=" + std::to_string(c.cycle_count);
  // A bit's count is the cycles to the transmitter's next step.
  const uint64_t tx_due = c.events.at(Tevent::usart_transmit);
  s += " tx=" + std::to_string(c.usart.tx_bit_count) + "/" +
       std::to_string(tx_due == Tpic_events::never ? 0 : tx_due - c.cycle_count) + "/" +
       std::to_string(c.usart.tx_line) + " rx=" + std::to_string(c.usart.rx_state) + "/" +
       std::to_string(c.usart.rx_bit_count) + " images=" + std::to_string(c.port_image[0]) + "," +
       std::to_string(c.port_image[1]);
  return s;
}
