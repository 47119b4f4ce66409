// A partner program that floods an endpoint with link frames as fast as the
// endpoint takes them, through a plain socket of its own (as a program that
// knows only the wire format would), while it pings the endpoint through the
// link every 200 ms and times each answer.
// Usage: link_flooder TARGET SECONDS CODE WORD PING_CODE PING_WORD
// Prints "frames=N pings=P answered=A max_ms=M".
#include "qt/link_endpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The link's frame: magic "DLNK", flags, message, sender, word, long.
struct Tframe {
  uint32_t magic, flags, message, sender, wparam;
  int32_t lparam;
};

int connect_to(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (size_t(name.size()) >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 7) {
    std::fprintf(stderr, "usage: link_flooder TARGET SECONDS CODE WORD PING_CODE PING_WORD\n");
    return 2;
  }
  const auto target = uint32_t(std::strtoul(argv[1], nullptr, 0));
  const double seconds = std::atof(argv[2]);
  const auto code = int32_t(std::strtol(argv[3], nullptr, 0));
  const auto word = uint32_t(std::strtoul(argv[4], nullptr, 0));
  const auto ping_code = int32_t(std::strtol(argv[5], nullptr, 0));
  const auto ping_word = uint32_t(std::strtoul(argv[6], nullptr, 0));
  const uint32_t message = pqt::register_link_message("Dralvey message");
  pqt::Tlink_endpoint endpoint;

  const int fd = connect_to(pqt::link_folder() + "/w" + QString::number(target));
  if (fd < 0) {
    std::fprintf(stderr, "link_flooder: cannot reach w%u\n", target);
    return 1;
  }
  std::atomic<bool> flooding{true};
  std::atomic<long long> frames{0};
  std::thread flood([&] {
    const std::vector<Tframe> batch(256, Tframe{0x4B4E4C44, 0, message, endpoint.handle(), word, code});
    const auto bytes = reinterpret_cast<const char*>(batch.data());
    const size_t size = batch.size() * sizeof(Tframe);
    while (flooding) {
      // Blocks while the endpoint does not take more.
      for (size_t done = 0; done < size;) {
        const ssize_t n = ::send(fd, bytes + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += size_t(n);
      }
      frames += static_cast<long long>(batch.size());
    }
  });

  int pings = 0, answered = 0;
  qint64 max_ms = 0;
  QElapsedTimer total;
  total.start();
  while (total.elapsed() < qint64(seconds * 1000)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QElapsedTimer one;
    one.start();
    ++pings;
    if (endpoint.send(target, message, ping_word, ping_code, 5000)) ++answered;
    max_ms = std::max(max_ms, one.elapsed());
  }
  flooding = false;
  ::shutdown(fd, SHUT_RDWR);
  flood.join();
  ::close(fd);
  std::printf("frames=%lld pings=%d answered=%d max_ms=%lld\n", frames.load(), pings, answered, max_ms);
  return 0;
}
