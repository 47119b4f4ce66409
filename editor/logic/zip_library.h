#pragma once
// The functions of libzip that the project backup uses, loaded when the first archive is
// written: the editor starts without the library and the libraries it needs in turn, which
// cost a twentieth of its start-up.

#include <zip.h>

#include <string>

struct Tzip_library {
  decltype(&zip_open) open = nullptr;
  decltype(&zip_discard) discard = nullptr;
  decltype(&zip_source_file) source_file = nullptr;
  decltype(&zip_source_free) source_free = nullptr;
  decltype(&zip_file_add) file_add = nullptr;
  decltype(&zip_register_progress_callback_with_state) register_progress = nullptr;
  decltype(&zip_close) close = nullptr;
  decltype(&zip_strerror) strerror = nullptr;
};

// The library's functions; null, with the reason in why, when it cannot be loaded.
const Tzip_library* zip_library(std::string& why);
