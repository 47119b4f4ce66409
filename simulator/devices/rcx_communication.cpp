#include "rcx_communication.h"

namespace {

struct Treply {
  uint8_t request;
  int16_t length;
};

constexpr Treply replies[47] = {
    {0x10, 0}, {0x30, 2}, {0x22, 0}, {0x31, 0},  {0xB1, 0}, {0x60, 0},   {0x05, 0}, {0x12, 2}, {0x14, 0}, {0x24, 0},
    {0x34, 0}, {0x54, 0}, {0x44, 0}, {0x84, 0},  {0x94, 0}, {0x74, 0},   {0x64, 0}, {0x52, 1}, {0x62, 1}, {0xA4, 255},
    {0x42, 0}, {0x32, 0}, {0xD1, 0}, {0xA1, 0},  {0xE1, 0}, {0x13, 0},   {0x21, 0}, {0x51, 0}, {0x23, 0}, {0x33, 0},
    {0x91, 0}, {0x71, 0}, {0x25, 1}, {0x45, 1},  {0x81, 0}, {0x50, 0},   {0x61, 0}, {0x40, 0}, {0x35, 1}, {0xC1, 0},
    {0x70, 0}, {0x15, 4}, {0x75, 1}, {0xA5, 25}, {0x65, 0}, {0x20, 188}, {0xD2, 0},
};

}  // namespace

uint8_t TRCX_communication_tool::reply_opcode(uint8_t request, int32_t& reply_length) {
  const uint8_t plain = request & 0xF7;
  for (const Treply& r : replies) {
    if (r.request != plain) continue;
    reply_length = r.length;
    uint8_t op = r.request == 0xD2 ? 0x00 : uint8_t(~r.request & 0xF7);
    if (!(request & 0x08)) op |= 0x08;
    return op;
  }
  reply_length = 0;
  return 0;
}

void TRCX_communication_tool::build_message(std::string& out) const {
  out.clear();
  out.reserve(size_t(5 + 2 * (count > 0 ? count : 0) + 2));
  out.push_back(char(0x55));
  out.push_back(char(0xFF));
  out.push_back(char(0x00));
  uint32_t sum = 0;
  for (int32_t i = 1; i <= count && i < int32_t(buffer.size()); ++i) {
    const uint8_t b = buffer[size_t(i)];
    sum += b;
    out.push_back(char(b));
    out.push_back(char(uint8_t(~b)));
  }
  const uint8_t check = uint8_t(sum & 0xFF);
  out.push_back(char(check));
  out.push_back(char(uint8_t(~check)));
}
