#include "logic/editor_prefs.h"
#include "logic/form_storage.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

base::Tini_document doc(const char* text) {
  base::Tini_document d;
  d.parse(text);
  return d;
}

TEST(editor_prefs, stored_options_before_the_dialog_was_ever_confirmed) {
  TEditorViewOptions own;
  own.TabWidth = 8;
  own.Gutter.Width = 44;
  const TEditorViewOptions o = read_stored_view_options(doc(""), own);
  // Lines are numbered from 1, as the compiler's messages and the status bar number them.
  EXPECT_FALSE(o.Gutter.ZeroStart);
  EXPECT_TRUE(o.Gutter.AutoSize);
  EXPECT_FALSE(o.Gutter.LeadingZeros);
  EXPECT_TRUE(o.Gutter.Visible);
  EXPECT_EQ(o.Gutter.Width, 44);  // the document's own
  EXPECT_EQ(o.TabWidth, 3);
  EXPECT_EQ(o.RightEdge, 80);
  EXPECT_EQ(o.FontSize, 11);
  EXPECT_EQ(o.FontName, "Courier New");
  EXPECT_EQ(gutter_line_text(o.Gutter, 0), "1");
  EXPECT_FALSE(completion_enabled(doc("")));
}

TEST(editor_prefs, stored_options_from_the_settings_file) {
  TEditorViewOptions own;
  own.RightEdgeColor = 123;
  own.SmartTabs = true;
  const TEditorViewOptions o = read_stored_view_options(
      doc("[frmEditorPrefs]\ncbRightMargin_Checked=FALSE\nSynEditPrev_RightEdge=72\nseTabWidth_Value=2\n"
          "seFontSize_Value=14\ncmboFont_FontName=Mono\nSynEditPrev_RightEdgeColor=clSilver\n"
          "cbLeftGutterVisible_Checked=FALSE\ncbCodeCompletion_Checked=TRUE\n"
          "[frmEditorPrefs\\SynEditPrev_Gutter]\nZeroStart=FALSE\nLeadingZeros=TRUE\nDigitCount=3\nColor=255\n"),
      own);
  EXPECT_EQ(o.RightEdge, 0);         // edge hidden
  EXPECT_EQ(o.RightEdgeColor, 123);  // not an integer: own colour kept
  EXPECT_TRUE(o.SmartTabs);          // editor options are not among the stored ones
  EXPECT_EQ(o.TabWidth, 2);
  EXPECT_EQ(o.FontSize, 14);
  EXPECT_EQ(o.FontName, "Mono");
  EXPECT_FALSE(o.Gutter.Visible);
  EXPECT_EQ(o.Gutter.Color, 255);
  EXPECT_EQ(gutter_line_text(o.Gutter, 6), "007");
  EXPECT_TRUE(completion_enabled(doc("[frmEditorPrefs]\ncbCodeCompletion_Checked=TRUE\n")));
  EXPECT_FALSE(completion_enabled(doc("[frmEditorPrefs]\ncbCodeCompletion_Checked=YES\n")));
}

TEST(editor_prefs, nonsense_sizes_from_the_file_keep_the_documents_own) {
  TEditorViewOptions own;
  own.TabWidth = 4;
  own.FontSize = 9;
  const TEditorViewOptions o = read_stored_view_options(
      doc("[frmEditorPrefs]\nseTabWidth_Value=0\nseFontSize_Value=-3\nSynEditPrev_RightEdge=-5\n"), own);
  EXPECT_EQ(o.TabWidth, 4);
  EXPECT_EQ(o.FontSize, 9);
  EXPECT_EQ(o.RightEdge, 0);
}

// A hand-edited digit count in the millions would have the gutter ask for that
// many characters per line number: sizes outside what the dialog can set keep
// the document's own, for the documents and for the dialog alike.
TEST(editor_prefs, gutter_sizes_outside_the_dialogs_ranges_keep_the_current_ones) {
  TEditorViewOptions own;
  own.Gutter.DigitCount = 4;
  own.Gutter.LeftOffset = 16;
  own.Gutter.RightOffset = 2;
  own.Gutter.Width = 30;
  const base::Tini_document bad = doc(
      "[frmEditorPrefs\\SynEditPrev_Gutter]\nDigitCount=2000000000\nLeftOffset=-7\nRightOffset=101\nWidth=99999\n"
      "LeadingZeros=TRUE\n");
  for (const TEditorViewOptions& o : {read_stored_view_options(bad, own), read_preview_options(bad, own)}) {
    EXPECT_EQ(o.Gutter.DigitCount, 4);
    EXPECT_EQ(o.Gutter.LeftOffset, 16);
    EXPECT_EQ(o.Gutter.RightOffset, 2);
    EXPECT_EQ(o.Gutter.Width, 30);
    EXPECT_EQ(gutter_line_text(o.Gutter, 6), "0007");
  }
  const TEditorViewOptions edge = read_stored_view_options(
      doc("[frmEditorPrefs\\SynEditPrev_Gutter]\nDigitCount=12\nLeftOffset=0\nRightOffset=100\nWidth=300\n"), own);
  EXPECT_EQ(edge.Gutter.DigitCount, 12);
  EXPECT_EQ(edge.Gutter.LeftOffset, 0);
  EXPECT_EQ(edge.Gutter.RightOffset, 100);
  EXPECT_EQ(edge.Gutter.Width, 300);
}

TEST(editor_prefs, preview_options_round_trip_through_the_settings_file) {
  TEditorViewOptions o;
  o.SmartTabs = true;
  o.AutoIndent = false;
  o.TabWidth = 5;
  o.RightEdge = 66;
  o.RightEdgeColor = 0x123456;
  o.Gutter.ZeroStart = false;
  o.Gutter.Visible = false;
  base::Tini_document d;
  write_view_options(d, o);
  EXPECT_EQ(d.read_string("frmEditorPrefs", "SynEditPrev_Options", ""), "[eoSmartTabs]");
  const TEditorViewOptions back = read_preview_options(d, TEditorViewOptions{});
  EXPECT_TRUE(back.SmartTabs);
  EXPECT_FALSE(back.AutoIndent);
  EXPECT_EQ(back.TabWidth, 5);
  EXPECT_EQ(back.RightEdge, 66);
  EXPECT_EQ(back.RightEdgeColor, 0x123456);
  EXPECT_FALSE(back.Gutter.ZeroStart);
  EXPECT_FALSE(back.Gutter.Visible);
  // A document opening afterwards reads the same file.
  EXPECT_FALSE(read_stored_view_options(d, TEditorViewOptions{}).Gutter.ZeroStart);
}

TEST(auto_correct, items_split_at_the_last_comma_and_join_with_semicolons) {
  struct Tcase {
    const char* item;
    const char* word;
    const char* replacement;
  };
  for (const Tcase& c : {Tcase{"endif,end if", "endif", "end if"}, Tcase{"a,b,c", "a,b", "c"},
                         Tcase{"lonely", "lonely", ""}, Tcase{",x", "", "x"}}) {
    const TAutoCorrectItem i = split_auto_correct_item(c.item);
    EXPECT_EQ(i.Word, c.word) << c.item;
    EXPECT_EQ(i.Replacement, c.replacement) << c.item;
  }
  EXPECT_EQ(join_replace_items({"a,b", "c,d"}), "a,b;c,d");
  EXPECT_EQ(parse_replace_items("a,b;c,d"), QStringList({"a,b", "c,d"}));
  EXPECT_TRUE(parse_replace_items("").isEmpty());
}

TEST(auto_correct, list_and_flags_in_the_file) {
  Ttemp_folder t;
  const QString file = t.path("AutoCorrect.ini");
  EXPECT_TRUE(read_auto_correct_list(file).isEmpty());
  EXPECT_FALSE(read_auto_correct_flags(file, false).Enabled);
  EXPECT_TRUE(read_auto_correct_flags(file, true).Prompt);
  // A word with "," survives; a replacement with "," or an item with ";" does not.
  write_auto_correct_list(file, {"x,y,z", "p;q,r", "endif,end if"});
  EXPECT_EQ(read_auto_correct_list(file), QStringList({"x,y,z", "p", "q,r", "endif,end if"}));
  EXPECT_EQ(split_auto_correct_item(read_auto_correct_list(file)[0]).Word, "x,y");
  write_auto_correct_flags(file, {true, false, true, false, true});
  EXPECT_EQ(t.read("AutoCorrect.ini"),
            "[Auto]\nReplaceItems=x,y,z;p;q,r;endif,end if\n\n[Settings]\ncbAutoCorrect=1\ncbBeepOnAutoCorrect=0\n"
            "cbIgnoreCase=1\ncbMaintainCase=0\ncbpromptOnAutoCorrect=1\n\n");
  const TAutoCorrectFlags f = read_auto_correct_flags(file, false);
  EXPECT_TRUE(f.Enabled && f.IgnoreCase && f.Prompt);
  EXPECT_FALSE(f.Beep || f.MaintainCase);
  EXPECT_EQ(default_auto_correct_items().first(), "includ,include");
  EXPECT_EQ(default_auto_correct_items().size(), 6);
}

TEST(auto_correct, replacement_of_a_typed_word) {
  const QStringList items = default_auto_correct_items();
  struct Tcase {
    const char* typed;
    bool ignore_case;
    bool maintain;
    const char* expected;
  };
  for (const Tcase& c : {Tcase{"endif", false, false, "end if"}, Tcase{"ENDIF", false, false, nullptr},
                         Tcase{"ENDIF", true, false, "end if"}, Tcase{"ENDIF", true, true, "END IF"},
                         Tcase{"Endif", true, true, "End if"}, Tcase{"end", true, true, nullptr}}) {
    const auto r = auto_correct_replacement(items, c.typed, c.ignore_case, c.maintain);
    if (!c.expected) EXPECT_FALSE(r.has_value()) << c.typed;
    else EXPECT_EQ(r.value_or("<none>"), c.expected) << c.typed;
  }
  EXPECT_EQ(auto_correct_question("endif", "end if"), "Do you want to replace endif with end if ?");
}

TEST(completion, inserted_text_of_a_chosen_entry) {
  struct Tcase {
    const char* entry;
    const char* text;
  };
  for (const Tcase& c : {Tcase{"delay_1ms(byte in n)", "delay_1ms( "}, Tcase{"f return byte", "f "},
                         Tcase{"return x", "return x"}, Tcase{"g(x) return byte", "g( "}, Tcase{"plain", "plain"}})
    EXPECT_EQ(completion_insert_text(c.entry), c.text) << c.entry;
  EXPECT_EQ(completion_matches({"Delay", "dim", "x"}, "d"), QStringList({"Delay", "dim"}));
}

TEST(completion, file_is_cleaned_and_an_empty_memo_leaves_it) {
  Ttemp_folder t;
  const QString file = t.path("Codecompletion.txt");
  EXPECT_FALSE(read_completion_list(file).has_value());
  EXPECT_TRUE(write_completion_list(file, {" zeta ", "", "Alpha", "alpha", "beta"}));
  EXPECT_EQ(t.read("Codecompletion.txt"), "Alpha\r\nbeta\r\nzeta\r\n");
  EXPECT_FALSE(write_completion_list(file, {"  ", ""}));
  EXPECT_EQ(read_completion_list(file).value(), QStringList({"Alpha", "beta", "zeta"}));
}

}  // namespace
