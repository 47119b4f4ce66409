// A partner program that posts link frames and exits at once, as a short-lived
// tool does: its connection is gone by the time the frames are handled.
// Usage: link_sender TARGET CODE WORD [CODE WORD ...]  (the link message,
// in the folder of BENCHORA_LINK_DIR).
#include "qt/link_endpoint.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: link_sender TARGET CODE WORD [CODE WORD ...]\n");
    return 2;
  }
  const uint32_t message = pqt::register_link_message("Dralvey message");
  pqt::Tlink_endpoint endpoint;
  const auto target = uint32_t(std::strtoul(argv[1], nullptr, 0));
  for (int i = 2; i + 1 < argc; i += 2) {
    const auto code = int32_t(std::strtol(argv[i], nullptr, 0));
    const auto word = uint32_t(std::strtoul(argv[i + 1], nullptr, 0));
    if (!endpoint.post(target, message, word, code)) return 1;
  }
  return 0;
}
