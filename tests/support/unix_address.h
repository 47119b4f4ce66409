#pragma once
// The address of a local socket for the tests' own raw sockets, which stand for peers the
// program did not make; a path longer than the address holds is cut short.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <string>

namespace test_support {

inline sockaddr_un unix_address(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

}  // namespace test_support
