// Program images as the NQC compiler writes them: a 12-byte header, code
// chunks padded to four bytes, then name symbols to the end of the file.

#include "rcx_device.h"

#include "base/ini.h"
#include "host.h"

#include <optional>

Trcx_image_result tRCX_device::read_rcx_file() {
  const std::string& file = program_files[size_t(program_slot)];
  // The shared reader opens without blocking and takes only regular files, so a pipe or a
  // device named as the program cannot stall the simulator.
  std::string error;
  const std::optional<std::string> content = base::read_file(file, &error);
  if (!content) {
    program_problem = "The RCX program file \"" + file + "\" cannot be read: " + error;
    host().show_message(program_problem);
    return Trcx_image_result::missing;
  }
  const std::vector<uint8_t> bytes(content->begin(), content->end());
  const Trcx_image_result r = load_image(bytes);
  if (r == Trcx_image_result::ok) return r;
  program_problem = "The RCX program file \"" + file + "\" is damaged and was not loaded: " +
                    (r == Trcx_image_result::too_large ? "it holds more tasks or code than the brick takes"
                                                       : "it ends before the code and names its header announces");
  host().show_message(program_problem);
  return r;
}

Trcx_image_result tRCX_device::load_image(const std::vector<uint8_t>& all) {
  const size_t size = all.size() < size_t(max_image_bytes) ? all.size() : size_t(max_image_bytes);
  // Everything is read into copies first: a damaged image leaves the
  // previous program in place.
  std::array<uint16_t, code_size> new_code;
  new_code.fill(16383);
  std::array<Trcx_task, 11> new_tasks{};
  int32_t new_count = 0;
  std::array<int32_t, sub_count> new_subs;
  new_subs.fill(-1);
  std::array<std::string, variable_count> names[3];

  size_t pos = 0;
  auto u8 = [&](uint8_t& v) {
    if (pos + 1 > size) return false;
    v = all[pos++];
    return true;
  };
  auto u16 = [&](int32_t& v) {
    if (pos + 2 > size) return false;
    v = all[pos] | (all[pos + 1] << 8);
    pos += 2;
    return true;
  };
  if (size < 12) return Trcx_image_result::truncated;
  pos = 6;
  int32_t chunks = 0, symbols = 0;
  u16(chunks);
  u16(symbols);
  pos = 12;
  int32_t cell = 0;
  for (int32_t c = 0; c < chunks; ++c) {
    uint8_t type = 0, number = 0;
    int32_t n = 0;
    if (!u8(type) || !u8(number) || !u16(n)) return Trcx_image_result::truncated;
    if (pos + size_t(n) > size) return Trcx_image_result::truncated;
    const int32_t cells = n + 1 + (type == 0 ? 2 : 0);
    if (cell + cells > max_program) return Trcx_image_result::too_large;
    if (type == 0) {
      if (new_count >= 10 || number > 9) return Trcx_image_result::too_large;
      new_code[size_t(cell++)] = 241;
      new_code[size_t(cell++)] = number;
      Trcx_task& t = new_tasks[size_t(new_count++)];
      t.start = cell;
      t.length = n;
      t.number = number;
      t.state = number == 0 ? rcx_task_running : rcx_task_stopped;
      t.pc = cell;
      t.wait_count = 0;
    } else if (type == 1 && number < sub_count) {
      new_subs[number] = cell;
    }
    for (int32_t i = 0; i < n; ++i) new_code[size_t(cell++)] = all[pos + size_t(i)];
    new_code[size_t(cell++)] = 240;
    pos += size_t(n) + size_t((4 - n % 4) % 4);
  }
  // Only a file longer than the reader takes may end inside its names;
  // any other that does, or holds fewer names than its header counts, lost
  // its end.
  const bool cut = all.size() > size;
  if (pos > size && !cut) return Trcx_image_result::truncated;
  int32_t names_read = 0;
  while (pos < size) {
    uint8_t type = 0, idx = 0;
    int32_t n = 0;
    if (!u8(type) || !u8(idx) || !u16(n) || pos + size_t(n) > size) {
      if (cut) break;
      return Trcx_image_result::truncated;
    }
    ++names_read;
    if (type <= 2 && idx < variable_count && n > 0) {
      std::string s(all.begin() + std::ptrdiff_t(pos), all.begin() + std::ptrdiff_t(pos) + (n - 1));
      const size_t z = s.find('\0');
      if (z != std::string::npos) s.resize(z);
      names[type][idx] = s;
    }
    pos += size_t(n);
  }
  if (names_read < symbols && !cut) return Trcx_image_result::truncated;
  code = new_code;
  tasks = new_tasks;
  task_count = new_count;
  sub_start = new_subs;
  task_names = names[0];
  sub_names = names[1];
  variable_names = names[2];
  program_length = cell;
  scope_names_changed = true;
  return Trcx_image_result::ok;
}
