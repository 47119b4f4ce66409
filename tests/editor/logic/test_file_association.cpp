#include "logic/file_association.h"

#include "support/full_disk.h"
#include "temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// XDG folders of the test's own.
class FileAssociation : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("XDG_DATA_HOME", t.path("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", t.path("config").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", t.path("system").toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_DIRS");
  }
  QByteArray read(const QString& name) const { return t.read(name); }
  Ttemp_folder t;
};

}  // namespace

TEST_F(FileAssociation, ExecValuesQuoteOnlyWhereNeededAndReadBackAnyPath) {
  const struct {
    QString path, exec;
  } cases[] = {
      {"/opt/Quillbay/quillbay", "/opt/Quillbay/quillbay %f"},
      {"/opt/100%/quillbay", "/opt/100%%/quillbay %f"},
      {"/a b/q", "\"/a b/q\" %f"},
      {"/opt/my tools/q\"uo`te$/back\\slash/100%/quillbay",
       "\"/opt/my tools/q\\\\\"uo\\\\`te\\\\$/back\\\\\\\\slash/100%%/quillbay\" %f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(desktop_exec_value(c.path, "%f").toStdString(), c.exec.toStdString());
    EXPECT_EQ(program_of_exec_value(desktop_exec_value(c.path, "%f")).toStdString(), c.path.toStdString());
  }
  EXPECT_EQ(program_of_exec_value("/usr/bin/other %U"), "/usr/bin/other");
}

TEST_F(FileAssociation, RegisterTwiceThenRemoveKeepsOtherEntries) {
  QDir().mkpath(t.path("config"));
  t.write("config/mimeapps.list",
          "# mine\n[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\nimage/png=view.desktop;\n");
  const QString program = "/opt/Quill bay/quillbay";
  for (int i = 0; i < 2; ++i) RegisterFileAssociation(".jal", "JALFile", "JAL File", false, 0, program);
  EXPECT_EQ(AssociatedProgramOf("jal"), program);
  const QString list = QString::fromUtf8(read("config/mimeapps.list"));
  EXPECT_EQ(list.count("text/x-jal=JALFile.desktop;"), 1);
  EXPECT_TRUE(list.contains("# mine\n[Added Associations]\ntext/plain=ed.desktop;\n"));
  EXPECT_TRUE(list.contains("image/png=view.desktop;"));
  const QString entry = QString::fromUtf8(read("data/applications/JALFile.desktop"));
  EXPECT_TRUE(entry.contains("MimeType=text/x-jal;\n"));
  EXPECT_TRUE(entry.contains("Exec=\"/opt/Quill bay/quillbay\" %f\n"));
  const QString package = QString::fromUtf8(read("data/mime/packages/JALFile.xml"));
  EXPECT_TRUE(package.contains("<glob pattern=\"*.jal\"/>"));
  EXPECT_TRUE(package.contains("<comment>JAL File</comment>"));

  RemoveFileAssociation(".jal", "JALFile", false);
  EXPECT_EQ(AssociatedProgramOf("jal"), "");
  EXPECT_FALSE(QFileInfo::exists(t.path("data/applications/JALFile.desktop")));
  EXPECT_FALSE(QFileInfo::exists(t.path("data/mime/packages/JALFile.xml")));
  EXPECT_EQ(
      QString::fromUtf8(read("config/mimeapps.list")),
      "# mine\n[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\nimage/png=view.desktop;\n");
}

TEST_F(FileAssociation, RemovalGivesBackTheDefaultThatWasThereAndLeavesNoEmptySection) {
  QDir().mkpath(t.path("config"));
  const struct {
    QByteArray before;
  } cases[] = {
      {"[Default Applications]\ntext/x-jal=gedit.desktop;kate.desktop;\n"},
      {"[Added Associations]\ntext/plain=ed.desktop;\n"},
      {""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before.toStdString());
    t.write("config/mimeapps.list", c.before);
    for (int i = 0; i < 2; ++i) RegisterFileAssociation(".jal", "JALFile", "JAL File", false, 0, "/opt/q/quillbay");
    EXPECT_EQ(AssociatedProgramOf("jal"), "/opt/q/quillbay");
    RemoveFileAssociation(".jal", "JALFile", false);
    EXPECT_EQ(read("config/mimeapps.list").toStdString(), c.before.toStdString());
  }
}

// The desktop's own opener starts the program from the entry as written.
TEST_F(FileAssociation, XdgOpenStartsTheRegisteredProgram) {
  const QString xdg_open = QStandardPaths::findExecutable("xdg-open");
  if (xdg_open.isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty())
    GTEST_SKIP() << "xdg-open or update-mime-database is not installed (scripts/setup installs them)";
  QDir().mkpath(t.path("bin"));
  const QString program = t.write("bin/quillbay", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened\"\n");
  QFile(program).setPermissions(QFile::permissions(program) | QFileDevice::ExeOwner);
  QDir().mkpath(t.path("system"));
  RegisterFileAssociation(".jal", "JALFile", "JAL File", true, 0, program);
  const QString source = t.write("blink.jal", "include delay\n");

  QProcessEnvironment env;
  env.insert("PATH", qEnvironmentVariable("PATH"));
  env.insert("HOME", t.path("home"));
  env.insert("XDG_DATA_HOME", t.path("data"));
  env.insert("XDG_CONFIG_HOME", t.path("config"));
  env.insert("XDG_DATA_DIRS", t.path("system") + ":/usr/share");
  env.insert("DISPLAY", ":0");  // the opener looks at a display only by its name
  QProcess open;
  open.setProcessEnvironment(env);
  open.start(xdg_open, {source});
  ASSERT_TRUE(open.waitForFinished(30000));
  EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
  EXPECT_EQ(read("bin/opened").toStdString(), (source + "\n").toStdString());
}

TEST_F(FileAssociation, UntickingRemovesOnlyThisProgramsAssociation) {
  const QString mine = t.path("bin/quillbay");
  apply_shell_registrations(true, true, mine);
  ASSERT_EQ(AssociatedProgramOf("jal"), mine);
  // Another installation (or the same in other letter case) leaves it alone.
  apply_shell_registrations(false, true, t.path("BIN/quillbay"));
  EXPECT_EQ(AssociatedProgramOf("jal"), mine);
  apply_shell_registrations(false, true, mine);
  EXPECT_EQ(AssociatedProgramOf("jal"), "");
}

TEST_F(FileAssociation, RunEntryIsNamedByTheFileNameSoTheLastInstallationWins) {
  RegisterAppPath("/opt/one/quillbay");
  RegisterAppPath("/opt/two/quillbay");
  const QString file = t.path("data/applications/quillbay.desktop");
  EXPECT_EQ(app_path_entry_file("/opt/two/quillbay"), file);
  const QString entry = QString::fromUtf8(read("data/applications/quillbay.desktop"));
  EXPECT_TRUE(entry.contains("Exec=/opt/two/quillbay %F\n"));
  EXPECT_TRUE(entry.contains("Path=/opt/two/\n"));
  EXPECT_TRUE(entry.contains("Name=quillbay\n"));
  apply_shell_registrations(false, false, "/opt/two/quillbay");
  EXPECT_FALSE(QFileInfo::exists(file));
  UnregisterAppPath("/opt/two/quillbay");  // already gone: nothing happens
}

TEST_F(FileAssociation, SystemEntryIsFoundThroughTheDataFolders) {
  QDir().mkpath(t.path("system/applications"));
  QDir().mkpath(t.path("config"));
  t.write("system/applications/other.desktop", "[Desktop Entry]\nExec=/usr/bin/other %f\n");
  t.write("config/mimeapps.list", "[Default Applications]\ntext/x-jal=other.desktop;mine.desktop;\n");
  EXPECT_EQ(AssociatedProgramOf("jal"), "/usr/bin/other");
  apply_shell_registrations(false, false, "/opt/q/quillbay");
  EXPECT_EQ(AssociatedProgramOf("jal"), "/usr/bin/other");
}

// The user's own association list on a full disk: the registration fails with the reason in words
// and the list keeps its bytes.
TEST_F(FileAssociation, AFullDiskKeepsTheAssociationListAndSaysWhy) {
  test_support::Tfull_disk disk;
  SKIP_UNLESS_MOUNTED(disk);
  const QString config = QString::fromStdString(disk.dir().string());
  qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
  const QByteArray list = "[Default Applications]\nimage/png=view.desktop;\n";
  t.write("mimeapps.list", list);
  ASSERT_TRUE(QFile::copy(t.path("mimeapps.list"), config + "/mimeapps.list"));
  disk.fill();
  try {
    RegisterFileAssociation(".jal", "JALFile", "JAL File", false, 0, "/opt/quillbay/quillbay");
    ADD_FAILURE() << "the registration on a full disk succeeded";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unable to write " + config.toStdString() + "/mimeapps.list: No space left on device");
  }
  QFile f(config + "/mimeapps.list");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), list);
}
