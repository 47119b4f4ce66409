#include "host.h"

namespace {
Ihost silent_host;
Ihost* current_host = &silent_host;
}  // namespace

Ihost& host() { return *current_host; }
void set_host(Ihost* h) { current_host = h ? h : &silent_host; }
