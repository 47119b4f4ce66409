#include "qt/single_instance.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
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

QProcess* start_editor(const QString& home, const QStringList& args) {
  auto* p = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUILLBAY_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QUILLBAY_NONINTERACTIVE", "1");
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->start(QStringLiteral(QUILLBAY_BINARY), args);
  return p;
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
