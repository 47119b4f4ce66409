#pragma once
// What benchora-run prints of an RCX brick: its variables, its tasks and
// its log (the tones played and the tasks that ended on an error).

#include <iosfwd>
#include <string>

class tRCX_device;

// Variables 0..31, then per loaded task its state, name, counter and the
// task's own variables 32..47 that are named or not zero; then the log.
void print_rcx(std::ostream& out, tRCX_device& brick, const std::string& prefix);
