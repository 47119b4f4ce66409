#pragma once
// Files that a circuit names and a device writes (the I2C memory's listing,
// the recorder's data). A circuit may come from someone else, so a name in
// it must not let the program replace whatever file its user can write. A
// device writes such a file only when the user chose it in this session (a
// file dialog), or when it is new or already of the device's own kind and
// lies in the circuit's folder or the program folder (or below one of them).
// Symbolic links count by the file they lead to.

#include "sim_values.h"

#include <functional>
#include <string>
#include <string_view>

// The user chose `path` in this session (a file dialog's answer).
void note_user_choice(const std::string& path);

class Tdevice_file_guard {
public:
  // `kind`: what the device's files are, for messages ("a memory listing");
  // `own_kind`: whether an existing file's text is one.
  Tdevice_file_guard(std::string kind, std::function<bool(std::string_view text)> own_kind);

  // Why `path` may not be written now; "" when it may.
  std::string refusal(const std::string& path) const;
  // True when `path` may be written. Otherwise tells the user once for this
  // path, through the host, that `who` does not write it, why, and
  // `remedy` (what the user can do instead).
  bool may_write(const std::string& path, const std::string& who, const std::string& remedy);
  // Tells it now, should the path be refused (at load, so that the user can
  // still choose another file); says nothing for a path already told.
  void warn_if_refused(const std::string& path, const std::string& who, const std::string& remedy) {
    (void)may_write(path, who, remedy);
  }

private:
  std::string kind_;
  std::function<bool(std::string_view)> own_kind_;
  std::string told_;
};
