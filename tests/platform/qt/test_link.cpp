#include "qt/link_endpoint.h"

#include "support/test_dir.h"
#include "support/unix_address.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using pqt::Tlink_endpoint;
using pqt::Tlink_message;

namespace {

// Each test has its own link folder, so parallel tests never meet.
class Link : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_support::unique_test_dir("lk");
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString(dir.string()));
  }
  void TearDown() override {
    qunsetenv("BENCHORA_LINK_DIR");
    std::filesystem::remove_all(dir);
  }
  static void pump(int ms = 100) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // A socket bound in the folder under an endpoint's name; `listening`
  // accepts connections in the kernel but never reads (a hung program),
  // otherwise nobody listens (a program that died).
  std::string path_of(uint32_t handle) const { return (dir / ("w" + std::to_string(handle))).string(); }
  int raw_endpoint(uint32_t handle, bool listening) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = test_support::unix_address(path_of(handle));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    if (listening) ::listen(fd, 4);
    return fd;
  }
  std::filesystem::path dir;
};

TEST_F(Link, NamesGiveTheSameIdEverywhereAndDifferentNamesDiffer) {
  const uint32_t a = pqt::register_link_message("Dralvey message");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(pqt::register_link_message("Dralvey message"), a);
  EXPECT_EQ(pqt::register_link_message("DRALVEY MESSAGE"), a);
  const uint32_t b = pqt::register_link_message("Other");
  EXPECT_NE(b, a);
  EXPECT_EQ(pqt::register_link_message("Other"), b);
}

TEST_F(Link, PostsArriveInOrderWithTheSendersHandle) {
  Tlink_endpoint a, b;
  ASSERT_NE(a.handle(), 0u);
  ASSERT_NE(b.handle(), 0u);
  ASSERT_NE(a.handle(), b.handle());
  std::vector<Tlink_message> got;
  b.on_message = [&](const Tlink_message& m) { got.push_back(m); };
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(a.post(b.handle(), 0xC001, uint32_t(i), 2080));
  pump();
  ASSERT_EQ(got.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(got[size_t(i)].wparam, uint32_t(i));
    EXPECT_EQ(got[size_t(i)].sender, a.handle());
    EXPECT_EQ(got[size_t(i)].lparam, 2080);
    EXPECT_EQ(got[size_t(i)].message, 0xC001u);
  }
  // A handle nobody owns.
  EXPECT_FALSE(a.post(12345, 0xC001, 0, 0));
  EXPECT_FALSE(a.post(0, 0xC001, 0, 0));
}

TEST_F(Link, SendToAWindowOfThisProgramIsHandledBeforeItReturns) {
  Tlink_endpoint a, b;
  int handled = 0;
  b.on_message = [&](const Tlink_message& m) { handled += m.lparam; };
  EXPECT_TRUE(a.send(b.handle(), 0xC001, 0, 1000));
  EXPECT_EQ(handled, 1000);
  EXPECT_FALSE(a.send(999, 0xC001, 0, 1000, 100));
}

TEST_F(Link, BroadcastReachesEveryEndpointThisOneIncludedAndADeadOrHungOneCannotBlockIt) {
  Tlink_endpoint a, b;
  std::vector<uint32_t> at_a, at_b;
  a.on_message = [&](const Tlink_message& m) { at_a.push_back(uint32_t(m.lparam)); };
  b.on_message = [&](const Tlink_message& m) { at_b.push_back(uint32_t(m.lparam)); };
  const int dead = raw_endpoint(111, false);
  const int hung = raw_endpoint(222, true);
  // An entry named like an endpoint that is no socket is nobody's to remove.
  { std::ofstream(dir / "w333") << "notes"; }
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(a.broadcast(0xC001, a.handle(), 1000, 300), 2);
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(at_a, std::vector<uint32_t>{1000});
  EXPECT_EQ(at_b, std::vector<uint32_t>{1000});
  // The dead program's socket file is cleared away.
  EXPECT_FALSE(std::filesystem::exists(dir / "w111"));
  EXPECT_FALSE(a.post(333, 0xC001, 0, 0));
  EXPECT_TRUE(std::filesystem::exists(dir / "w333"));
  ::close(dead);
  ::close(hung);
}

TEST_F(Link, AFrameThatIsNotOursEndsItsConnectionAndNothingIsHandled) {
  Tlink_endpoint a, b;
  std::vector<Tlink_message> got;
  b.on_message = [&](const Tlink_message& m) { got.push_back(m); };
  QLocalSocket intruder;
  intruder.connectToServer(QString::fromStdString((dir / ("w" + std::to_string(b.handle()))).string()));
  ASSERT_TRUE(intruder.waitForConnected(1000));
  intruder.write(QByteArray(24, 'x'));
  intruder.flush();
  pump();
  EXPECT_TRUE(got.empty());
  EXPECT_NE(intruder.state(), QLocalSocket::ConnectedState);
  // A short frame waits for the rest and is never handled half.
  QLocalSocket partial;
  partial.connectToServer(QString::fromStdString((dir / ("w" + std::to_string(b.handle()))).string()));
  ASSERT_TRUE(partial.waitForConnected(1000));
  partial.write(QByteArray(10, '\0'));
  partial.flush();
  pump();
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(a.post(b.handle(), 0xC001, 7, 1));
  pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wparam, 7u);
}

#ifdef LINK_SENDER
// Partners that post and are gone before the frames are handled.
void post_and_exit(uint32_t to, int32_t code, uint32_t w) {
  QProcess sender;
  sender.setProcessChannelMode(QProcess::ForwardedChannels);
  sender.start(LINK_SENDER, {QString::number(to), QString::number(code), QString::number(w)});
  ASSERT_TRUE(sender.waitForFinished(10000));
  EXPECT_EQ(sender.exitCode(), 0);
}

TEST_F(Link, ANestedLoopOutlivesTheSender) {
  Tlink_endpoint b;
  const uint32_t id = pqt::register_link_message("Dralvey message");
  std::vector<int32_t> got;
  bool later_seen_inside = false;
  b.on_message = [&](const Tlink_message& m) {
    got.push_back(m.lparam);
    if (m.lparam != 1021) return;
    // As a modal window does: the sender is gone and its socket goes with it.
    post_and_exit(b.handle(), 2083, 0x155);
    QElapsedTimer t;
    t.start();
    while (got.size() < 2 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    later_seen_inside = got.size() == 2;
    pump(200);
  };
  post_and_exit(b.handle(), 1021, 256);
  QElapsedTimer t;
  t.start();
  while (got.size() < 2 && t.elapsed() < 10000) pump(20);
  EXPECT_TRUE(later_seen_inside);
  EXPECT_EQ(got, (std::vector<int32_t>{1021, 2083}));
  EXPECT_EQ(id, pqt::register_link_message("Dralvey message"));
}
#endif

TEST_F(Link, ListensAgainAfterAcceptFailed) {
  Tlink_endpoint a, b;
  std::vector<uint32_t> got;
  b.on_message = [&](const Tlink_message& m) { got.push_back(m.wparam); };
  const std::string path = path_of(b.handle());
  // A client whose connection comes when no descriptor is left to accept it.
  const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  const int lowest_free = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = rlim_t(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const sockaddr_un addr = test_support::unix_address(path);
  const int connected = ::connect(client, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  QElapsedTimer t;
  t.start();
  while (std::filesystem::exists(path) && t.elapsed() < 5000) pump(20);
  const bool stopped = !std::filesystem::exists(path);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  ::close(client);
  ASSERT_EQ(connected, 0);
  EXPECT_TRUE(stopped);
  t.restart();
  while (!std::filesystem::exists(path) && t.elapsed() < 5000) pump(20);
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(a.post(b.handle(), 0xC001, 42, 0));
  pump(200);
  EXPECT_EQ(got, std::vector<uint32_t>{42});
}

TEST_F(Link, AnEndpointOfAnotherUserIsNeverSpokenTo) {
  if (getuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  Tlink_endpoint a;
  const std::string path = path_of(4444);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Bound here, listening as "nobody": the peer a connection meets.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un addr = test_support::unix_address(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0 || ::listen(fd, 4) != 0)
      ::_exit(1);
    (void)!::write(ready[1], "r", 1);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_FALSE(a.post(4444, 0xC001, 1, 1));
  EXPECT_FALSE(a.send(4444, 0xC001, 1, 1, 500));
  EXPECT_EQ(a.broadcast(0xC001, a.handle(), 1, 300), 1);  // itself only
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace

namespace {

// A folder is used only when it is a real directory of this user with mode 0700.
TEST(Link_folder, OnlyAPrivateFolderOfThisUserIsUsed) {
  const auto dir = test_support::unique_test_dir("lkf");
  const auto target = dir / "private";
  std::filesystem::create_directory(target);
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
  struct Tcase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* refused;  // nullptr: used
  } const cases[] = {
      {"missing", [](const std::filesystem::path&) {}, nullptr},
      {"open",
       [](const std::filesystem::path& p) {
         std::filesystem::create_directory(p);
         std::filesystem::permissions(p, std::filesystem::perms(0755));
       },
       "has mode 0755"},
      {"link", [&](const std::filesystem::path& p) { std::filesystem::create_directory_symlink(target, p); },
       "symbolic link"},
      {"file", [](const std::filesystem::path& p) { std::ofstream(p) << "x"; }, "not a folder"},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = dir / c.name / "link";
    std::filesystem::create_directory(dir / c.name);
    c.make(folder);
    qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString(folder.string()));
    QString problem;
    const QString used = pqt::link_folder(&problem);
    if (!c.refused) {
      EXPECT_EQ(used.toStdString(), folder.string());
      EXPECT_TRUE(problem.isEmpty());
      struct stat st {};
      ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      continue;
    }
    EXPECT_TRUE(used.isEmpty());
    EXPECT_TRUE(problem.contains(c.refused)) << problem.toStdString();
    // An endpoint there links with nobody, and says why.
    Tlink_endpoint e;
    EXPECT_EQ(e.handle(), 0u);
    EXPECT_EQ(e.problem(), problem);
    EXPECT_FALSE(e.post(1, 0xC001, 0, 0));
  }
  qunsetenv("BENCHORA_LINK_DIR");
  std::filesystem::remove_all(dir);
}

TEST(Link_folder, APerUserFolderThatIsNotPrivateGivesWayToOneOfThisProcess) {
  const auto dir = test_support::unique_test_dir("lkf");
  qunsetenv("BENCHORA_LINK_DIR");
  const QByteArray old_runtime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.string()));
  const std::string own = (dir / ("dralvey-link-" + std::to_string(getuid()))).string();
  EXPECT_EQ(pqt::link_folder().toStdString(), own);
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(own.c_str(), 0755);
  QString problem;
  const std::string fallback = own + "-" + std::to_string(getpid());
  EXPECT_EQ(pqt::link_folder(&problem).toStdString(), fallback);
  EXPECT_TRUE(problem.contains("has mode 0755")) << problem.toStdString();
  ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  if (getuid() == 0) {
    // Only root can make a folder that belongs to someone else.
    ::chmod(own.c_str(), 0700);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    EXPECT_EQ(pqt::link_folder(&problem).toStdString(), fallback);
    EXPECT_TRUE(problem.contains("another user")) << problem.toStdString();
    // Nor is the fallback taken when it is not private.
    ::chmod(fallback.c_str(), 0777);
    EXPECT_TRUE(pqt::link_folder(&problem).isEmpty());
  }
  if (old_runtime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", old_runtime);
  std::filesystem::remove_all(dir);
}

}  // namespace
