/*
 * Each encoder ORs its operands unmasked into a fixed opcode, so callers must keep f below 128, b
 * below 8 and d at 0 or 1.
 */
#pragma once
// Instruction words of the 14-bit core, for test programs.

#include <cstdint>

namespace op {
inline uint16_t movlw(int k) { return uint16_t(0x3000 | k); }
inline uint16_t movwf(int f) { return uint16_t(0x0080 | f); }
// d = 0 leaves the result in W, 1 in the register: movf(0x20, 1) gives 0x0800 | 0x80 | 0x20 =
// 0x08A0.
inline uint16_t movf(int f, int d) { return uint16_t(0x0800 | d << 7 | f); }
inline uint16_t incf(int f, int d) { return uint16_t(0x0A00 | d << 7 | f); }
inline uint16_t decfsz(int f, int d) { return uint16_t(0x0B00 | d << 7 | f); }
inline uint16_t incfsz(int f, int d) { return uint16_t(0x0F00 | d << 7 | f); }
// The bit number fills bits 7 to 9: bsf(3, 5) gives 0x1400 | 0x280 | 3 = 0x1683.
inline uint16_t bsf(int f, int b) { return uint16_t(0x1400 | b << 7 | f); }
inline uint16_t bcf(int f, int b) { return uint16_t(0x1000 | b << 7 | f); }
inline uint16_t btfsc(int f, int b) { return uint16_t(0x1800 | b << 7 | f); }
// k must stay below 0x800, the bit that would turn this word into go_to's 0x2800.
inline uint16_t call(int k) { return uint16_t(0x2000 | k); }
inline uint16_t go_to(int k) { return uint16_t(0x2800 | k); }
inline uint16_t retlw(int k) { return uint16_t(0x3400 | k); }
constexpr uint16_t nop = 0x0000, ret = 0x0008, retfie = 0x0009, sleep = 0x0063, clrwdt = 0x0064;
}  // namespace op
