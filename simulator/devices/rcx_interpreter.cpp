// The RCX byte code: one instruction per call, or its listing text. Here the
// dispatch to the opcode families (rcx_opcodes_*.cpp, rcx_sources.cpp), the
// opcodes that are only listed, and the error, listing and reply helpers.

#include "rcx_device.h"

#include "rcx_interpreter_internal.h"

#include <array>

using rcx_interpreter::hex;

void tRCX_device::end_task_on_error(int32_t task, const std::string& reason) {
  Trcx_task& t = tasks[size_t(task >= 0 && task <= 10 ? task : 10)];
  pc = uint16_t(instruction_start);
  t.pc = instruction_start;
  t.state = rcx_task_stopped;
  t.return_cell = -1;
  t.loop_depth = 0;
  std::string who = task == 10 ? std::string("Direct command") : "Task " + std::to_string(t.number);
  if (task != 10 && t.number >= 0 && t.number < variable_count && !task_names[size_t(t.number)].empty())
    who += " (" + task_names[size_t(t.number)] + ")";
  const std::string line = who + " stopped at " + hex(instruction_start, 4) + ": " + reason;
  task_errors.push_back(line);
  sound_lines.push_back(line);
  selected_sound_line = int32_t(sound_lines.size()) - 1;
  window->changed();
}

void tRCX_device::list(const std::string& text) {
  if (listing_mode) listing_text = hex(instruction_start, 4) + "\t" + text;
}

void tRCX_device::reply(int32_t count) {
  comm.count = count;
  send_comm_message();
}

void tRCX_device::send_comm_message() {
  std::string out;
  comm.build_message(out);
  rcx_link().send_peer_bytes(out, mcu_number);
}

namespace {

// The family that runs each opcode: a file each (rcx_opcodes_*.cpp, the
// variable opcodes in rcx_sources.cpp); any other opcode is only listed, or
// unknown.
enum Tfamily : uint8_t { listed, variable, flow, motor, sensor, sound, brick };
constexpr std::array<uint8_t, 256> families = [] {
  std::array<uint8_t, 256> f{};
  for (const int op : {0x05, 0x14, 0x24, 0x34, 0x44, 0x54, 0x64, 0x74, 0x84, 0x94}) f[size_t(op)] = variable;
  for (const int op :
       {0x17, 0x27, 0x37, 0x43, 0x50, 0x71, 0x72, 0x81, 0x82, 0x85, 0x92, 0x95, 0xF0, 0xF1, 0xF2, 0xF3, 0xF6})
    f[size_t(op)] = flow;
  for (const int op : {0x13, 0x21, 0x67, 0x77, 0xA3, 0xE1}) f[size_t(op)] = motor;
  for (const int op : {0x32, 0x42, 0x97, 0xA1, 0xA7, 0xB7, 0xD1}) f[size_t(op)] = sensor;
  for (const int op : {0x02, 0x23, 0x51, 0xD0, 0xE0}) f[size_t(op)] = sound;
  for (const int op : {0x10, 0x12, 0x15, 0x22, 0x30, 0x31, 0x33, 0x52, 0x90, 0x91, 0xB1, 0xB2, 0xD2, 0xE5, 0xF7})
    f[size_t(op)] = brick;
  return f;
}();

}  // namespace

bool tRCX_device::execute_instruction(int32_t task) {
  instruction_start = pc;
  const int32_t raw_opcode = fetch_byte();
  opcode = uint8_t(raw_opcode & 0xF7);
  if (task < 0 || task > 10) task = 10;
  // Variables 32..47 are this task's own while it executes.
  current_task = task;
  struct Trestore {
    int32_t& t;
    ~Trestore() { t = 0; }
  } restore{current_task};
  switch (families[opcode]) {
    case variable: execute_variable_opcode(); return true;
    case flow: execute_flow_opcode(task); return true;
    case motor: execute_motor_opcode(); return true;
    case sensor: execute_sensor_opcode(); return true;
    case sound: execute_sound_opcode(); return true;
    case brick: execute_brick_opcode(raw_opcode); return true;
    default: return execute_listed_opcode();
  }
}

// Opcodes the brick lists and does not run; their operands are skipped so
// that the listing stays aligned.
bool tRCX_device::execute_listed_opcode() {
  auto skip = [&](int n) {
    for (int i = 0; i < n; ++i) fetch_byte();
  };
  switch (opcode) {
    case 0x60: LIST("**** TurnOff"); return true;
    case 0x61:
      skip(1);
      LIST("**** DeleteTask");
      return true;
    case 0x62:
      skip(2);
      LIST("**** DataLogNext");
      return true;
    case 0x73:
      skip(3);
      LIST("**** EnterAccessControl");
      return true;
    case 0xA0: LIST("**** ExitAccessControl"); return true;
    case 0xC1:
      skip(1);
      LIST("**** DeleteSub");
      return true;
    case 0xC2:
      skip(2);
      LIST("**** SendUartData");
      return true;
    case 0xD7:
      skip(1);
      LIST("**** SetPriority");
      return true;
    case 0x25:
    case 0x35:
    case 0x45: LIST(""); return true;
    case 0x80: LIST("ClearSound"); return true;
    case 0x03:
      skip(3);
      LIST("DirectEvent");
      return true;
    case 0x04:
      skip(4);
      LIST("CalibrateEvent");
      return true;
    case 0x06: LIST("ClearAllEevents"); return true;
    case 0x93:
      skip(3);
      LIST("SetEvent");
      return true;
    case 0xB0: LIST("ExitEventCheck"); return true;
    case 0xB4:
      skip(4);
      LIST("SEnterEventCheck");
      return true;
    case 0xB5:
      skip(5);
      LIST("LEnterEventCheck");
      return true;
    default: LIST("**** UNKNOWN"); return false;
  }
}
