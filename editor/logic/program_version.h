#pragma once
// The editor's version, for the about box and for --version of the editor
// and its probe.

inline constexpr const char* quillbay_version = "1.0.0.0";
