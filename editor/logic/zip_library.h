#pragma once
// The functions of libzip that the project backup uses, loaded when the first archive is
// written: the editor starts without the library and the libraries it needs in turn, which
// cost a twentieth of its start-up.

#include <zip.h>

#include <string>

// An archive is made in a buffer of the library's (source_buffer_create, open_from_source,
// source_keep), its entries taken from bytes already read (source_buffer), and read back out
// once closed (stat_init, source_stat, source_open, source_read, source_close).
struct Tzip_library {
  decltype(&zip_source_buffer_create) source_buffer_create = nullptr;
  decltype(&zip_open_from_source) open_from_source = nullptr;
  decltype(&zip_source_keep) source_keep = nullptr;
  decltype(&zip_source_buffer) source_buffer = nullptr;
  decltype(&zip_source_free) source_free = nullptr;
  decltype(&zip_file_add) file_add = nullptr;
  decltype(&zip_register_progress_callback_with_state) register_progress = nullptr;
  decltype(&zip_close) close = nullptr;
  decltype(&zip_discard) discard = nullptr;
  decltype(&zip_strerror) strerror = nullptr;
  decltype(&zip_stat_init) stat_init = nullptr;
  decltype(&zip_source_stat) source_stat = nullptr;
  decltype(&zip_source_open) source_open = nullptr;
  decltype(&zip_source_read) source_read = nullptr;
  decltype(&zip_source_close) source_close = nullptr;
  decltype(&zip_error_init) error_init = nullptr;
  decltype(&zip_error_strerror) error_strerror = nullptr;
  decltype(&zip_error_fini) error_fini = nullptr;
};

// The library's functions; null, with the reason in why, when it cannot be loaded.
const Tzip_library* zip_library(std::string& why);
