// RCX byte code, the flow opcodes: jumps, loop counters, subroutine calls,
// and the starts, ends, stops and waits of tasks.

#include "rcx_device.h"

#include "rcx_interpreter_internal.h"

using rcx_interpreter::hex;

namespace {

// Relative jumps count from the cell of their first offset byte.
uint16_t short_target(int32_t at, int32_t d) { return uint16_t((d & 128) ? at - (d & 127) : at + (d & 127)); }
uint16_t long_target(int32_t at, int32_t lo, int32_t hi) {
  const int32_t dist = hi * 128 + (lo & 127);
  return uint16_t((lo & 128) ? at - dist : at + dist);
}

}  // namespace

void tRCX_device::execute_flow_opcode(int32_t task) {
  const bool run = !listing_mode;
  Trcx_task& me = tasks[size_t(task)];
  switch (opcode) {
    case 0x27: {
      const int32_t at = pc, d = fetch_byte();
      const uint16_t target = short_target(at, d);
      LIST("ShortJump " + hex(target, 4));
      if (run) pc = target;
      return;
    }
    case 0x72: {
      const int32_t at = pc, lo = fetch_byte(), hi = fetch_byte();
      const uint16_t target = long_target(at, lo, hi);
      LIST("LongJump " + hex(target, 4));
      if (run) pc = target;
      return;
    }
    case 0x85:
    case 0x95: {
      const int32_t c1 = fetch_byte(), c2 = fetch_byte(), i1 = fetch_word(), i2 = fetch_byte();
      const int32_t at = pc;
      const int32_t off = opcode == 0x85 ? fetch_byte() : fetch_word();
      const uint16_t target = uint16_t(at + off);
      const int32_t r = (c1 >> 6) & 3;
      if (listing_mode) {
        auto operand = [&](int32_t k, int32_t i) -> std::string {
          if (k == 2) return std::to_string(int16_t(i));
          if (k == 9) return "Sens_" + std::to_string(i + 1);
          return "";
        };
        // The relation under which the jump is taken.
        static const char* const rel[4] = {"<=", ">=", "<>", "="};
        LIST("if " + operand(c1 & 63, i1) + rel[r] + operand(c2 & 63, i2) +
             (opcode == 0x85 ? " short " + hex(target, 2) : " far " + hex(target, 4)));
        return;
      }
      const int32_t x = get_source_value(c1 & 63, i1), y = get_source_value(c2 & 63, i2);
      // The branch is taken when the coded relation does not hold.
      bool jump = false;
      switch (r) {
        case 0: jump = x <= y; break;
        case 1: jump = x >= y; break;
        case 2: jump = x != y; break;
        default: jump = x == y; break;
      }
      if (jump) pc = target;
      return;
    }
    case 0x82: {
      const int32_t k = fetch_byte(), i = fetch_byte();
      LIST("SetLoopCounter " + source_text(k, i));
      if (!run) return;
      if (me.loop_depth >= Trcx_task::loop_depth_max)
        end_task_on_error(task, "more than " + std::to_string(Trcx_task::loop_depth_max) + " nested loop counters");
      else me.loop_counters[size_t(me.loop_depth++)] = get_source_value(k, i);
      return;
    }
    case 0x37:
    case 0x92: {
      // Leaves the loop when its counter is used up, else counts one pass.
      const int32_t at = pc, off = opcode == 0x37 ? fetch_byte() : fetch_word();
      const uint16_t target = uint16_t(at + off);
      LIST(std::string(opcode == 0x37 ? "CheckLoopCounter " : "LCheckLoopCounter ") + hex(target, 4));
      if (!run) return;
      if (me.loop_depth <= 0) {
        end_task_on_error(task, "CheckLoopCounter without SetLoopCounter");
      } else if (int32_t& c = me.loop_counters[size_t(me.loop_depth - 1)]; c <= 0) {
        --me.loop_depth;
        pc = target;
      } else {
        --c;
      }
      return;
    }
    case 0xF2:
    case 0xF3: {
      const int32_t var = fetch_byte(), at = pc, lo = fetch_byte();
      const uint16_t target = opcode == 0xF2 ? short_target(at, lo) : long_target(at, lo, fetch_byte());
      LIST(std::string(opcode == 0xF2 ? "SDecVarJumpLTZero " : "LDecVarJumpLTZero ") + var_text(var) + " " +
           hex(target, 4));
      if (!run) return;
      if (int32_t* v = variable_slot(var)) {
        *v = wrap16(int64_t(*v) - 1);
        if (*v < 0) pc = target;
      }
      return;
    }
    case 0x17: {
      const int32_t n = fetch_byte();
      LIST("GoSub " + (n < variable_count && !sub_names[size_t(n)].empty() ? sub_names[size_t(n)] : std::to_string(n)));
      if (!run) return;
      if (me.return_cell >= 0) end_task_on_error(task, "GoSub inside a subroutine");
      else if (n >= sub_count || sub_start[size_t(n)] < 0)
        end_task_on_error(task, "GoSub to subroutine " + std::to_string(n) + ", which the program does not hold");
      else {
        me.return_cell = pc;
        pc = uint16_t(sub_start[size_t(n)]);
      }
      return;
    }
    case 0xF6:
      LIST("EndOfSub");
      if (!run) return;
      if (me.return_cell < 0) {
        end_task_on_error(task, "EndOfSub without a GoSub");
      } else {
        pc = uint16_t(me.return_cell);
        me.return_cell = -1;
      }
      return;
    case 0x71: {
      const int32_t t = fetch_byte();
      LIST("StartTask " + std::to_string(t));
      if (run && t >= 0 && t < task_count) start_task(t, task);
      return;
    }
    case 0x81: {
      const int32_t t = fetch_byte();
      LIST("StopTask " + std::to_string(t));
      if (run && t <= 10)
        tasks[size_t(t)].state = tasks[size_t(t)].state == rcx_task_never ? rcx_task_never : rcx_task_stopped;
      return;
    }
    case 0x50:
      LIST("StopAllTasks");
      if (run)
        for (Trcx_task& t : tasks)
          if (t.state != rcx_task_never) t.state = rcx_task_stopped;
      return;
    case 0x43: {
      const int32_t k = fetch_byte(), i = fetch_word();
      const int32_t v = (get_source_value(k, i) & 0xFFFF) * 10;
      LIST("Wait " + std::to_string(v) + " msec");
      if (run) {
        me.wait_count = me.wait_reload = v;
        me.state = rcx_task_waiting;
      }
      return;
    }
    case 0xF0:
      LIST("--- End of Task " + (listing_number >= 0 && listing_number < variable_count
                                     ? task_names[size_t(listing_number)]
                                     : std::string()));
      if (run) {
        // The end of a subroutine's code returns from its call.
        if (me.return_cell >= 0) {
          pc = uint16_t(me.return_cell);
          me.return_cell = -1;
          return;
        }
        pc = uint16_t(instruction_start);
        me.pc = instruction_start;
        me.state = rcx_task_stopped;
      }
      return;
    case 0xF1: {
      const int32_t t = fetch_byte();
      if (listing_mode) {
        if (t >= 0 && t <= 9) listing_number = t;
        LIST("--- Start of Task " + task_names[size_t(t < variable_count ? t : 0)]);
      }
      return;
    }
  }
}
