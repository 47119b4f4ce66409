#include "signal_close.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int pipe_fds[2] = {-1, -1};

void on_signal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(pipe_fds[0], &byte, 1);
}
}  // namespace

Tsignal_close::Tsignal_close(QObject* parent) : QObject(parent) {
  if (pipe_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, pipe_fds) != 0) return;
  ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(pipe_fds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    while (::recv(pipe_fds[1], buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    emit requested();
  });
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

Tsignal_close::~Tsignal_close() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
}
