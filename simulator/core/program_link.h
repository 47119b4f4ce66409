#pragma once
// The link to the partner programs: the state of the two partners (the JAL
// environment and the RCX-side partner), what each received code does, and
// what the RCX bricks send. Engine code: the Qt main window carries the
// messages and supplies the actions below.

#include "circuit.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// What the link needs of an RCX brick; the brick class implements it.
class Ilink_rcx {
public:
  virtual ~Ilink_rcx() = default;
  // One infrared byte into the 1000-byte receive ring.
  virtual void link_receive_byte(uint8_t byte) = 0;
  // Forget the last received command opcode.
  virtual void link_forget_opcode() = 0;
  // The infrared indicator's countdown.
  virtual void set_link_activity(int32_t countdown) = 0;
  // A downloaded program: becomes the current slot's file when it exists.
  virtual void load_program_file(const std::string& file) = 0;
};

// What an RCX brick reaches of the link; a silent stand-in until the
// program installs its own.
class Ipeer_link {
public:
  virtual ~Ipeer_link() = default;
  // Posts each byte of data to the RCX-side partner for brick n (1..4).
  virtual void send_peer_bytes(const std::string& data, int32_t n) {
    (void)data;
    (void)n;
  }
  // The partner kind's name ("" until one announced itself).
  virtual std::string peer_kind_name() const { return {}; }
};
Ipeer_link& peer_link();
void set_peer_link(Ipeer_link* link);

// Upper-case hexadecimal with at least four digits.
std::string link_hex(uint32_t value);

enum : int32_t {
  link_close = 1,
  link_hello = 1000,
  link_ide_hello_reply = 1001,
  link_goodbye = 1002,
  link_ide_reply = 1004,
  link_hex_written = 1006,
  link_ide_link = 1200,
  link_ide_link_quiet = 1201,
  link_ide_unlink = 1202,
  link_ide_link_1004 = 1203,
  link_hand_off = 1210,
  link_peer_hello = 2000,
  link_peer_reply = 2001,
  link_peer_kind = 2002,
  link_peer_goodbye = 2003,
  link_download = 2004,
  link_rcx_byte = 2080,
  link_select_tab = 1020,
  link_pick_source = 1021
};

class Tprogram_link : public Ipeer_link {
public:
  explicit Tprogram_link(Tcircuit& circuit) : circuit_(circuit) {}

  uint32_t own_window = 0;
  uint32_t ide_window = 0;
  bool ide_linked = false;
  uint32_t peer_window = 0;
  bool peer_linked = false;
  std::string peer_kind = {};
  // The RCX program named by the last download request.
  std::string download_file;

  // A received link message (long parameter code, word parameter w).
  void handle(int32_t code, uint32_t w);
  void send_peer_bytes(const std::string& data, int32_t n) override;
  std::string peer_kind_name() const override { return peer_kind; }
  // Posts code and w to target and logs it as an outgoing line.
  void post_logged(uint32_t target, int32_t code, uint32_t w);
  // The brick that a link byte or download goes to (1-based), or null.
  Ilink_rcx* brick(int32_t n) const;

  // What the program supplies.
  std::function<bool(uint32_t target, int32_t code, uint32_t w)> post;
  std::function<void(const std::string& line)> log;
  std::function<void(bool down)> show_ide_linked;  // the "PIC" button
  std::function<void()> close_program;
  std::function<void()> bring_to_front;
  std::function<void(int32_t device)> select_tab;
  std::function<void(int32_t device, int32_t pin)> pick_source;
  // The selected PIC's number (1..5), 0 when none is selected.
  std::function<int32_t()> selected_pic;
  // Gives PIC k (1-based in the PIC list) a hex file and resets it.
  std::function<void(int32_t k, const std::string& file)> hand_hex_file;
  // The folder of the configured RCX environment program (with "/").
  std::function<std::string()> rcx_program_folder;
  // A download request (run control defers it during a run).
  std::function<void(const std::string& file)> download;
  // A file read for a request could not be read.
  std::function<void(const std::string& file)> unreadable;

private:
  void pick_requested(int32_t code);
  void forget_opcodes();
  void hand_off();
  void link_ide(uint32_t w, int32_t reply);
  Tcircuit& circuit_;
  bool picking_ = false;
  std::deque<int32_t> held_picks_;
};

// First line of a text file (CR LF or LF); nullopt-like false when unreadable.
bool read_first_line(const std::string& path, std::string& line);
