#include "base/paths.h"

#include <gtest/gtest.h>

TEST(Paths, RelativeKeepsCaseAndWritesSlashes) {
  struct {
    const char* name;
    const char* base;
    const char* out;
  } cases[] = {{"/opt/Bench/Examples/Blink.jss", "/opt/Bench/", "Examples/Blink.jss"},
               {"/opt/Bench/Blink.HEX", "/opt/Bench", "Blink.HEX"},
               {"/home/u/Work/a.jss", "/opt/Bench/", "../../home/u/Work/a.jss"},
               {"Examples\\Blink.jss", "/opt/Bench/", "Examples/Blink.jss"},
               {"/opt/Bench/./sub/../x.jss", "/opt/Bench/", "x.jss"}};
  for (auto& c : cases) EXPECT_EQ(base::relative_path(c.name, c.base), c.out) << c.name;
}

TEST(Paths, AbsoluteAcceptsBothSeparators) {
  struct {
    const char* stored;
    const char* out;
  } cases[] = {{"Examples\\Blink.jss", "/opt/Bench/Examples/Blink.jss"},
               {"Examples/Blink.jss", "/opt/Bench/Examples/Blink.jss"},
               {"../../home/u/a.jss", "/home/u/a.jss"},
               {"/abs/File.jss", "/abs/File.jss"},
               {"ab", "ab"},
               {"", ""}};
  for (auto& c : cases) EXPECT_EQ(base::absolute_path(c.stored, "/opt/Bench/"), c.out) << c.stored;
}

TEST(Paths, RoundTrip) {
  for (const char* n : {"/opt/Bench/A/b.hex", "/tmp/X.jss", "/opt/Bench/c.asm"})
    EXPECT_EQ(base::absolute_path(base::relative_path(n, "/opt/Bench/"), "/opt/Bench/"), n);
}

TEST(Paths, NamePieces) {
  EXPECT_EQ(base::change_extension("/a/b.c/prog.hex", ".asm"), "/a/b.c/prog.asm");
  EXPECT_EQ(base::change_extension("/a/b.c/prog", ".jss"), "/a/b.c/prog.jss");
  EXPECT_EQ(base::file_name_of("C:\\x\\y.jss"), "y.jss");
  EXPECT_EQ(base::folder_of("/x/y.jss"), "/x/");
}
