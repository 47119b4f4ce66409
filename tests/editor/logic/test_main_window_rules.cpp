#include "logic/main_window_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(main_window_rules, caption_and_status_texts) {
  EXPECT_EQ(main_caption(false, "", false), "Quillbay ");
  EXPECT_EQ(main_caption(true, "/w/a.jal", false), "Quillbay - /w/a.jal");
  EXPECT_EQ(main_caption(true, "/w/a.jal", true), "Quillbay - /w/a.jal*");
  EXPECT_EQ(caret_panel_text(12, 3), "     12:  3 ");
  EXPECT_EQ(caret_panel_text(0, 3), "");
  EXPECT_EQ(caret_panel_text(1, -1), "");
  EXPECT_EQ(application_title(), "Quillbay - Inkmoor");
}

TEST(main_window_rules, titles_and_the_save_question) {
  EXPECT_EQ(untitled_title(2), "Untitled2.jal");
  EXPECT_EQ(file_title("/w/x/Blink.jal", 5), "Blink.jal");
  EXPECT_EQ(file_title("", 1), "Untitled1.jal");
  EXPECT_EQ(save_question("Untitled1.jal"),
            "File \"Untitled1.jal\" has changed.\n\nDo you want to save the modifications?");
}

TEST(main_window_rules, default_window_placement_is_centred_four_fifths) {
  EXPECT_EQ(default_window_placement(QRect(0, 0, 1280, 800)), QRect(128, 80, 1024, 640));
  EXPECT_EQ(default_window_placement(QRect(100, 30, 1000, 500)), QRect(200, 80, 800, 400));
}

TEST(main_window_rules, start_up_placeholder) {
  EXPECT_TRUE(is_startup_placeholder(1, "/opt/q/untitled.JAL", false, "/opt/q"));
  EXPECT_FALSE(is_startup_placeholder(1, "/opt/q/Untitled.jal", true, "/opt/q"));
  EXPECT_FALSE(is_startup_placeholder(2, "/opt/q/Untitled.jal", false, "/opt/q"));
  EXPECT_FALSE(is_startup_placeholder(1, "/home/u/Untitled.jal", false, "/opt/q"));
}

TEST(main_window_rules, main_file_mark) {
  const QStringList hints{"", "/w/a.jal", "/w/A.jal", "/w/a.jal"};
  EXPECT_EQ(main_file_tab(hints, "/w/a.jal"), 1);
  EXPECT_EQ(main_file_tab(hints, "/w/A.jal"), 2);  // exact comparison
  EXPECT_EQ(main_file_tab(hints, "/w/b.jal"), -1);
  EXPECT_TRUE(set_as_main_enabled(true, "/w/b.jal", "/w/a.jal"));
  EXPECT_FALSE(set_as_main_enabled(true, "/w/a.jal", "/w/a.jal"));
  EXPECT_FALSE(set_as_main_enabled(false, "/w/b.jal", "/w/a.jal"));
  EXPECT_TRUE(document_matches_hint("/w/a.jal", "/w/a.jal"));
  EXPECT_FALSE(document_matches_hint("", ""));
  EXPECT_FALSE(document_matches_hint("/w/a.jal", ""));
}

TEST(main_window_rules, highlighter_by_extension) {
  EXPECT_TRUE(jal_highlighter_for("/w/BLINK.JAL"));
  EXPECT_TRUE(jal_highlighter_for("Untitled3.jal"));
  EXPECT_FALSE(jal_highlighter_for("/w/a.jalx"));
  EXPECT_FALSE(jal_highlighter_for("/w/a.inc"));
  EXPECT_FALSE(jal_highlighter_for("/w/a"));
  EXPECT_FALSE(jal_highlighter_for(""));
  EXPECT_TRUE(filter_serves_extension("X (*.a;*.b)|*.a;*.b", ".a"));
  EXPECT_FALSE(filter_serves_extension("X|*.ab", ".a"));
  EXPECT_EQ(file_extension("/w.d/name"), "");
  EXPECT_EQ(file_extension("/w/n.tar.gz"), ".gz");
}

TEST(main_window_rules, small_answers) {
  EXPECT_EQ(dock_panel_width(0), 250);
  EXPECT_EQ(dock_panel_height(0), 235);
  EXPECT_EQ(dock_panel_width(180), 180);
  EXPECT_EQ(goto_line_answer("42"), 42);
  EXPECT_EQ(goto_line_answer("4x"), 0);
  EXPECT_EQ(goto_line_answer(""), 0);
  EXPECT_EQ(startup_open_choice(1), TStartupOpen::AllRecent);
  EXPECT_EQ(startup_open_choice(2), TStartupOpen::LastMainFile);
  EXPECT_EQ(startup_open_choice(7), TStartupOpen::Nothing);
  EXPECT_EQ(explorer_after_refresh(0), TExplorerAfterRefresh::Collapse);
  EXPECT_EQ(explorer_after_refresh(2), TExplorerAfterRefresh::Leave);
  EXPECT_TRUE(is_dropped_jal_file("/w/X.JAL"));
  EXPECT_FALSE(is_dropped_jal_file("/w/x.asm"));
}

}  // namespace
