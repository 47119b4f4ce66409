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

TEST(Window_fit, NewWindowsCascadeInTheFreePartOfTheArea) {
  const QRect area(0, 0, 800, 600);
  const QSize size(200, 100);
  const QRect manager(-20, 50, 240, 420);  // a tool window over the area's left
  const QRect scope(650, 0, 436, 430);     // one over its right
  struct Tcase {
    std::vector<QRect> cover;
    std::optional<QPoint> last;
    QPoint placed;
  };
  const Tcase cases[] = {
      {{}, {}, {0, 0}},                                // the first: top left
      {{}, QPoint(0, 0), {24, 24}},                    // then a step down and right
      {{}, QPoint(300, 480), {324, 0}},                // past the bottom: at the top again
      {{}, QPoint(590, 100), {0, 124}},                // past the right: at the left
      {{manager}, {}, {220, 0}},                       // right of a window over the left
      {{manager}, QPoint(100, 100), {220, 0}},         // the last one under it: as the first
      {{manager}, QPoint(220, 0), {244, 24}},          // beside it, cascading
      {{manager, scope}, QPoint(440, 24), {220, 48}},  // between two, back at the left
      {{area}, QPoint(0, 0), {24, 24}},                // a window over all of it: the whole area
      {{QRect(0, 0, 800, 150)}, {}, {0, 150}},         // below one over the top
  };
  for (const Tcase& c : cases)
    EXPECT_EQ(pqt::cascade_position(size, area, c.cover, c.last, 24), c.placed)
        << c.cover.size() << " " << (c.last ? c.last->x() : -1);
}
