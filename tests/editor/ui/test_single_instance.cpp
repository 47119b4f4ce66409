#include "qt/single_instance.h"

#include "support/modal_answer.h"
#include "support/unix_address.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <poll.h>
#include <time.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

TEST(Tsingle_instance, NamesArePerUserAndPerHome) {
  const QString a = pqt::Tsingle_instance::server_name_for("quillbay", "/tmp/a");
  EXPECT_NE(a, pqt::Tsingle_instance::server_name_for("quillbay", "/tmp/b"));
  EXPECT_NE(a, pqt::Tsingle_instance::server_name_for("quillbay", ""));
  EXPECT_TRUE(a.contains(QString::number(getuid())));
}

TEST(Tsingle_instance, SecondStartHandsItsArgumentsToTheFirst) {
  QTemporaryDir home;
  pqt::Tsingle_instance first("quillbay", home.path());
  ASSERT_TRUE(first.start({}));
  QSignalSpy received(&first, &pqt::Tsingle_instance::arguments_received);

  // The second start blocks on its socket, so it runs beside this event loop.
  auto second = std::async(std::launch::async, [&home] {
    pqt::Tsingle_instance other("quillbay", home.path());
    return other.start({"/tmp/one.jal", "/tmp/two words.jal"});
  });
  ASSERT_TRUE(received.wait(5000));
  EXPECT_FALSE(second.get());  // it ends: the first took over
  EXPECT_EQ(received.at(0).at(0).toStringList(), (QStringList{"/tmp/one.jal", "/tmp/two words.jal"}));
}

namespace {

// The editor with QUILLBAY_HOME standing in for its program folder, or, without a home, the
// program given, from its own folder.
QProcess* start_editor(const QString& home, const QStringList& args, const QString& program = QUILLBAY_BINARY) {
  auto* p = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (home.isEmpty()) env.remove("QUILLBAY_HOME");
  else env.insert("QUILLBAY_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QUILLBAY_NONINTERACTIVE", "1");
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->start(program, args);
  return p;
}

void end(QProcess& p, const QString& folder) {
  p.kill();
  p.waitForFinished(5000);
  QFile::remove(pqt::Tsingle_instance::server_name_for("quillbay", folder));  // what the killed instance left
}

}  // namespace

TEST(Tsingle_instance, RealProgramSecondStartEndsAndAStaleSocketIsTakenOver) {
  QTemporaryDir home;
  const QString socket = pqt::Tsingle_instance::server_name_for("quillbay", home.path());
  std::unique_ptr<QProcess> first(start_editor(home.path(), {}));
  ASSERT_TRUE(first->waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);

  std::unique_ptr<QProcess> second(start_editor(home.path(), {home.path() + "/x.jal"}));
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  // It says so.
  EXPECT_EQ(QString::fromLocal8Bit(second->readAllStandardOutput()),
            "Quillbay is already running from " + home.path() + "; handed over to it: " + home.path() + "/x.jal.\n");

  // A crashed first instance leaves its socket behind; the next start still runs.
  ::kill(pid_t(first->processId()), SIGKILL);
  first->waitForFinished(5000);
  std::unique_ptr<QProcess> third(start_editor(home.path(), {}));
  ASSERT_TRUE(third->waitForStarted(5000));
  EXPECT_FALSE(third->waitForFinished(1500));  // still running: it is the instance now
  third->kill();
  third->waitForFinished(5000);
  QFile::remove(socket);  // what the killed instance left
}

// Two installs of the editor (here the same program under two folders, no QUILLBAY_HOME): a start
// of the second does not hand its files to the running first, one of the first does.
TEST(Tsingle_instance, TwoInstallsDoNotHandFilesToEachOther) {
  QTemporaryDir installs(QFileInfo(QStringLiteral(QUILLBAY_BINARY)).absolutePath() + "/installs-XXXXXX");
  ASSERT_TRUE(installs.isValid());
  QStringList programs;
  for (const char* name : {"a", "b"}) {
    const QString folder = installs.path() + "/" + name;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + "/quillbay";
    // A link keeps the test from copying the program; a copy does where no link can be made.
    if (::link(QUILLBAY_BINARY, QFile::encodeName(program).constData()) != 0) {
      ASSERT_TRUE(QFile::copy(QUILLBAY_BINARY, program));
    }
    programs << program;
  }
  const QString a = installs.path() + "/a", b = installs.path() + "/b";
  std::unique_ptr<QProcess> first(start_editor({}, {}, programs[0]));
  ASSERT_TRUE(first->waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pqt::Tsingle_instance::server_name_for("quillbay", a)), 10000);

  std::unique_ptr<QProcess> other(start_editor({}, {b + "/x.jal"}, programs[1]));
  ASSERT_TRUE(other->waitForStarted(5000));
  EXPECT_FALSE(other->waitForFinished(2000));  // running on its own
  EXPECT_TRUE(other->readAllStandardOutput().isEmpty());

  std::unique_ptr<QProcess> same(start_editor({}, {a + "/y.jal"}, programs[0]));
  ASSERT_TRUE(same->waitForFinished(10000));
  EXPECT_EQ(QString::fromLocal8Bit(same->readAllStandardOutput()),
            "Quillbay is already running from " + a + "; handed over to it: " + a + "/y.jal.\n");
  end(*other, b);
  end(*first, a);
}

namespace {

// What every version of the editor sends first in its hand-over.
constexpr quint32 hand_over_magic = 0x51424931;

QByteArray block_of(quint32 magic, const QStringList& args) {
  QByteArray block;
  QDataStream out(&block, QIODevice::WriteOnly);
  out << magic << args;
  return block;
}

// The hand-over's frame: a QByteArray as QDataStream writes it.
QByteArray frame_of(const QByteArray& block) {
  QByteArray framed;
  QDataStream out(&framed, QIODevice::WriteOnly);
  out << block;
  return framed;
}

sockaddr_un address_of(const QString& path) {
  return test_support::unix_address(QFile::encodeName(path).toStdString());
}

// The test's own blocking sockets, so that the instance meets peers it did not make.
class Traw_socket {
public:
  Traw_socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  Traw_socket(const Traw_socket&) = delete;
  Traw_socket& operator=(const Traw_socket&) = delete;
  ~Traw_socket() { ::close(fd_); }

  bool connect_to(const QString& path) {
    const sockaddr_un addr = address_of(path);
    return ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  }
  bool listen_at(const QString& path, int backlog) {
    const sockaddr_un addr = address_of(path);
    return ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, backlog) == 0;
  }
  void send(const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
      const ssize_t n = ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
      if (n <= 0) return;
      done += n;
    }
  }
  // What comes back until the peer closes (true), `enough` bytes came or the time is up (false).
  std::pair<QByteArray, bool> answer(int timeout_ms, qsizetype enough = 1 << 20) {
    QByteArray got;
    pollfd p{fd_, POLLIN, 0};
    while (got.size() < enough && ::poll(&p, 1, timeout_ms) > 0) {
      char c[64];
      const ssize_t n = ::recv(fd_, c, sizeof c, 0);
      if (n <= 0) return {got, true};
      got.append(c, n);
    }
    return {got, false};
  }

private:
  int fd_;
};

int open_descriptors() { return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

// Runs the event loop until the other thread is done.
template <typename T>
T await(std::future<T>& result, int timeout_ms = 10000) {
  EXPECT_TRUE(
      test_support::wait_until([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                               timeout_ms));
  return result.get();
}

// A later start of the install at home, beside this event loop: whether it runs alone (false: it
// handed its arguments over).
bool later_start(const QString& home, const QStringList& args) {
  auto start = std::async(std::launch::async, [&home, &args] {
    pqt::Tsingle_instance other("quillbay", home);
    return other.start(args);
  });
  return await(start);
}

}  // namespace

// The socket is the user's alone and goes with the instance; frames that are cut short, wrong
// or cannot be read are dropped without a signal, and the instance still serves the next start.
TEST(Tsingle_instance, ServesFramesInPiecesAndDropsBadOnes) {
  QTemporaryDir home;
  const QString socket = pqt::Tsingle_instance::server_name_for("quillbay", home.path());
  const int descriptors = open_descriptors();
  {
    pqt::Tsingle_instance first("quillbay", home.path());
    ASSERT_TRUE(first.start({}));
    QSignalSpy received(&first, &pqt::Tsingle_instance::arguments_received);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    QByteArray odd_string = block_of(hand_over_magic, {});
    odd_string.chop(4);
    odd_string.append(QByteArray::fromHex("0000000100000003414243"));  // one string of three bytes
    QByteArray endless_list = block_of(hand_over_magic, {});
    endless_list.chop(4);
    endless_list.append(QByteArray::fromHex("7fffffff"));  // a count of strings, and none
    const struct {
      const char* name;
      QByteArray bytes;
    } bad[] = {
        {"wrong magic", frame_of(block_of(0x51424932, {"/tmp/x.jal"}))},
        {"null block", QByteArray::fromHex("ffffffff")},
        {"no room for the magic", frame_of("QB")},
        {"a string of an odd length", frame_of(odd_string)},
        {"a list longer than its frame", frame_of(endless_list)},
        {"a frame longer than any command line", QByteArray::fromHex("7fffffff") + "QBI1"},
    };
    for (const auto& c : bad) {
      SCOPED_TRACE(c.name);
      auto answer = std::async(std::launch::async, [&socket, &c] {
        Traw_socket peer;
        if (!peer.connect_to(socket)) return std::pair<QByteArray, bool>{"no connection", false};
        peer.send(c.bytes);
        return peer.answer(5000);
      });
      EXPECT_EQ(await(answer), (std::pair<QByteArray, bool>{{}, true}));  // closed unanswered
    }

    // Cut inside the length and inside a string, with pauses between: taken once all of it came.
    const QStringList args{"/tmp/one.jal", "/tmp/two words.jal"};
    auto in_pieces = std::async(std::launch::async, [&socket, &args] {
      const QByteArray f = frame_of(block_of(hand_over_magic, args));
      Traw_socket peer;
      if (!peer.connect_to(socket)) return QByteArray("no connection");
      qsizetype from = 0;
      for (const qsizetype to : {qsizetype(2), f.size() / 2, f.size() - 1, f.size()}) {
        peer.send(f.mid(from, to - from));
        from = to;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return peer.answer(5000, 1).first;
    });
    EXPECT_EQ(await(in_pieces), QByteArray("\x06"));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), args);

    // Part of a frame and then gone: nothing. A whole frame and gone at once: handed over, and
    // the answer to nobody does not end the instance.
    auto gone = std::async(std::launch::async, [&socket] {
      Traw_socket part, whole;
      if (!part.connect_to(socket) || !whole.connect_to(socket)) return false;
      const QByteArray f = frame_of(block_of(hand_over_magic, {"/tmp/part.jal"}));
      part.send(f.left(f.size() - 1));
      whole.send(frame_of(block_of(hand_over_magic, {"/tmp/whole.jal"})));
      return true;
    });
    EXPECT_TRUE(await(gone));
    ASSERT_TRUE(test_support::wait_until([&] { return received.size() == 2; }, 5000));

    EXPECT_FALSE(later_start(home.path(), {"/tmp/three.jal"}));
    ASSERT_TRUE(test_support::wait_until([&] { return received.size() == 3; }, 5000));
    EXPECT_EQ(received.at(1).at(0).toStringList(), QStringList{"/tmp/whole.jal"});
    EXPECT_EQ(received.at(2).at(0).toStringList(), QStringList{"/tmp/three.jal"});
  }
  EXPECT_FALSE(QFileInfo::exists(socket));
  EXPECT_EQ(open_descriptors(), descriptors);
}

// With no descriptor left to take a connection, the instance neither spins on its waiting peer
// nor forgets it: once descriptors are free again, the peer is served.
TEST(Tsingle_instance, WaitsForAFreeDescriptorWithoutSpinning) {
  QTemporaryDir home;
  const QString socket = pqt::Tsingle_instance::server_name_for("quillbay", home.path());
  pqt::Tsingle_instance first("quillbay", home.path());
  ASSERT_TRUE(first.start({}));
  QSignalSpy received(&first, &pqt::Tsingle_instance::arguments_received);
  Traw_socket peer;  // made before the descriptors run out
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit none_left = limit;
  // A new descriptor takes the lowest free number, and none at or above the limit is given.
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  none_left.rlim_cur = rlim_t(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none_left), 0);
  const auto thread_cpu_ms = [] {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
  };
  ASSERT_TRUE(peer.connect_to(socket));
  peer.send(frame_of(block_of(hand_over_magic, {"/tmp/later.jal"})));
  const double before = thread_cpu_ms();
  QTest::qWait(300);
  const double spent = thread_cpu_ms() - before;
  EXPECT_TRUE(received.isEmpty());
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_LT(spent, 100.0) << "the event loop spun on the waiting connection";
  ASSERT_TRUE(received.wait(5000));
  EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{"/tmp/later.jal"});
}

// What is at the socket's name when a start comes: a running instance that never answers ends
// the start within its timeout; one whose queue stays full, or a socket nobody listens on, is
// taken over, and the start becomes an instance that the next start reaches.
TEST(Tsingle_instance, AHungOrDeadInstanceHoldsAStartNoLongerThanItsTimeout) {
  QTemporaryDir home;
  const QString socket = pqt::Tsingle_instance::server_name_for("quillbay", home.path());
  const struct {
    const char* name;
    int backlog;  // -1: closed, the file left behind
    bool fill;    // the queue filled before the start
    bool takes_over;
  } cases[] = {
      {"never answers", 4, false, false},
      {"queue full", 0, true, true},
      {"nobody listens", -1, false, true},
  };
  constexpr int timeout_ms = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(socket);
    auto listener = std::make_unique<Traw_socket>();
    ASSERT_TRUE(listener->listen_at(socket, std::max(c.backlog, 0)));
    if (c.backlog < 0) listener.reset();
    Traw_socket filler;
    if (c.fill) {
      ASSERT_TRUE(filler.connect_to(socket));
    }

    QElapsedTimer clock;
    clock.start();
    pqt::Tsingle_instance start("quillbay", home.path());
    EXPECT_EQ(start.start({"/tmp/x.jal"}, timeout_ms), c.takes_over);
    EXPECT_LT(clock.elapsed(), timeout_ms + 2000);
    if (!c.takes_over) continue;
    QSignalSpy received(&start, &pqt::Tsingle_instance::arguments_received);
    EXPECT_FALSE(later_start(home.path(), {"/tmp/y.jal"}));
    ASSERT_TRUE(test_support::wait_until([&] { return received.size() == 1; }, 5000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{"/tmp/y.jal"});
  }
  QFile::remove(socket);
}

// A socket of another user gets no file names, and a connection of another user gets nothing.
TEST(Tsingle_instance, APeerOfAnotherUserIsDropped) {
  if (getuid() != 0) GTEST_SKIP() << "only root can act as another user";
  // A runtime folder that "nobody" can reach, for this test: under a private TMPDIR (mode 0700)
  // it could not, so the folder goes to the system's /tmp then.
  const auto reachable_root = [] {
    for (QDir d(QDir::tempPath());; d.cdUp()) {
      struct stat st {};
      if (::stat(QFile::encodeName(d.absolutePath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
        return QStringLiteral("/tmp");
      if (d.isRoot()) return QDir::tempPath();
    }
  };
  struct Truntime_folder {
    QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir shared;
    explicit Truntime_folder(const QString& root) : shared(root + QStringLiteral("/peer_XXXXXX")) {
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    }
    ~Truntime_folder() {
      if (before.isNull()) qunsetenv("XDG_RUNTIME_DIR");
      else qputenv("XDG_RUNTIME_DIR", before);
    }
  } runtime(reachable_root());
  ASSERT_TRUE(runtime.shared.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(runtime.shared.path()).constData(), 0755), 0);
  QTemporaryDir home;
  const QString socket = pqt::Tsingle_instance::server_name_for("quillbay", home.path());
  const sockaddr_un addr = address_of(socket);
  const QByteArray frame = frame_of(block_of(hand_over_magic, {"/tmp/x.jal"}));

  // A child that acts as "nobody" and reports through the pipe it returns.
  struct Tchild {
    pid_t pid;
    int report;
  };
  const auto as_nobody = [](const std::function<void(int report)>& act) {
    int report[2];
    if (::pipe(report) != 0) return Tchild{-1, -1};
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(report[0]);
      act(report[1]);
      ::_exit(0);
    }
    ::close(report[1]);
    return Tchild{child, report[0]};
  };
  const auto read_report = [](int fd) {
    QByteArray got;
    char c[64];
    for (ssize_t n; (n = ::read(fd, c, sizeof c)) > 0;) got.append(c, n);
    ::close(fd);
    return got;
  };

  // Listening as "nobody" at the name: the start sends nothing there and becomes the instance.
  const Tchild listener = as_nobody([&addr](int report) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0 || ::listen(fd, 4) != 0)
      ::_exit(1);
    (void)!::write(report, "r", 1);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) ::_exit(1);
    const int client = ::accept(fd, nullptr, nullptr);
    char c[64];
    for (ssize_t n; (n = ::read(client, c, sizeof c)) > 0;) (void)!::write(report, c, size_t(n));
  });
  ASSERT_GE(listener.pid, 0);
  char ready = 0;
  ASSERT_EQ(::read(listener.report, &ready, 1), 1);
  {
    pqt::Tsingle_instance first("quillbay", home.path());
    EXPECT_TRUE(first.start({"/tmp/secret.jal"}));
    EXPECT_EQ(read_report(listener.report), QByteArray());
    ::waitpid(listener.pid, nullptr, 0);

    // A connection of "nobody" to the instance, past the file's mode: closed on unanswered.
    QSignalSpy received(&first, &pqt::Tsingle_instance::arguments_received);
    ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0777), 0);
    const Tchild sender = as_nobody([&addr, &frame](int report) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::setresuid(65534, 65534, 65534) != 0 ||
          ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        ::_exit(1);
      (void)!::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
      pollfd p{fd, POLLIN, 0};
      char c = 0;
      if (::poll(&p, 1, 5000) > 0 && ::recv(fd, &c, 1, 0) <= 0) (void)!::write(report, "closed", 6);
    });
    ASSERT_GE(sender.pid, 0);
    int status = -1;
    EXPECT_TRUE(test_support::wait_until([&] { return ::waitpid(sender.pid, &status, WNOHANG) == sender.pid; }, 10000));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_report(sender.report), QByteArray("closed"));
    EXPECT_EQ(received.size(), 0);
  }
}
