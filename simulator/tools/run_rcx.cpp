#include "run_rcx.h"

#include "rcx_device.h"
#include "run_options.h"

namespace {

const char* state_name(int32_t state) {
  switch (state) {
    case rcx_task_running: return "running";
    case rcx_task_waiting: return "waiting";
    case rcx_task_stopped: return "stopped";
    default: return "not loaded";
  }
}

void put_variable(std::ostream& out, const std::string& key, const tRCX_device& brick, int32_t index, int32_t value) {
  put_value(out, key, std::to_string(value));
  const std::string& name = brick.variable_names[size_t(index)];
  if (!name.empty()) put_value(out, key + ".name", name);
}

}  // namespace

void print_rcx(std::ostream& out, tRCX_device& brick, const std::string& prefix) {
  for (int32_t v = 0; v < tRCX_device::global_variable_count; ++v)
    put_variable(out, prefix + "var" + std::to_string(v), brick, v, brick.variables[size_t(v)]);
  for (int32_t t = 0; t < brick.task_count; ++t) {
    const Trcx_task& task = brick.tasks[size_t(t)];
    const std::string key = prefix + "task" + std::to_string(task.number);
    put_value(out, key, state_name(task.state));
    if (task.number >= 0 && task.number < tRCX_device::variable_count)
      put_value(out, key + ".name", brick.task_names[size_t(task.number)]);
    put_value(out, key + ".pc", hex_value(uint32_t(task.pc), 4));
    for (int32_t l = 0; l < Trcx_task::local_count; ++l) {
      const int32_t v = tRCX_device::global_variable_count + l;
      if (task.locals[size_t(l)] != 0 || !brick.variable_names[size_t(v)].empty())
        put_variable(out, key + ".var" + std::to_string(v), brick, v, task.locals[size_t(l)]);
    }
  }
  for (const std::string& line : brick.sound_lines) put_value(out, prefix + "log", line);
}
