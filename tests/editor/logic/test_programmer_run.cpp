#include "logic/programmer_run.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

TEST(ProgrammerRun, DeviceGuessPrefersListOrderAndContainment) {
  Ttemp_folder t;
  const QStringList builtin = programmer_device_list(t.dir.path());
  ASSERT_EQ(builtin.first(), "16F877A");
  EXPECT_EQ(FindDeviceName({"16f877a_bert", "delay"}, builtin), "16F877A");
  EXPECT_EQ(FindDeviceName({"delay", "pic16f628_inc"}, builtin), "16F628");
  EXPECT_EQ(FindDeviceName({"delay", "serial"}, builtin), "");
  // Only the prefix before the first "_" is looked at.
  EXPECT_EQ(FindDeviceName({"lib_16f88"}, builtin), "");

  t.write("piclist.txt", "16f88\r\n\r\n 16F877A \n");
  const QStringList own = programmer_device_list(t.dir.path());
  EXPECT_EQ(own, (QStringList{"16F88", "16F877A"}));
  EXPECT_EQ(FindDeviceName({"16f887_bert"}, own), "16F88");
}

TEST(ProgrammerRun, PlaceholdersAreReplacedOnceEachInsideTheirArgument) {
  const QString hex = "/home/u/my proj/prog.hex";
  struct Tcase {
    const char* templ;
    QStringList expected;
  } cases[] = {
      {"%F ", {hex}},
      {"%F %F", {hex, "%F"}},
      {"-p%d -f %f", {"-p16F877A", "-f", hex}},
      {"%N %n %D", {"prog.hex", "prog.hex", "16F877A"}},
      {"\"--file=%F\" -x", {"--file=" + hex, "-x"}},
      {"", {}},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(programmer_arguments(c.templ, hex, "16F877A"), c.expected);
  }
  // No device: a lone "%D" leaves no argument, a quoted one an empty one.
  EXPECT_EQ(programmer_arguments("-d %D %F", hex, ""), (QStringList{"-d", hex}));
  EXPECT_EQ(programmer_arguments("-d \"%D\"", hex, ""), (QStringList{"-d", ""}));
  // A value is never searched for further placeholders.
  EXPECT_EQ(programmer_arguments("%F %f", "/x/%f.hex", ""), (QStringList{"/x/%f.hex", "/x/%f.hex"}));
}

TEST(ProgrammerRun, Messages) {
  EXPECT_EQ(programmer_question("/a/b/prog.hex"), "Execute Programmer Application with hex file prog.hex ?");
  EXPECT_EQ(programmer_missing_message(),
            "Programmer executable name not defined.\nYou can define it from Compile-Options menu.");
}
