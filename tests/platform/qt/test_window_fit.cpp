#include "qt/window_fit.h"

#include <gtest/gtest.h>

TEST(Window_fit, StoredPlacementsAreShrunkAndMovedOntoTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  struct Tcase {
    QRect stored, fitted;
  };
  const Tcase cases[] = {
      {{100, 100, 600, 400}, {100, 100, 600, 400}},    // fits: unchanged
      {{0, 0, 2680, 1520}, {0, 0, 1600, 1000}},        // a placement stored at twice the scale
      {{1400, 900, 400, 300}, {1200, 700, 400, 300}},  // reaches past the right and bottom
      {{-300, -50, 400, 300}, {0, 0, 400, 300}},       // starts left of and above the screen
  };
  for (const Tcase& c : cases) EXPECT_EQ(pqt::fit_rect(c.stored, screen), c.fitted) << c.stored.x();
}

TEST(Window_fit, TheScopeGoesBesideTheMainWindowWhereThereIsRoom) {
  const QRect screen(0, 0, 1600, 1000), main(0, 0, 1000, 640);
  struct Tcase {
    QRect scope, placed;
  };
  const Tcase cases[] = {
      {{100, 100, 436, 560}, {1004, 100, 436, 560}},  // over it: to the right
      {{1100, 50, 436, 560}, {1100, 50, 436, 560}},   // already beside: stays
      {{100, 100, 700, 560}, {100, 100, 700, 560}},   // no room on either side: stays
  };
  for (const Tcase& c : cases) EXPECT_EQ(pqt::beside(c.scope, main, screen), c.placed) << c.scope.x();
  // With the main window on the right, the left side is used.
  EXPECT_EQ(pqt::beside({700, 100, 436, 560}, {600, 0, 1000, 640}, screen), QRect(160, 100, 436, 560));
}
