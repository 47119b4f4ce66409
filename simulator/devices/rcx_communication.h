#pragma once
// Infrared framing of the RCX: header $55 $FF $00, every byte followed by its
// complement, and a checksum of opcode and data.

#include <array>
#include <cstdint>
#include <string>

class TRCX_communication_tool {
public:
  // Byte 0 a copy of the opcode while framing, byte 1 the reply opcode,
  // bytes 2 onwards the data.
  std::array<uint8_t, 1004> buffer{};
  int32_t count = 0;  // bytes from byte 1 on that belong to the message

  // The reply opcode of a request, toggle bit inverted; 0 and length 0 for a
  // request not in the table.
  static uint8_t reply_opcode(uint8_t request, int32_t& reply_length);
  // Buffer bytes 1..count framed for the wire.
  void build_message(std::string& out) const;
};
