#pragma once
// The RCX brick: five program slots, a byte-code interpreter running one
// instruction per task and simulated millisecond, three PWM motor pins,
// three sensor pins with the light-sensor power phase, tones and the
// infrared request parser. The window shows and edits the fields below.

#include "device.h"
#include "program_link.h"
#include "rcx_communication.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the brick asks of its window beyond the generic device window.
class Ircx_window {
public:
  virtual ~Ircx_window() = default;
  // The reset notice: shown, then about one second of waiting with the
  // window responsive, then hidden by the caller.
  virtual void reset_notice(bool shown) { (void)shown; }
  virtual void reset_wait() {}
  // Select the current instruction's line in both code listings.
  virtual void select_current_lines() {}
  // Select, in each listing showing `task`, the instruction starting at `cell`.
  virtual void show_code_location(int32_t task, int32_t cell) {
    (void)task;
    (void)cell;
  }
};
inline Ircx_window no_rcx_window;

// Tones of the brick's speaker; the player must not block the caller.
class Ircx_beeper {
public:
  virtual ~Ircx_beeper() = default;
  virtual void tone(int32_t frequency, int32_t ms) {
    (void)frequency;
    (void)ms;
  }
  virtual void pause(int32_t ms) { (void)ms; }
};
Ircx_beeper& rcx_beeper();
// nullptr restores the silent default.
void set_rcx_beeper(Ircx_beeper* b);

// Bytes for the link partner, addressed by the brick's processor number. By
// default they go to the program's peer link (program_link.h).
class Ircx_link {
public:
  virtual ~Ircx_link() = default;
  virtual void send_peer_bytes(const std::string& bytes, int32_t processor) {
    (void)bytes;
    (void)processor;
  }
};
Ircx_link& rcx_link();
// nullptr restores the default.
void set_rcx_link(Ircx_link* l);

enum : int32_t { rcx_task_never = 0, rcx_task_stopped = 1, rcx_task_running = 2, rcx_task_waiting = 3 };
enum : int32_t { rcx_motor_float = 0, rcx_motor_off = 1, rcx_motor_on = 2 };

struct Trcx_task {
  static constexpr int32_t loop_depth_max = 4;
  static constexpr int32_t local_count = 16;  // variables 32..47
  int32_t start = 0, length = 0, number = 0, state = rcx_task_never;
  int32_t pc = 0, wait_count = 0, wait_reload = 0, priority = 0;
  int32_t return_cell = -1;  // behind the pending GoSub; -1 none
  std::array<int32_t, loop_depth_max> loop_counters{};
  int32_t loop_depth = 0;
  std::array<int32_t, local_count> locals{};
};

struct Trcx_motor {
  int32_t power = 8;
  bool forwards = true;
  int32_t mode = rcx_motor_float;
  int32_t max_power = 8;
  bool global_reverse = false;
  bool enabled = true;
  int32_t direction_countdown = 0;
  int32_t saved_power = 0;
  int32_t output = 0;
  int32_t sense = 0;
};

// Result of reading a program image.
enum class Trcx_image_result { ok, missing, truncated, too_large };

// The link handler reaches it as an Ilink_rcx.
class tRCX_device : public tMCU_device, public Ilink_rcx {
public:
  static constexpr int32_t code_size = 5101;
  static constexpr int32_t direct_start = 5001;
  static constexpr int32_t max_program = 5001;
  static constexpr int32_t max_image_bytes = 16383;
  static constexpr int32_t source_kinds = 37;
  static constexpr int32_t variable_count = 48;
  static constexpr int32_t global_variable_count = 32;  // 32..47 belong to each task
  static constexpr int32_t sub_count = 8;
  static constexpr int32_t graph_max_width = 1024;

  tRCX_device(int32_t index, int32_t type_number);
  ~tRCX_device() override;

  Ircx_window* rcx_window = &no_rcx_window;

  // Constants and counters.
  int32_t battery_mv = 7123;
  int32_t firmware_version = 328;
  int32_t rom_version = 301;
  int32_t power_down_minutes = 1234;  // -1 never
  int32_t minute_countdown = 600;     // 100 ms steps
  int32_t watch_hours = 0, watch_minutes = 0;
  int32_t program_slot = 0;
  std::array<std::string, 5> program_files;
  bool transmitter_power = false;
  int32_t display_mode = 0;
  int32_t user_display_kind = 0, user_display_index = 0, user_display_point = 0;
  int32_t data_log_size = 0;

  std::array<Trcx_motor, 3> motors;
  std::array<bool, 3> motor_invert{};
  std::array<bool, 3> sensor_invert{};
  int32_t previous_quadrant = 0;
  bool mute = false;

  std::array<std::array<int32_t, 6>, source_kinds> sources{};
  std::array<int32_t, global_variable_count> variables{};
  std::array<Trcx_task, 11> tasks;
  int32_t task_count = 0;
  // The task record whose own variables 32..47 an access reaches: the
  // executing task, else task record 0.
  int32_t current_task = 0;
  std::array<int32_t, sub_count> sub_start{};  // -1 for a subroutine not loaded

  std::array<uint16_t, code_size> code;
  std::array<uint8_t, code_size> instruction_length{};
  int32_t program_length = 0;
  uint16_t pc = 0;
  int32_t instruction_start = 0;
  uint8_t opcode = 0;
  std::string listing_text;
  std::array<std::vector<std::string>, 10> listings;
  int32_t listing_number = 0;
  std::array<std::string, variable_count> task_names, sub_names, variable_names;
  int32_t direct_command_start = direct_start, direct_command_end = direct_start;

  bool listing_mode = false;
  bool program_running = false;
  bool own_single_step = false, own_loop = false;
  int32_t own_loop_countdown = 0;
  int32_t countdown_10ms = 0, countdown_100ms = 0, countdown_pwm = 0;
  // Per timer (a row as the source table's): 10 ms steps, 0..9, since its
  // 100 ms count last advanced.
  std::array<int32_t, 6> timer_steps{};
  int32_t cycle_counter = 0;  // 0.2 ms cycles, 0..79
  int64_t last_refresh_ms = 0;
  uint32_t random_state = 1;

  // Infrared: the ring the link handler fills and its parser.
  std::array<uint8_t, 1000> ring{};
  int32_t ring_read = 0, ring_write = 0;
  int32_t parser_state = 0;
  uint8_t saved_opcode = 0;
  int32_t expected_count = 0, received_count = 0;
  std::array<uint8_t, 5> data{};
  int32_t link_activity = 0;  // set by the link handler, shown as the IR indicator
  TRCX_communication_tool comm;

  // Window state the brick drives or reads (the window shows it).
  int32_t shown_page = 0;  // 0 RCX, 1 Motors, 2 Sensors, 3 Code
  std::string lcd_text = "00.00", slot_text, file_label;
  bool brick_on = false;
  bool run_indicator_enabled = true;
  bool ir_visible = false, ir_enabled = false;
  int32_t view_marker = -1;  // 0..2 sensors, 3..5 motors left, 6..8 right
  int32_t power_down_gauge = 0;
  bool reset_notice_shown = false;
  std::array<bool, 3> test_button_down{};
  std::array<bool, 3> pulse_button_down{};
  std::array<int32_t, 3> test_resistance{{10000, 10000, 10000}};
  std::array<int32_t, 2> listing_selector{{0, 0}};
  int32_t listing_selector_max = 9;
  // The brick's log: tones played and tasks that ended on an error.
  std::vector<std::string> sound_lines;
  std::vector<std::string> task_errors;  // the error lines alone, in order
  int32_t selected_sound_line = -1;
  int32_t window_width = 0, window_height = 0;  // 0: the window's own size
  int32_t labels_refreshed = 0;
  int32_t reset_count = 0;  // a new listing after every reset

  // Motors and Sensors graphs: column values the window paints.
  bool motor_timebase = false;
  int32_t graph_width = 400, graph_height = 280;
  int32_t trace_height = 40, trace_scale = 26;
  int32_t graph_x = 0, graph_counter = 0;
  std::array<std::array<int16_t, graph_max_width + 2>, 4> graph_y{};
  int32_t graph_page = -1;  // page whose values the columns hold
  int32_t graph_restarts = 0;
  // The graphs' size in pixels, which sets the traces' height; the graph
  // starts again at its left.
  void set_graph_size(int32_t width, int32_t height);
  // The row around which trace 0..3 of the graph of page 1 (Motors) or 2
  // (Sensors) moves, for the label that names it.
  int32_t graph_trace_middle(int32_t page, int32_t trace) const;

  // Tdevice / tMCU_device.
  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void do_reset() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override { return true; }
  void stopped() override;
  void signal_name(int32_t kind, int32_t number, std::string& out) override;
  int32_t signal_value(int32_t kind, int32_t number) override;
  void variable_name(int32_t number, std::string& out) override;
  void show_location(int32_t kind, int32_t number, int32_t position) override;

  std::string caption() const;
  void load_program_file(const std::string& file_name) override;
  // The current slot's image into code, tasks and names.
  Trcx_image_result read_rcx_file();
  // What the last reset told about the slot's image; "" when it loaded or
  // there is none.
  std::string program_problem;
  // The same from bytes already read (at most max_image_bytes are used).
  Trcx_image_result load_image(const std::vector<uint8_t>& bytes);

  // Interpreter.
  bool execute_instruction(int32_t task);
  // Numbers, counts and sensor values are signed 16-bit words that wrap.
  static int32_t wrap16(int64_t v) { return int16_t(uint16_t(uint64_t(v) & 0xFFFF)); }
  // Task record `t` runs again from its first instruction, with no call or
  // loop pending; `current` is the record executing the start.
  void start_task(int32_t t, int32_t current);
  // Inline, since every operand is fetched through them from the files of
  // the opcode families.
  int32_t fetch_byte() {
    const int32_t v = pc < code_size ? code[pc] & 0xFF : 0xFF;
    pc = uint16_t(pc + 1);
    return v;
  }
  int32_t fetch_word() {
    const int32_t lo = fetch_byte();
    return lo + 256 * fetch_byte();
  }
  int32_t get_source_value(int32_t kind, int32_t index);
  void set_source_value(int32_t kind, int32_t index, int32_t value);
  int32_t random_value(int32_t limit);  // 0..limit
  // Variable `index` as the current task sees it; nullptr outside 0..47.
  int32_t* variable_slot(int32_t index);
  // Ends the task on a fault of the current instruction: the counter stays on
  // it, calls and loops are dropped, and a line goes to the log.
  void end_task_on_error(int32_t task, const std::string& reason);

  // Sensors, motors, sound.
  void process_sensors();
  static int32_t celsius_tenths(int32_t raw);
  void drive_sensor_pins();
  void motor_pwm();
  void drive_motor_pins();
  void play_tone(int32_t frequency, int32_t duration_ms);
  void play_system_sound(int32_t number);
  // Replays the chosen lines of the sound list; deletes lines.
  void replay_sound_lines(const std::vector<int32_t>& lines);
  void delete_sound_lines(std::vector<int32_t> lines);

  // Display and graphs (the tick step calls them).
  void update_display();
  void refresh_labels();
  void draw_motor_graph();
  void draw_sensor_graph();
  int32_t motor_status(int32_t m) const;
  static const char* sensor_mode_label(int32_t mode);
  std::string sensor_value_label(int32_t sensor);

  // Infrared.
  void receive_byte(uint8_t b);  // the link handler's ring write
  void parse_ring();             // the window's 10 ms timer
  void send_comm_message();
  // The link partner announced itself: the last request opcode is forgotten.
  void forget_last_command() { saved_opcode = 0; }
  // Ilink_rcx
  void link_receive_byte(uint8_t b) override { receive_byte(b); }
  void link_forget_opcode() override { forget_last_command(); }
  void set_link_activity(int32_t countdown) override { link_activity = countdown; }

  // Brick buttons.
  void press_on();
  void press_view();
  void press_prgm();
  void press_run();
  void press_pulse(int32_t pin);
  // The line (0-based) of `task`'s listing holding the instruction at `cell`;
  // -1 when that listing holds no instruction starting there.
  int32_t listing_line_of(int32_t task, int32_t cell) const;
  // The listing number shown for the task record at `task`, -1 for none.
  int32_t task_pc_cell(int32_t listing) const;
  void set_test_resistance(int32_t pin, int32_t ohm);
  int32_t get_test_resistance(int32_t pin) const;

private:
  bool resetting_ = false;
  int32_t sensor_raw(int32_t sensor);
  void sensor_boolean(int32_t sensor, int32_t raw);
  std::string source_text(int32_t kind, int32_t index);
  std::string var_text(int32_t index);
  std::string motor_letters(int32_t m);
  void list(const std::string& text);
  void reply(int32_t count);
  // The opcode families execute_instruction hands `opcode` to, a file each
  // (rcx_opcodes_*.cpp; the variable opcodes in rcx_sources.cpp); `task` is
  // the executing task record.
  void execute_variable_opcode();
  void execute_flow_opcode(int32_t task);
  void execute_motor_opcode();
  void execute_sensor_opcode();
  void execute_sound_opcode();
  void execute_brick_opcode(int32_t raw_opcode);
  // The opcodes that are only listed; false for one the brick does not know.
  bool execute_listed_opcode();
  int32_t task_index_of_number(int32_t number) const;
};
