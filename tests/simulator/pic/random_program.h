#pragma once
// Random programs for a lone chip's tests.

#include "pic_ops.h"

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

// Random programs on the registers that quiet runs treat apart (TMR0,
// OPTION, STATUS, INDF/FSR, the ports and TRIS, INTCON, PIR1/PIE1, TMR1,
// T1CON, TMR2, T2CON/PR2, TXREG) and on plain RAM, with timer interrupts,
// the USART sending or off, CLRWDT and the bank switched now and then.
// `busy`: a third of the body besides writes PORTB and reads PORTA into
// RAM, as programs that drive and watch pins do.
inline std::vector<uint16_t> random_program(std::mt19937& rng, bool busy = false) {
  auto pick = [&](std::initializer_list<int> list) { return *(list.begin() + rng() % list.size()); };
  auto file = [&] {
    return pick({0x00, 0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0E,
                 0x0F, 0x10, 0x11, 0x12, 0x19, 0x20, 0x21, 0x22, 0x23, 0x70});
  };
  const int body = 40, end = 136;
  std::vector<uint16_t> w(size_t(end + 1), op::nop);
  w[0] = op::go_to(8);
  // The handler clears the timer flags and counts.
  w[4] = op::bcf(0x0B, 2);
  w[5] = uint16_t(0x0180 | 0x0C);  // clrf PIR1
  w[6] = op::incf(0x70, 1);
  w[7] = op::retfie;
  const uint16_t setup[] = {op::bsf(3, 5), op::movlw(int(rng() % 256) & pick({0xFF, 0xDF, 0xD7, 0xD0})),
                            op::movwf(0x01),  // OPTION
                            op::movlw(int(rng() % 256)),
                            op::movwf(0x06),  // TRISB
                            op::movlw(pick({0x01, 0x00, 0x81, 0x03})),
                            op::movwf(0x0C),  // PIE1
                            op::bcf(3, 5), op::movlw(pick({0x01, 0x31, 0x00, 0x21})),
                            op::movwf(0x10),  // T1CON
                            op::movlw(pick({0x20, 0x21, 0x06, 0x0E, 0x01, 0x86})),
                            op::movwf(0x04),  // FSR
                            op::movlw(pick({0xA0, 0xE0, 0x00})),
                            op::movwf(0x0B),  // INTCON
                            // The USART sending at 5 cycles a bit, or off.
                            op::bsf(3, 5), op::movlw(4),
                            op::movwf(0x19),  // SPBRG
                            op::movlw(0x24),
                            op::movwf(0x18),  // TXSTA
                            op::bcf(3, 5), op::movlw(pick({0x90, 0x00})),
                            op::movwf(0x18),  // RCSTA
                            // TMR2 against PR2, with pre- and postscaler, or off.
                            op::bsf(3, 5), op::movlw(int(rng() % 256) & pick({0xFF, 0x0F, 0x03})),
                            op::movwf(0x12),                                                                   // PR2
                            op::bcf(3, 5), op::movlw(pick({0x04, 0x05, 0x0E, 0x3D, 0x00})), op::movwf(0x12)};  // T2CON
  for (size_t i = 0; i < std::size(setup); ++i) w[8 + i] = setup[i];
  for (int a = body; a < end; ++a) {
    if (busy && rng() % 3 == 0) {
      w[size_t(a)] = pick({op::movwf(0x06), op::incf(0x06, 1), uint16_t(0x0986),      // comf PORTB,f
                           op::movf(0x05, 0), op::movf(0x05, 1), uint16_t(0x0705)});  // addwf PORTA,w
      if (w[size_t(a)] == op::movf(0x05, 0) && a + 1 < end) w[size_t(++a)] = op::movwf(0x20 + int(rng() % 4));
      continue;
    }
    const int kind = int(rng() % 100);
    const int f = file(), d = int(rng() % 2), b = int(rng() % 8);
    // addwf andwf xorwf movf incf decf rlf swapf
    if (kind < 40)
      w[size_t(a)] = uint16_t(pick({0x0700, 0x0500, 0x0600, 0x0800, 0x0A00, 0x0300, 0x0D00, 0x0E00}) | d << 7 | f);
    else if (kind < 55) w[size_t(a)] = op::movwf(f);
    else if (kind < 65) w[size_t(a)] = op::movlw(int(rng() % 256));
    else if (kind < 75) w[size_t(a)] = rng() % 2 ? op::bsf(f, b) : op::bcf(f, b);
    else if (kind < 85) w[size_t(a)] = rng() % 2 ? op::btfsc(f, b) : uint16_t(0x1C00 | b << 7 | f);  // btfss
    else if (kind < 90) w[size_t(a)] = uint16_t(0x0180 | f);                                         // clrf
    else if (kind < 93) w[size_t(a)] = op::bsf(3, 5);
    else if (kind < 96) w[size_t(a)] = op::bcf(3, 5);
    else if (kind < 98) w[size_t(a)] = op::clrwdt;
    else w[size_t(a)] = op::go_to(a + 1 + int(rng() % 4));
  }
  w[size_t(end)] = op::go_to(body);
  return w;
}

// The data EEPROM's unlock sequence and WR laid over a random program's
// body in one or two places, with WREN set or clear (a refused write), to
// one of the bytes 0 to 3: in the 62x's register layout (bank 1), or with
// `layout_87x` in the 87x's (banks 2 and 3, EEPGD clear). Bank 0 after it.
inline void add_eeprom_writes(std::vector<uint16_t>& w, std::mt19937& rng, bool layout_87x) {
  for (size_t at : {size_t(40 + rng() % 30), size_t(88 + rng() % 30)}) {
    if (rng() % 4 == 0) continue;
    const int wren = rng() % 2 ? 0x1400 : 0x1000;  // bsf or bcf EECON1,WREN
    std::vector<uint16_t> seq;
    if (layout_87x)
      seq = {op::bcf(3, 5),   op::bsf(3, 6), op::movlw(int(rng() % 4)), op::movwf(0x0D), op::movlw(int(rng() % 256)),
             op::movwf(0x0C), op::bsf(3, 5), op::bcf(0x0C, 7)};
    else
      seq = {op::bsf(3, 5),  op::bcf(3, 6), op::movlw(int(rng() % 4)), op::movwf(0x1B), op::movlw(int(rng() % 256)),
             op::movwf(0x1A)};
    const int eecon1 = layout_87x ? 0x0C : 0x1C, eecon2 = layout_87x ? 0x0D : 0x1D;
    for (uint16_t word : {uint16_t(wren | 2 << 7 | eecon1), op::movlw(0x55), op::movwf(eecon2), op::movlw(0xAA),
                          op::movwf(eecon2), op::bsf(eecon1, 1), op::bcf(eecon1, 2), op::bcf(3, 5), op::bcf(3, 6)})
      seq.push_back(word);
    for (size_t i = 0; i < seq.size(); ++i) w[at + i] = seq[i];
  }
}
