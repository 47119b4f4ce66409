#include "base/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Command_line, HelpVersionAndUnknownOptions) {
  const base::Tprogram_info program{"prog", "1.2", "usage: prog [FILE]\n"};
  struct Tcase {
    std::vector<std::string> args;
    std::optional<int> status;
    std::string out, err;
  };
  const Tcase cases[] = {
      {{}, std::nullopt, "", ""},
      {{"circuit.jss"}, std::nullopt, "", ""},
      {{"--help"}, 0, "usage: prog [FILE]\n", ""},
      {{"a.jss", "-h"}, 0, "usage: prog [FILE]\n", ""},
      {{"--version"}, 0, "prog 1.2\n", ""},
      // Help wins over a mistake elsewhere on the line.
      {{"--bogus", "--help"}, 0, "usage: prog [FILE]\n", ""},
      {{"--bogus", "a.jss"}, 2, "", "prog: unknown option \"--bogus\" (prog --help shows the usage)\n"},
      {{"-x"}, 2, "", "prog: unknown option \"-x\" (prog --help shows the usage)\n"},
      // Not options: a lone "-", a negative number, anything after "--".
      {{"-", "-3", "--", "--help", "-x"}, std::nullopt, "", ""},
      {{"--known"}, std::nullopt, "", ""},
  };
  for (const Tcase& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(base::answer_standard_options(c.args, program, out, err, {"--known"}), c.status) << c.args.size();
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
  EXPECT_EQ(base::operands({"a", "--", "--help", "--"}), (std::vector<std::string>{"a", "--help", "--"}));
}
