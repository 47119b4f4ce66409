// The modal-window helper itself: a real message box and a real question are answered
// inside their own event loops, as a user would answer them.
#include "support/modal_answer.h"

#include "core/ui/qt_host.h"

#include <gtest/gtest.h>

TEST(ModalAnswer, RealMessageBoxAndQuestionAreAnsweredByTheirButtons) {
  test_support::Tinteractive_scope interactive;
  Tqt_host host(nullptr);

  auto shown = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  host.show_message("Something to read");
  EXPECT_TRUE(shown->answered);
  EXPECT_EQ(shown->text, "Something to read");

  auto asked = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::No);
  EXPECT_EQ(host.ask("Save?", true, Tanswer::yes), Tanswer::no);
  EXPECT_TRUE(asked->answered);
}
