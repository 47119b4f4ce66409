#include "qt/crash_report.h"

#include <QDateTime>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace pqt {

namespace {

// Prepared at install: a signal handler may not allocate.
char report_path[4096];
char report_header[512];
constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

void write_text(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= size_t(n);
  }
}

void write_number(int fd, long v) {
  char digits[24];
  int i = sizeof digits - 1;
  digits[i] = '\0';
  const bool negative = v < 0;
  unsigned long u = negative ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  do {
    digits[--i] = char('0' + u % 10);
    u /= 10;
  } while (u && i > 1);
  if (negative) digits[--i] = '-';
  write_text(fd, digits + i);
}

int open_report() { return ::open(report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); }

void write_stack(int fd) {
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  write_text(fd, "\ncall stack:\n");
  ::backtrace_symbols_fd(frames, n, fd);
}

void on_fatal_signal(int sig) {
  const int fd = open_report();
  if (fd >= 0) {
    write_text(fd, report_header);
    write_text(fd, "fatal signal ");
    write_number(fd, sig);
    write_text(fd, " (");
    write_text(fd, sig == SIGSEGV   ? "SIGSEGV"
                   : sig == SIGABRT ? "SIGABRT"
                   : sig == SIGFPE  ? "SIGFPE"
                   : sig == SIGILL  ? "SIGILL"
                                    : "SIGBUS");
    write_text(fd, ")\n");
    write_stack(fd);
    ::close(fd);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_terminate() {
  const int fd = open_report();
  if (fd >= 0) {
    write_text(fd, report_header);
    write_text(fd, "uncaught exception");
    if (std::exception_ptr e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        write_text(fd, ": ");
        write_text(fd, x.what());
      } catch (...) {
      }
    }
    write_text(fd, "\n");
    write_stack(fd);
    ::close(fd);
  }
  // The abort that follows must not replace this report.
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

}  // namespace

void report_caught_fault(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fprintf(stderr, "%s\n", bytes.constData());
  if (report_path[0] == '\0') return;
  const int fd = open_report();
  if (fd < 0) return;
  write_text(fd, report_header);
  write_text(fd, "caught: ");
  write_text(fd, bytes.constData());
  write_text(fd, "\n");
  ::close(fd);
}

void install_crash_report(const QString& path, const QString& program) {
  const QByteArray p = QFile::encodeName(path);
  std::strncpy(report_path, p.constData(), sizeof report_path - 1);
  const QByteArray header =
      (program + " crash report, started " + QDateTime::currentDateTime().toString(Qt::ISODate) + "\n\n").toUtf8();
  std::strncpy(report_header, header.constData(), sizeof report_header - 1);
  // The first backtrace loads its library; in a signal handler it must not.
  void* frame[1];
  ::backtrace(frame, 1);
  for (int sig : fatal_signals) ::signal(sig, on_fatal_signal);
  std::set_terminate(on_terminate);
}

}  // namespace pqt
