#include "logic/untitled_numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(untitled_numbers, lowest_free_number_is_taken_again) {
  TUntitledNumbers n;
  EXPECT_EQ(n.TakeUntitledNumber(), 1);
  EXPECT_EQ(n.TakeUntitledNumber(), 2);
  n.ReleaseUntitledNumber(1);
  EXPECT_EQ(n.TakeUntitledNumber(), 1);
  EXPECT_EQ(n.TakeUntitledNumber(), 3);
}

TEST(untitled_numbers, the_set_grows_past_32_and_ignores_numbers_outside_it) {
  TUntitledNumbers n;
  for (int i = 1; i <= 32; ++i) ASSERT_EQ(n.TakeUntitledNumber(), i);
  EXPECT_EQ(n.TakeUntitledNumber(), 33);
  for (int bad : {0, -1, 65, 1000}) n.ReleaseUntitledNumber(bad);
  EXPECT_EQ(n.TakeUntitledNumber(), 34);
  n.ReleaseUntitledNumber(20);
  n.ReleaseUntitledNumber(20);
  EXPECT_EQ(n.TakeUntitledNumber(), 20);
}

TEST(untitled_numbers, release_before_any_take_is_ignored) {
  TUntitledNumbers n;
  n.ReleaseUntitledNumber(1);
  EXPECT_EQ(n.TakeUntitledNumber(), 1);
}

}  // namespace
