#include "rcx_device.h"

#include "base/numbers.h"
#include "base/paths.h"
#include "circuit.h"
#include "device_common.h"
#include "pin_levels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

Ircx_beeper silent_beeper;
Ircx_beeper* current_beeper = &silent_beeper;
// The bricks' replies go out through the program's link to its partners.
class Tpeer_bridge : public Ircx_link {
public:
  void send_peer_bytes(const std::string& bytes, int32_t processor) override {
    peer_link().send_peer_bytes(bytes, processor);
  }
};
Tpeer_bridge peer_bridge;
Ircx_link* current_link = &peer_bridge;

int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool file_exists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

}  // namespace

Ircx_beeper& rcx_beeper() { return *current_beeper; }
void set_rcx_beeper(Ircx_beeper* b) { current_beeper = b ? b : &silent_beeper; }
Ircx_link& rcx_link() { return *current_link; }
void set_rcx_link(Ircx_link* l) { current_link = l ? l : &peer_bridge; }

tRCX_device::tRCX_device(int32_t index_, int32_t type_number_) : tMCU_device(index_, type_number_, 11) {
  name = "RIS2.0";
  param_count = base_param_count + 9;
  param_description = "width, height, invert, slot, files";
  static const char* const pin_names[11] = {"Motor-A",           "Motor-B",           "Motor-C",          "Sensor 1",
                                            "Sensor 2",          "Sensor 3",          "IR input",         "IR output",
                                            "Internal Sensor-1", "Internal Sensor-2", "Internal Sensor-3"};
  for (int32_t i = 0; i < 11; ++i) {
    tio_pin& p = pins[size_t(i)];
    p.name = pin_names[i];
    if (i < 8) p.kind = pin_analog_bidir;
    else {
      p.kind = pin_analog_out;
      p.resistance = 1;
    }
    if (i < 6) {
      p.resistance = 10;
      p.conductance = 0.1;
      p.capacitance = 0;
    }
  }
  code.fill(16383);
  sub_start.fill(-1);
  lcd_text = "00.00";
  slot_text.clear();
  set_graph_size(graph_width, graph_height);
  for (auto& l : listings) l.reserve(64);
  sound_lines.reserve(64);
  last_refresh_ms = wall_ms();
}

tRCX_device::~tRCX_device() = default;

std::string tRCX_device::caption() const { return device_caption(name, index); }

// ---------------------------------------------------------------- files

void tRCX_device::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(window_width));
  list.push_back(std::to_string(window_height));
  std::string inv;
  for (bool b : motor_invert) inv += b ? 'I' : 'N';
  for (bool b : sensor_invert) inv += b ? 'I' : 'N';
  list.push_back(inv);
  list.push_back(std::to_string(program_slot));
  // The simulation file joins the items with commas.
  for (const std::string& f : program_files) list.push_back(without_commas(relative_path(f)));
}

void tRCX_device::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  window_width = base::str_to_int32_def(item(2), window_width);
  window_height = base::str_to_int32_def(item(3), window_height);
  const std::string inv = item(4);
  for (size_t i = 0; i < 6; ++i) {
    const bool set = i < inv.size() && inv[i] == 'I';
    if (i < 3) motor_invert[i] = set;
    else sensor_invert[i - 3] = set;
  }
  const int32_t slot = base::str_to_int32_def(item(5), 0);
  // A slot outside 0..4 from a file would index past the five names.
  program_slot = slot >= 0 && slot <= 4 ? slot : 0;
  for (size_t i = 0; i < 5; ++i) program_files[i] = list.size() > 6 + i ? absolute_path(item(6 + i)) : std::string();
  window->changed();
  do_reset();
}

void tRCX_device::load_program_file(const std::string& file_name) {
  if (!file_exists(file_name)) return;
  program_files[size_t(program_slot)] = file_name;
  do_reset();
}

// ---------------------------------------------------------------- reset

void tRCX_device::do_reset() {
  // The wait below processes window messages; a reset asked for meanwhile
  // must not run inside this one.
  if (resetting_) return;
  resetting_ = true;
  struct Tguard {
    bool& flag;
    ~Tguard() { flag = false; }
  } guard{resetting_};

  shown_page = 0;
  reset_notice_shown = true;
  rcx_window->reset_notice(true);
  window->changed();
  rcx_window->reset_wait();

  const std::string& file = program_files[size_t(program_slot)];
  file_label = base::file_name_of(file);
  program_problem.clear();
  // A file named but missing says so, as a damaged one does.
  if (!file.empty()) read_rcx_file();
  for (int32_t t = 0; t < task_count; ++t) tasks[size_t(t)].priority = t + 1;

  listing_mode = true;
  pc = 0;
  listing_number = 0;
  for (auto& l : listings) l.clear();
  instruction_length.fill(0);
  while (pc < program_length) {
    const int32_t start = pc;
    execute_instruction(listing_number);
    listings[size_t(listing_number)].push_back(listing_text);
    const int32_t len = int32_t(pc) - start;
    instruction_length[size_t(start)] = uint8_t(len > 0 && len < 256 ? len : 1);
    if (pc <= start) break;  // a cell that does not advance would loop forever
  }
  listing_selector_max = listing_number;
  if (listing_number > 0) {
    listing_selector[0] = 0;
    listing_selector[1] = 1;
  } else {
    listing_selector[1] = listing_number;
  }
  update_display();
  listing_mode = false;
  ++reset_count;

  for (int32_t m = 0; m < 3; ++m) set_source_value(17, m, 143);
  for (int32_t s = 0; s < 3; ++s) {
    set_source_value(9, s, 1023);
    set_source_value(10, s, 0);
    set_source_value(11, s, 0);
  }
  mute = false;
  direct_command_start = direct_command_end = direct_start;
  pc = 0;
  program_running = true;
  reset_notice_shown = false;
  rcx_window->reset_notice(false);
  window->changed();
}

// ---------------------------------------------------------------- tick step

bool tRCX_device::execute1() {
  if (flag_1ms) {
    if (own_loop && --own_loop_countdown <= 0) {
      own_loop = false;
      own_single_step = true;
    }
    if (step_request || own_single_step) {
      own_single_step = false;
      stop_request = true;
    }
    if (--countdown_10ms <= 0 || stop_request) {
      countdown_10ms = 10;
      // Each 100 ms timer counts the 10 ms steps since its own clear or set.
      for (size_t i = 0; i < 4; ++i) {
        sources[26][i] = (sources[26][i] + 1) % 32768;
        if (++timer_steps[i] >= 10) {
          timer_steps[i] = 0;
          sources[1][i] = (sources[1][i] + 1) % 32768;
        }
      }
      if (--countdown_100ms <= 0) {
        countdown_100ms = 10;
        update_display();
      }
    }
    for (int32_t t = 0; t < task_count; ++t) {
      Trcx_task& task = tasks[size_t(t)];
      if (task.state == rcx_task_running) {
        pc = uint16_t(task.pc);
        execute_instruction(t);
        // A stop or end inside the instruction already placed the counter.
        task.pc = pc;
      } else if (task.state == rcx_task_waiting) {
        if (--task.wait_count <= 0) task.state = rcx_task_running;
      }
    }
    if (direct_command_start < direct_command_end) {
      pc = uint16_t(direct_command_start);
      execute_instruction(10);
      direct_command_end = direct_command_start;
    }
  }
  if (flag_100us) {
    const int64_t now = wall_ms();
    if (now - last_refresh_ms > 500) {
      last_refresh_ms = now;
      if (program_running) run_indicator_enabled = !run_indicator_enabled;
      refresh_labels();
    }
    drive_motor_pins();
    if (--countdown_pwm <= 0) {
      countdown_pwm = 2;
      motor_pwm();
      if (cycle_counter % 16 == 0) process_sensors();
      cycle_counter = (cycle_counter + 1) % 80;
    }
    if (shown_page == 1) draw_motor_graph();
    else if (shown_page == 2) draw_sensor_graph();
    drive_sensor_pins();
  }
  return true;
}

void tRCX_device::start_task(int32_t t, int32_t current) {
  Trcx_task& task = tasks[size_t(t)];
  task.state = rcx_task_running;
  task.pc = task.start;
  task.wait_count = task.wait_reload = 0;
  task.return_cell = -1;
  task.loop_depth = 0;
  // A task that starts itself goes on at its top, not behind the start.
  if (t == current) pc = uint16_t(task.start);
}

// ---------------------------------------------------------------- connections

void tRCX_device::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  apply_connection(*this, pin, source_device, source_pin);
}

void tRCX_device::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  window->changed();
}

void tRCX_device::stopped() {
  rcx_window->select_current_lines();
  window->changed();
}

// ---------------------------------------------------------------- processor view

void tRCX_device::signal_name(int32_t kind, int32_t number, std::string& out) {
  static const char* const names[37] = {"Variable",
                                        "Timer",
                                        "Constant",
                                        "Motor Status",
                                        "Random",
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        "Program Slot",
                                        "Sensor Value",
                                        "Sensor Type",
                                        "Sensor Mode",
                                        "Sensor Raw",
                                        "Sensor Boolean",
                                        "Watch",
                                        "Message",
                                        nullptr,
                                        "Global Motor",
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        "Counter",
                                        nullptr,
                                        "Task Event",
                                        nullptr,
                                        "Event State",
                                        "10 ms Timer",
                                        "Click Counter",
                                        "Upper Treshold",
                                        "Lower Treshold",
                                        "Hysteresis",
                                        "Duration",
                                        nullptr,
                                        "UART Setup",
                                        "Battery Level",
                                        "Firmware Version",
                                        "Indirect Variable"};
  out.clear();
  if (kind == 0) {
    variable_name(number, out);
  } else if (kind == signal_pc) {
    out = "PC-" + std::to_string(number);
  } else if (kind == signal_rcx_registers) {
    if (number >= 0 && number < 37 && names[number]) out = names[number];
  }
}

int32_t tRCX_device::signal_value(int32_t kind, int32_t number) {
  if (kind == signal_pc) return number >= 0 && number <= 10 ? tasks[size_t(number)].pc : 0;
  return get_source_value(kind, number);
}

void tRCX_device::variable_name(int32_t number, std::string& out) {
  out = number >= 0 && number < variable_count ? variable_names[size_t(number)] : std::string();
}

void tRCX_device::show_location(int32_t kind, int32_t number, int32_t position) {
  if (kind == signal_pc) rcx_window->show_code_location(number, position);
}

int32_t tRCX_device::listing_line_of(int32_t task, int32_t cell) const {
  // Lines start with their instruction's cell; a subroutine listed before a
  // task's start marker is found as well as the task's own code.
  if (task < 0 || task > 9 || cell < 0 || cell >= code_size) return -1;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%04X\t", unsigned(cell));
  const std::vector<std::string>& lines = listings[size_t(task)];
  for (size_t line = 0; line < lines.size(); ++line)
    if (lines[line].compare(0, 5, prefix) == 0) return int32_t(line);
  return -1;
}

int32_t tRCX_device::task_pc_cell(int32_t listing) const {
  for (int32_t t = 0; t < task_count; ++t)
    if (tasks[size_t(t)].number == listing) return tasks[size_t(t)].pc;
  return -1;
}

// ---------------------------------------------------------------- display

void tRCX_device::update_display() {
  if (--minute_countdown <= 0) {
    minute_countdown = 600;
    if (++watch_minutes >= 60) {
      watch_minutes = 0;
      if (++watch_hours > 23) watch_hours = 0;
    }
    if (power_down_minutes != -1) --power_down_minutes;
  }
  auto two = [](int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  view_marker = -1;
  if (display_mode == 0) {
    lcd_text = two(watch_hours) + "." + two(watch_minutes);
  } else if (display_mode >= 1 && display_mode <= 3) {
    lcd_text = std::to_string(get_source_value(9, display_mode - 1));
    view_marker = display_mode - 1;
  } else if (display_mode >= 4 && display_mode <= 6) {
    const Trcx_motor& m = motors[size_t(display_mode - 4)];
    lcd_text = std::to_string(m.power);
    view_marker = m.forwards ? display_mode - 1 : display_mode + 2;
  } else {
    // A negative value keeps its digits and point and gets the sign in front.
    const int32_t v = get_source_value(user_display_kind, user_display_index);
    std::string t = std::to_string(v < 0 ? -int64_t(v) : int64_t(v));
    while (t.size() < 4) t.insert(t.begin(), '0');
    const int32_t p = user_display_point;
    if (p >= 1 && p <= 3) t.insert(size_t(4 - p), 1, '.');
    lcd_text = v < 0 ? "-" + t : t;
  }
  power_down_gauge = power_down_minutes == -1 ? 150 : power_down_minutes * 10;
  slot_text = std::to_string(program_slot + 1);
  const std::string_view f = program_files[size_t(program_slot)];
  const size_t slash = f.rfind('/');
  const std::string_view shown = slash == std::string_view::npos ? f : f.substr(slash + 1);
  if (file_label != shown) file_label.assign(shown);
  if (link_activity > 0) {
    ir_visible = true;
    ir_enabled = transmitter_power;
    --link_activity;
  } else {
    ir_visible = false;
  }
  window->changed();
}

void tRCX_device::refresh_labels() {
  ++labels_refreshed;
  for (size_t i = 0; i < 3; ++i)
    if (pulse_button_down[i]) {
      test_button_down[i] = !test_button_down[i];
      pulse_button_down[i] = false;
    }
  window->changed();
}

const char* tRCX_device::sensor_mode_label(int32_t mode) {
  static const char* const labels[8] = {"Raw", "Bool", "Edge", "Puls", "%", "C", "F", "Angle"};
  return labels[(mode >> 5) & 7];
}

std::string tRCX_device::sensor_value_label(int32_t sensor) {
  const int32_t mode = (sources[11][size_t(sensor)] >> 5) & 7;
  const int32_t v = sources[9][size_t(sensor)];
  if (mode == 5 || mode == 6) {
    const int32_t a = v < 0 ? -v : v;
    return std::string(v < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
  }
  return std::to_string(v);
}

void tRCX_device::set_graph_size(int32_t width, int32_t height) {
  graph_width = std::clamp(width, 1, graph_max_width);
  graph_height = height > 7 ? height : 7;
  trace_height = graph_height / 7;
  trace_scale = base::round_half_even_32(1024.0 / trace_height);
  graph_page = -1;
}

int32_t tRCX_device::graph_trace_middle(int32_t page, int32_t trace) const {
  // As the graphs below draw them: a motor's sense rises up to 25 rows above
  // its base line, the sensor moments' trace 10 to 43; a sensor's state up
  // to one trace height, the PWM slot's between one and two.
  if (page == 1) return trace < 3 ? (2 * trace + 1) * trace_height - 13 : 7 * trace_height - 26;
  return trace < 3 ? 2 * (trace + 1) * trace_height - trace_height / 2 : 6 * trace_height + trace_height / 2;
}

// Graph columns: graph_y[trace][x] holds the y the trace reached at column x.
void tRCX_device::draw_motor_graph() {
  if (graph_page != 1) {
    graph_page = 1;
    graph_x = 0;
  }
  graph_counter = (graph_counter + 1) % 8;
  if (motor_timebase && graph_counter != 0) return;
  const int32_t w = graph_width < graph_max_width ? graph_width : graph_max_width;
  if (graph_x >= w && cycle_counter == 1) {
    graph_x = 0;
    ++graph_restarts;
  }
  if (graph_x >= w) return;
  for (int32_t k = 1; k <= 3; ++k)
    graph_y[size_t(k - 1)][size_t(graph_x + 1)] = int16_t((2 * k - 1) * trace_height -
                                                          motors[size_t(k - 1)].sense / 40);
  graph_y[3][size_t(graph_x + 1)] = motor_timebase ? int16_t(0)
                                                   : int16_t(7 * trace_height - (cycle_counter % 16 == 0 ? 10 : 43));
  ++graph_x;
}

void tRCX_device::draw_sensor_graph() {
  if (graph_page != 2) {
    graph_page = 2;
    graph_x = 0;
  }
  const int32_t w = graph_width < graph_max_width ? graph_width : graph_max_width;
  if (graph_x >= w && cycle_counter == 1) {
    graph_x = 0;
    ++graph_restarts;
  }
  if (graph_x >= w) return;
  const int32_t scale = trace_scale > 0 ? trace_scale : 1;
  for (int32_t k = 1; k <= 3; ++k) {
    const int16_t y = int16_t(2 * k * trace_height - pins[size_t(2 + k)].state / scale);
    graph_y[size_t(k - 1)][size_t(graph_x + 1)] = y;
    graph_y[size_t(k - 1)][size_t(graph_x + 2)] = y;
  }
  const int32_t previous = (cycle_counter + 79) % 80;
  const bool slot_on = (previous / 5) % 8 > 0;
  const int16_t y = int16_t(8 * trace_height - (slot_on ? trace_height : 2 * trace_height));
  graph_y[3][size_t(graph_x + 1)] = y;
  graph_y[3][size_t(graph_x + 2)] = y;
  graph_x += 2;
}

int32_t tRCX_device::motor_status(int32_t m) const {
  if (m < 0 || m > 2) return 0;
  const Trcx_motor& mo = motors[size_t(m)];
  int32_t s = mo.power - 1;
  if (mo.forwards) s += 8;
  if (mo.mode == rcx_motor_on) s += 128;
  if (mo.mode == rcx_motor_off) s += 64;
  return s;
}

// ---------------------------------------------------------------- buttons

void tRCX_device::press_on() {
  if (!brick_on) {
    brick_on = true;
    lcd_text = "00.00";
    slot_text = std::to_string(program_slot + 1);
    minute_countdown = 600;
    play_system_sound(1);
  } else {
    brick_on = false;
    lcd_text.clear();
    slot_text.clear();
    play_system_sound(0);
  }
  window->changed();
}

void tRCX_device::press_view() {
  play_system_sound(0);
  display_mode = (display_mode + 1) % 7;
  view_marker = -1;
  window->changed();
}

void tRCX_device::press_prgm() {
  if (program_running) press_run();
  else play_system_sound(0);
  program_slot = (program_slot + 1) % 5;
  slot_text = std::to_string(program_slot + 1);
  window->changed();
}

void tRCX_device::press_run() {
  play_system_sound(0);
  if (!program_running) {
    do_reset();
    return;
  }
  for (Trcx_task& t : tasks)
    if (t.state != rcx_task_never) t.state = rcx_task_stopped;
  program_running = false;
  run_indicator_enabled = true;
  window->changed();
}

void tRCX_device::press_pulse(int32_t pin) {
  if (pin < 3 || pin > 5) return;
  test_button_down[size_t(pin - 3)] = !test_button_down[size_t(pin - 3)];
  pulse_button_down[size_t(pin - 3)] = true;
  window->changed();
}

void tRCX_device::set_test_resistance(int32_t pin, int32_t ohm) {
  if (pin < 3 || pin > 5) return;
  test_resistance[size_t(pin - 3)] = ohm;
  window->changed();
}

int32_t tRCX_device::get_test_resistance(int32_t pin) const {
  return pin >= 3 && pin <= 5 ? test_resistance[size_t(pin - 3)] : 0;
}
