#include "qt/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
#include <unistd.h>
#include <signal.h>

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
