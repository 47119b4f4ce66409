#include "program_link.h"

#include "sim_file.h"

#include "base/ini.h"

#include <cstdio>

namespace {
Ipeer_link silent_peer_link;
Ipeer_link* installed_peer_link = &silent_peer_link;
}  // namespace

Ipeer_link& peer_link() { return *installed_peer_link; }
void set_peer_link(Ipeer_link* link) { installed_peer_link = link ? link : &silent_peer_link; }

std::string link_hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

bool read_first_line(const std::string& path, std::string& line) {
  const auto text = base::read_file(path);
  if (!text) return false;
  const size_t end = text->find('\n');
  line = text->substr(0, end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

Ilink_rcx* Tprogram_link::brick(int32_t n) const { return dynamic_cast<Ilink_rcx*>(circuit_.rcx_device(n)); }

void Tprogram_link::forget_opcodes() {
  for (int32_t n = 1; n <= circuit_.rcx_count; ++n)
    if (Ilink_rcx* b = brick(n)) b->link_forget_opcode();
}

void Tprogram_link::post_logged(uint32_t target, int32_t code, uint32_t w) {
  if (post) post(target, code, w);
  if (log) log("   $" + link_hex(uint32_t(code)) + "  $" + link_hex(w));
}

void Tprogram_link::link_ide(uint32_t w, int32_t reply) {
  ide_window = w;
  ide_linked = true;
  if (show_ide_linked) show_ide_linked(true);
  if (reply && post) post(ide_window, reply, own_window);
}

void Tprogram_link::hand_off() {
  const int32_t k = selected_pic ? selected_pic() : 0;
  if (k < 1 || k > circuit_.pic_count) return;
  const std::string file = app_directory + "Benchora.hfn";
  std::string hex;
  if (!read_first_line(file, hex)) {
    if (unreadable) unreadable(file);
    return;
  }
  if (!hex.empty() && file_name_fits_parameters(hex) && hand_hex_file) hand_hex_file(k, hex);
}

void Tprogram_link::handle(int32_t code, uint32_t w) {
  if (closing_down) return;
  switch (code) {
    case link_ide_link: link_ide(w, link_ide_hello_reply); break;
    case link_ide_link_quiet: link_ide(w, 0); break;
    case link_ide_link_1004: link_ide(w, link_ide_reply); break;
    case link_ide_unlink:
      ide_window = 0;
      ide_linked = false;
      if (show_ide_linked) show_ide_linked(false);
      break;
    case link_hand_off: hand_off(); break;
    default: break;
  }
  if (circuit_.rcx_count > 0)
    if (Ilink_rcx* b = brick(1)) b->set_link_activity(30);
  if (log) log("$" + link_hex(uint32_t(code)) + "  $" + link_hex(w));

  if (code >= link_rcx_byte && code <= link_rcx_byte + 31) {
    if (Ilink_rcx* b = brick((code - link_rcx_byte) / 8 + 1)) b->link_receive_byte(uint8_t(w & 0xFF));
    return;
  }
  switch (code) {
    case link_close:
      if (close_program) close_program();
      return;
    case link_peer_hello:
      peer_window = w;
      post_logged(peer_window, link_peer_reply, own_window);
      return;
    case link_peer_kind: {
      const uint32_t kind = (w >> 8) & 0xFF;
      peer_kind = kind == 1   ? "USB PIC-programmer"
                  : kind == 2 ? "another Benchora"
                  : kind == 3 ? "BRICXcc"
                              : "unknown application";
      post_logged(peer_window, link_peer_kind, kind);
      peer_linked = true;
      forget_opcodes();
      return;
    }
    case link_peer_goodbye: peer_window = 0; return;
    case link_download: {
      const std::string file = (rcx_program_folder ? rcx_program_folder() : app_directory) + "download.txt";
      if (!read_first_line(file, download_file)) {
        if (unreadable) unreadable(file);
        return;
      }
      if (circuit_.rcx_count < 1) return;
      if (bring_to_front) bring_to_front();
      if (download) download(download_file);
      return;
    }
    default: break;
  }
  if (w == link_select_tab) {
    if (select_tab) select_tab(code / 256);
  } else if (w == link_pick_source) {
    pick_requested(code);
  } else {
    forget_opcodes();
  }
}

void Tprogram_link::pick_requested(int32_t code) {
  held_picks_.push_back(code);
  // The picker is modal: a request that comes while one is open waits for
  // it to close, everything else is handled meanwhile.
  if (picking_) return;
  picking_ = true;
  struct Tdone {
    Tprogram_link& link;
    ~Tdone() {
      link.picking_ = false;
      link.held_picks_.clear();
    }
  } done{*this};
  while (!held_picks_.empty() && !closing_down) {
    const int32_t next = held_picks_.front();
    held_picks_.pop_front();
    // Only pins of devices 1..n can be connected; the power supply is none.
    const int32_t d = next / 256, p = next % 256;
    if (next >= 0 && d >= 1 && d <= circuit_.device_count && circuit_.pin_of(d, p) && pick_source) pick_source(d, p);
  }
}

void Tprogram_link::send_peer_bytes(const std::string& data, int32_t n) {
  if (closing_down || n < 1 || n > 4) return;
  for (unsigned char byte : data) post_logged(peer_window, link_rcx_byte + 8 * (n - 1), byte);
}
