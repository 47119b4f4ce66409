#include "qt/link.h"

#include "support/test_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using pqt::Tlink_endpoint;
using pqt::Tlink_message;

namespace {

// Each test has its own link folder, so parallel tests never meet.
class Link : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_support::unique_test_dir("lk");
    qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString(dir.string()));
  }
  void TearDown() override { qunsetenv("BENCHORA_LINK_DIR"); }
  static void pump(int ms = 100) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // A socket bound in the folder under an endpoint's name; `listening`
  // accepts connections in the kernel but never reads (a hung program),
  // otherwise nobody listens (a program that died).
  int raw_endpoint(uint32_t handle, bool listening) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = (dir / ("w" + std::to_string(handle))).string();
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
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
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(a.broadcast(0xC001, a.handle(), 1000, 300), 2);
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(at_a, std::vector<uint32_t>{1000});
  EXPECT_EQ(at_b, std::vector<uint32_t>{1000});
  // The dead program's socket file is cleared away.
  EXPECT_FALSE(std::filesystem::exists(dir / "w111"));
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

}  // namespace

namespace {

TEST(Link_folder, IsPrivateAndAFolderOfAnotherUserIsNotUsed) {
  const auto dir = test_support::unique_test_dir("lkf");
  qunsetenv("BENCHORA_LINK_DIR");
  const QByteArray old_runtime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.string()));
  const std::string own = (dir / ("dralvey-link-" + std::to_string(getuid()))).string();
  EXPECT_EQ(pqt::link_folder().toStdString(), own);
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  if (getuid() == 0) {
    // Only root can make a folder that belongs to someone else.
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    EXPECT_NE(pqt::link_folder().toStdString(), own);
  }
  if (old_runtime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", old_runtime);
}

}  // namespace
