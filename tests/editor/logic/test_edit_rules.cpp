#include "logic/edit_rules.h"
#include "logic/search_dialog_rules.h"
#include "logic/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(edit_rules, comment_and_uncomment) {
  EXPECT_EQ(comment_line("x = 1"), ";x = 1");
  EXPECT_EQ(comment_line("-- note"), "-- note");
  EXPECT_EQ(comment_line("--x"), ";--x");
  EXPECT_EQ(comment_selection("a\r\nb\r\n", "\r\n"), ";a\r\n;b\r\n");
  EXPECT_EQ(comment_selection("a\r\nb", "\r\n"), ";a\r\n;b\r\n");  // gains a break after the part
  EXPECT_EQ(uncomment_line("x = 1 -- note"), "x = 1  note");
  EXPECT_EQ(uncomment_line(";;x"), ";x");
  EXPECT_EQ(uncomment_line("a ; b -- c"), "a ; b  c");
  EXPECT_EQ(uncomment_line("plain"), "plain");
  EXPECT_EQ(uncomment_selection(";a\n-- b\n", "\n"), "a\n b\n");
}

TEST(edit_rules, can_comment_and_uncomment) {
  EXPECT_TRUE(can_comment("x", ""));
  EXPECT_FALSE(can_comment("  \t", ""));
  EXPECT_TRUE(can_comment("", "sel"));
  EXPECT_TRUE(can_uncomment("s = \"--\"", ""));
  EXPECT_TRUE(can_uncomment("", "a; b"));
  EXPECT_FALSE(can_uncomment("x", "a;b"));
}

TEST(edit_rules, file_name_at_cursor) {
  EXPECT_EQ(file_name_at_cursor("include delay_16f628  -- timing", false, "", "delay"), "delay_16f628");
  EXPECT_EQ(file_name_at_cursor("INCLUDE Delay_16F628\t-- x", false, "", ""), "Delay_16F628");
  EXPECT_EQ(file_name_at_cursor("  Include jlib ; old", false, "jli", "jlib"), "jlib");
  EXPECT_EQ(file_name_at_cursor("var byte x", false, "", "x"), "x");
  EXPECT_EQ(file_name_at_cursor("var byte x", false, "byte", "x"), "byte");
  EXPECT_EQ(file_name_at_cursor("include a", true, "a\nb", "a"), "a");
  EXPECT_EQ(file_name_at_cursor("", false, "", ""), "");
  EXPECT_EQ(text_at_caret("abc", false, "word"), "abc");
  EXPECT_EQ(text_at_caret("a\nb", true, "word"), "word");
}

struct Ttarget : ISearchTarget {
  std::vector<TReplaceAnswer> answers;
  int asked = 0;
  int sel_start = -1, sel_end = -1;
  void ReplaceRange(int, int, const QString&) override {}
  void ReplaceEach(const QList<int>&, int, const QString&) override {}
  void Select(int s, int e) override { sel_start = s, sel_end = e; }
  TReplaceAnswer Confirm(int, int) override {
    return asked < int(answers.size()) ? answers[asked++] : (++asked, TReplaceAnswer::Cancel);
  }
};

TEST(text_search, finds_with_the_options) {
  const QString text = "abc ABC abcd xabc";
  TSearchOptions o;
  EXPECT_EQ(find_occurrence(text, "ABC", 0, text.size(), 0, o), 0);
  o.CaseSensitive = true;
  EXPECT_EQ(find_occurrence(text, "ABC", 0, text.size(), 0, o), 4);
  o.CaseSensitive = false;
  o.WholeWords = true;
  EXPECT_EQ(find_occurrence(text, "abc", 0, text.size(), 5, o), -1);
  o.WholeWords = false;
  o.Backwards = true;
  EXPECT_EQ(find_occurrence(text, "abc", 0, text.size(), text.size(), o), 14);
  EXPECT_EQ(find_occurrence(text, "abc", 0, text.size(), 14, o), 8);
  EXPECT_EQ(find_occurrence(text, "abc", 9, 13, 13, o), -1);  // scope
}

// The search finds what comparing at every position finds, among letters whose case folds
// beyond ASCII (the Kelvin sign folds to "k", the long s to "s") and characters outside the
// basic plane.
TEST(text_search, finds_what_a_comparison_at_every_position_finds) {
  const QStringList pieces = {"k",      "K",      "\u212a", "s", "S", "\u017f",     "\u00fc",     "\u00dc",
                              "\u03c3", "\u03a3", "\u03c2", "_", " ", "\U0001F600", "\U00010428", "\U00010400"};
  const auto reference = [](const QString& text, const QString& pattern, int scope_start, int scope_end, int from,
                            const TSearchOptions& o) {
    const int n = int(pattern.size());
    const Qt::CaseSensitivity cs = o.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto word = [&](int i) {
      return i >= 0 && i < text.size() && (text[i].isLetterOrNumber() || text[i] == '_');
    };
    const auto matches = [&](int at) {
      return QStringView(text).mid(at, n).compare(pattern, cs) == 0 &&
             (!o.WholeWords || (!word(at - 1) && !word(at + n)));
    };
    if (o.Backwards) {
      for (int at = qMin(from, scope_end) - n; at >= scope_start; --at)
        if (matches(at)) return at;
    } else {
      for (int at = qMax(from, scope_start); at + n <= scope_end; ++at)
        if (matches(at)) return at;
    }
    return -1;
  };
  std::mt19937 random(24);
  const auto pick = [&](int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += pieces[int(random() % pieces.size())];
    return s;
  };
  int found = 0;
  for (int round = 0; round < 2000; ++round) {
    const QString text = pick(int(random() % 60));
    // Half the time a piece of the text, cut anywhere, in other cases of its letters.
    QString pattern = pick(1 + int(random() % 2));
    if (text.size() > 2 && random() % 2) {
      const int at = int(random() % (text.size() - 2));
      pattern = text.mid(at, 1 + int(random() % 3));
      if (random() % 2) pattern = pattern.toUpper();
    }
    TSearchOptions o;
    o.Backwards = random() % 2;
    o.CaseSensitive = random() % 2;
    o.WholeWords = random() % 4 == 0;
    const int size = int(text.size()) + 1;
    int scope_start = 0, scope_end = int(text.size());
    if (random() % 4 == 0) {
      scope_start = int(random() % size);
      scope_end = scope_start + int(random() % (size - scope_start));
    }
    const int from = random() % 2 ? int(random() % size) : (o.Backwards ? scope_end : scope_start);
    const int expected = reference(text, pattern, scope_start, scope_end, from, o);
    EXPECT_EQ(find_occurrence(text, pattern, scope_start, scope_end, from, o), expected)
        << text.toStdString() << " / " << pattern.toStdString();
    found += expected >= 0;
  }
  EXPECT_GT(found, 600);  // the cases find something often enough to mean something
}

// Character counts between the control's UTF-8 and the search's UTF-16, as Qt converts.
TEST(text_search, counts_characters_as_qt_converts) {
  for (const char* s : {"", "abc", "\xc3\xbc-\xe2\x82\xac-\xf0\x9f\x98\x80", "bad \xff\xfe byte", "cut \xe2\x82"}) {
    const QByteArray utf8(s);
    EXPECT_EQ(utf16_length_of_utf8(utf8.constData(), utf8.size()), QString::fromUtf8(utf8).size()) << s;
  }
  QString lone = QStringLiteral("a\u00fc\U0001F600");
  lone += QChar(0xD800);
  lone += QChar(0xDC00);
  lone += QLatin1Char('z');
  for (int i = 0; i <= lone.size(); ++i)
    EXPECT_EQ(utf8_length(QStringView(lone).left(i)), lone.left(i).toUtf8().size());
  // Long texts too, counted eight units at a time: pairs and lone halves anywhere in a block.
  const QString pieces[] = {"a",
                            "\u00fc",
                            "\u07ff",
                            "\u0800",
                            "\u20ac",
                            "\uffff",
                            "\U0001F600",
                            QString(QChar(0xD800)),
                            QString(QChar(0xDFFF))};
  std::mt19937 random(8);
  for (int round = 0; round < 500; ++round) {
    QString text;
    for (int i = int(random() % 80); i > 0; --i) text += pieces[random() % std::size(pieces)];
    EXPECT_EQ(utf8_length(text), text.toUtf8().size()) << round;
  }
}

TEST(text_search, search_from_caret_or_from_the_top) {
  QString text = "one two one";
  Ttarget t;
  TSearchOptions o;
  EXPECT_EQ(run_search(text, "one", "", 5, 5, o, t), 1);
  EXPECT_EQ(t.sel_start, 8);
  o.EntireScope = true;
  EXPECT_EQ(run_search(text, "one", "", 5, 5, o, t), 1);
  EXPECT_EQ(t.sel_start, 0);
  o.EntireScope = false;
  EXPECT_EQ(run_search(text, "zzz", "", 0, 0, o, t), 0);
}

TEST(text_search, replace_follows_the_answers) {
  struct Tcase {
    std::vector<TReplaceAnswer> answers;
    const char* result;
    int asked;
  };
  using A = TReplaceAnswer;
  const std::vector<Tcase> cases = {
      {{A::Yes, A::No, A::Yes}, "X b a b X", 3},
      {{A::YesToAll}, "X b X b X", 1},
      {{A::No, A::Cancel}, "a b a b a", 2},
  };
  for (const Tcase& c : cases) {
    QString text = "a b a b a";
    Ttarget t;
    t.answers = c.answers;
    TSearchOptions o;
    o.Replace = true;
    o.EntireScope = true;
    run_search(text, "a", "X", 0, 0, o, t);
    EXPECT_EQ(t.asked, c.asked);
    EXPECT_EQ(text, c.result);
  }
}

// Replace all in the selection only: a longer or shorter replacement moves the
// selection's end with it, and nothing outside the selection changes. The
// last occurrence replaced ends up selected.
TEST(text_search, replace_all_in_the_selection_keeps_the_rest) {
  struct Tcase {
    bool backwards;
    const char* replacement;
    const char* result;
    int sel_start, sel_end;
  };
  const Tcase cases[] = {{false, "XYZ", "a [XYZ XYZ XYZ] a", 11, 14},
                         {true, "XYZ", "a [XYZ XYZ XYZ] a", 3, 6},
                         {false, "", "a [  ] a", 5, 5},
                         {true, "", "a [  ] a", 3, 3}};
  for (const Tcase& c : cases) {
    QString text = "a [a a a] a";
    Ttarget t;
    t.answers = {TReplaceAnswer::YesToAll};
    TSearchOptions o;
    o.Replace = true;
    o.SelectedOnly = true;
    o.Backwards = c.backwards;
    EXPECT_EQ(run_search(text, "a", c.replacement, 3, 8, o, t), 3);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(t.sel_start, c.sel_start);
    EXPECT_EQ(t.sel_end, c.sel_end);
  }
}

// "Yes to all" hands every remaining occurrence over at once, as positions in the text before
// the run; the result is what answering "Yes" at every occurrence gives, also where a
// replacement makes or breaks a whole word next to the following occurrence.
TEST(text_search, yes_to_all_hands_over_all_occurrences_with_the_one_by_one_result) {
  struct Tmirror : Ttarget {
    QString text;
    int replacements = 0;
    void ReplaceRange(int start, int length, const QString& with) override {
      text.replace(start, length, with);
      ++replacements;
    }
    void ReplaceEach(const QList<int>& starts, int length, const QString& with) override {
      for (int i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i], starts[i - 1] + length);
      for (auto it = starts.crbegin(); it != starts.crend(); ++it) text.replace(*it, length, with);
      ++replacements;
    }
  };
  struct Tcase {
    const char* text;
    const char* pattern;
    const char* replacement;
    bool backwards, whole, sensitive, selected;
  };
  const Tcase cases[] = {
      {"aa aa aaa", "a", "b", false, false, false, false},
      {"aa aa aaa", "a", "b", true, false, false, false},
      {"aa aa aaa", "aa", "", false, false, false, false},
      {"aa aa aaa", "aa", "", true, false, false, false},
      {"x.x x_x xx", "x", "y", false, true, false, false},
      {"x.x x_x xx", "x", "y", true, true, false, false},
      {"ab ab-ab", "ab", "", false, true, false, false},
      {"ab ab-ab", "ab", "", true, true, false, false},
      {"a.a.a", "a", "_", false, true, false, false},
      {"a.a.a", "a", "_", true, true, false, false},
      {"a..a..a", "a", ".", false, true, false, false},
      {"Byte byte BYTE", "byte", "word", false, false, true, false},
      {"Byte byte BYTE", "BYTE", "w", true, false, false, false},
      {"a [a a a] a", "a", "XYZ", false, false, false, true},
      {"a [a a a] a", "a", "XYZ", true, false, false, true},
      {" .a.a", ".a", "-", false, true, false, false},
      {" .a.a", ".a", "", false, true, false, false},
      {"a.a. ", "a.", "-", true, true, false, false},
      {"a.a. ", "a.", "", true, true, false, false},
      {"\u00fc\u00fcx \u00fc", "\u00fc", "ue", false, false, false, false},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.text);
    TSearchOptions o;
    o.Replace = true;
    o.Backwards = c.backwards;
    o.WholeWords = c.whole;
    o.CaseSensitive = c.sensitive;
    o.SelectedOnly = c.selected;
    o.EntireScope = true;
    const int sel_start = c.selected ? 3 : 0, sel_end = c.selected ? 8 : 0;
    QString one_by_one = QString::fromUtf8(c.text);
    Tmirror each;
    each.answers.assign(100, TReplaceAnswer::Yes);
    const int found_each = run_search(one_by_one, c.pattern, c.replacement, sel_start, sel_end, o, each);
    QString all = QString::fromUtf8(c.text);
    Tmirror batch;
    batch.text = all;
    batch.answers = {TReplaceAnswer::YesToAll};
    EXPECT_EQ(run_search(all, c.pattern, c.replacement, sel_start, sel_end, o, batch), found_each);
    EXPECT_EQ(all, one_by_one);
    EXPECT_EQ(batch.text, one_by_one);  // what the control was told
    EXPECT_EQ(batch.replacements, 1);
    EXPECT_EQ(batch.sel_start, each.sel_start);
    EXPECT_EQ(batch.sel_end, each.sel_end);
  }
}

TEST(text_search, replacing_a_text_by_itself_never_asks) {
  QString text = "Aa aa";
  Ttarget t;
  t.answers = {TReplaceAnswer::No};
  TSearchOptions o;
  o.Replace = true;
  o.EntireScope = true;
  EXPECT_EQ(run_search(text, "aa", "aa", 0, 0, o, t), 2);
  EXPECT_EQ(t.asked, 1);  // only "Aa" differs from the replacement
  EXPECT_EQ(text, "Aa aa");
}

TEST(search_dialogs, history_rules) {
  QStringList h = {"b", "a"};
  push_history(h, "a");
  EXPECT_EQ(h, QStringList({"a", "b"}));
  push_history(h, "a");
  EXPECT_EQ(h, QStringList({"a", "b"}));
  push_history(h, "");
  EXPECT_EQ(h.size(), 2);
  QStringList many;
  for (int i = 0; i < 15; ++i) many << QString::number(i);
  EXPECT_EQ(history_result(many), many.mid(0, 10));
  EXPECT_EQ(history_from_text(history_to_text({"x", "y"})), QStringList({"x", "y"}));
  EXPECT_TRUE(history_from_text("").isEmpty());
}

TEST(search_dialogs, confirmation_placement) {
  const QRect editor(100, 100, 600, 300);  // lower third starts below y = 300
  const QSize dialog(200, 80);
  EXPECT_EQ(confirm_dialog_position(editor, 150, 320, 335, dialog), QPoint(150, 320 - 4 - 80));
  EXPECT_EQ(confirm_dialog_position(editor, 150, 120, 135, dialog), QPoint(150, 139));
  EXPECT_EQ(confirm_dialog_position(editor, 650, 120, 135, dialog), QPoint(500, 139));
  EXPECT_EQ(confirm_dialog_position(QRect(100, 100, 150, 300), 120, 120, 135, dialog), QPoint(75, 139));
  EXPECT_EQ(confirm_replace_text("abc"), "Replace this occurence of \"abc\"?");
}

}  // namespace
