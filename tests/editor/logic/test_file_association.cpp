#include "logic/file_association.h"

#include "temp_folder.h"

#include <QDir>
#include <QFileInfo>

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

TEST_F(FileAssociation, ExecValuesQuoteAndReadBackAnyPath) {
  for (const QString p : {"/opt/Quillbay/quillbay", "/opt/my tools/q\"uo`te$/back\\slash/100%/quillbay"}) {
    SCOPED_TRACE(p.toStdString());
    const QString exec = desktop_exec_value(p, "%f");
    EXPECT_TRUE(exec.endsWith("\" %f"));
    EXPECT_EQ(program_of_exec_value(exec), p);
  }
  EXPECT_EQ(desktop_exec_value("/a b/q", "%f"), "\"/a b/q\" %f");
  EXPECT_EQ(program_of_exec_value("/usr/bin/other %U"), "/usr/bin/other");
}

TEST_F(FileAssociation, RegisterTwiceThenRemoveKeepsOtherEntries) {
  QDir().mkpath(t.path("config"));
  t.write("config/mimeapps.list",
          "# mine\n[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\nimage/png=view.desktop;\n");
  const QString program = "/opt/Quill bay/quillbay";
  for (int i = 0; i < 2; ++i)
    RegisterFileAssociation(".jal", "JALFile", "JAL File", false, 0, program);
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
  EXPECT_EQ(QString::fromUtf8(read("config/mimeapps.list")),
            "# mine\n[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\nimage/png=view.desktop;\n");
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
  EXPECT_TRUE(entry.contains("Exec=\"/opt/two/quillbay\" %F\n"));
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
