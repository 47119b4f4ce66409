#include "logic/ascii_chart_rules.h"
#include "logic/jal_export.h"
#include "logic/page_setup_rules.h"
#include "logic/str_to_jal.h"
#include "logic/terminal_rules.h"

#include <QFile>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(str_to_jal, conversion) {
  using F = TStrToJALFormat;
  EXPECT_EQ(convert_text_to_jal("Hi", "lcd", F::Assignment, true), QStringList({"lcd = \"H\"", "lcd = \"i\""}));
  EXPECT_EQ(convert_text_to_jal("Hi", "lcd", F::Assignment, false), QStringList({"lcd = \"H\" lcd = \"i\""}));
  EXPECT_EQ(convert_text_to_jal("Hi", "lcd", F::Call, true), QStringList({"lcd(\"H\")", "lcd(\"i\")"}));
  EXPECT_TRUE(convert_text_to_jal("", "lcd", F::Assignment, true).isEmpty());
  EXPECT_TRUE(convert_text_to_jal(" \t\r\n", "lcd", F::Assignment, false).isEmpty());
  EXPECT_EQ(convert_text_to_jal(" a b ", "p", F::Call, true), QStringList({"p(\"a\")", "p(\" \")", "p(\"b\")"}));
  // A quote is copied; a tab inside splits the output there.
  EXPECT_EQ(convert_text_to_jal("\"", "p", F::Call, true), QStringList({"p(\"\"\")"}));
  EXPECT_EQ(convert_text_to_jal("a\tb", "p", F::Call, true), QStringList({"p(\"a\")", "p(\"", "\")", "p(\"b\")"}));
  // A character beyond the basic plane is one statement, not two halves.
  EXPECT_EQ(convert_text_to_jal(QString::fromUtf8("a\xf0\x9f\x98\x80\xc3\xa9"), "p", F::Assignment, true),
            QStringList(
                {"p = \"a\"", QString::fromUtf8("p = \"\xf0\x9f\x98\x80\""), QString::fromUtf8("p = \"\xc3\xa9\"")}));
  EXPECT_EQ(default_procedure_names().last(), "hd44780 ");
}

TEST(ascii_chart, texts) {
  EXPECT_EQ(ascii_cell_name(0), "NUL");
  EXPECT_EQ(ascii_cell_name(31), "US");
  EXPECT_EQ(ascii_cell_name(32), "");
  EXPECT_EQ(ascii_hint_text(28), "File Separator - Ctrl \\");
  EXPECT_EQ(ascii_code_label(127, true), "7F");
  EXPECT_EQ(ascii_code_label(5, true), "05");
  EXPECT_EQ(ascii_code_label(127, false), "127");
  EXPECT_EQ(ascii_hover_text(13, "Terminal"), QString(QChar(13)) + " Carriage Return - Ctrl M");
  EXPECT_EQ(ascii_hover_text(13, "Mono"), "Carriage Return - Ctrl M");
  EXPECT_EQ(ascii_hover_text(200, "Terminal"), QString(QChar(200)));
  int size = 10;
  for (const char* bad : {"5", "21", "x", ""}) EXPECT_FALSE(valid_chart_font_size(bad, size)) << bad;
  EXPECT_EQ(size, 10);
  EXPECT_TRUE(valid_chart_font_size("20", size));
  EXPECT_EQ(size, 20);
}

TEST(ascii_chart, cells_under_the_mouse) {
  const TChartGeometry g = chart_geometry(400, 25 + 16 * 20 + 17, 25, 17);
  EXPECT_EQ(g.cell_width, 50);
  EXPECT_EQ(g.cell_height, 20);
  EXPECT_EQ(chart_code_at(g, 0, 0, 25), 0);
  EXPECT_EQ(chart_code_at(g, 0, 399, 25 + 15 * 20 + 19), 127);  // bottom row, last column
  EXPECT_EQ(chart_code_at(g, 128, 60, 25 + 15 * 20), 128 + 31);
  EXPECT_EQ(chart_code_at(g, 0, 60, 25 + 16 * 20), -1);  // below the grid: never the next column's cell
  EXPECT_EQ(chart_code_at(g, 0, 10, 10), -1);
  EXPECT_EQ(chart_code_at(g, 0, 400, 30), -1);
}

TEST(terminal_rules, control_characters_by_mode) {
  using M = TControlCharDisplay;
  struct Tcase {
    unsigned char b;
    M mode;
    bool shown;
  };
  for (const Tcase& c : {Tcase{13, M::AsCode, true}, Tcase{10, M::AsCode, true}, Tcase{13, M::AsCodeExceptCrLf, false},
                         Tcase{7, M::AsCodeExceptCrLf, true}, Tcase{0xB5, M::AsCode, true},
                         Tcase{'A', M::AsCode, false}, Tcase{13, M::Ignore, false}, Tcase{0xB5, M::Ignore, false}})
    EXPECT_EQ(shows_control_code(c.b, c.mode), c.shown) << int(c.b) << " " << int(c.mode);
  EXPECT_EQ(control_code_text(0xB5), " B5 ");
  const auto p = terminal_pieces("a\r\nb\xB5", M::AsCode, false);
  ASSERT_EQ(p.size(), 7);
  EXPECT_EQ(p[0].text, "a");
  EXPECT_EQ(p[1].text, " 0D ");
  EXPECT_EQ(p[2].text, " 0A ");
  EXPECT_EQ(p[3].kind, TTerminalPiece::CarriageReturn);
  EXPECT_EQ(p[4].kind, TTerminalPiece::LineFeed);
  EXPECT_EQ(p[5].text, QString("b") + QChar(0xB5));
  EXPECT_EQ(p[6].text, " B5 ");
  const auto q = terminal_pieces("a\r\n", M::AsCodeExceptCrLf, false);
  ASSERT_EQ(q.size(), 3);
  EXPECT_EQ(q[1].kind, TTerminalPiece::CarriageReturn);
  EXPECT_EQ(terminal_pieces("\r", M::Ignore, true).size(), 2);
  // A line end split between two chunks still shows both codes before it moves.
  TTerminalParser parser;
  const auto first = parser.Feed("a\r", M::AsCode, false);
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(first[1].text, " 0D ");
  EXPECT_TRUE(parser.Pending());
  const auto second = parser.Feed("\nb", M::AsCode, false);
  ASSERT_EQ(second.size(), 4);
  EXPECT_EQ(second[0].text, " 0A ");
  EXPECT_EQ(second[1].kind, TTerminalPiece::CarriageReturn);
  EXPECT_EQ(second[2].kind, TTerminalPiece::LineFeed);
  EXPECT_EQ(second[3].text, "b");
  EXPECT_EQ(terminal_status_text("/dev/ttyS0", "9600", "1", "8", "None", "None"), "/dev/ttyS0 : 9600,1,8,None,None ");
  EXPECT_EQ(terminal_typed_bytes("", true, true), "\r\n");
  EXPECT_EQ(terminal_typed_bytes("", true, false), "\r");
}

TEST(terminal_rules, escape_sequences_across_chunks) {
  using K = TTerminalPiece;
  TTerminalParser p;
  EXPECT_TRUE(p.Feed("x\x1b[1", TControlCharDisplay::Ignore, false).size() == 1);
  const auto rest = p.Feed(
      "2;5Hy\x1b[2J\x1b[K\x1b[3D\x1b[1;31mz\x1b"
      "7",
      TControlCharDisplay::Ignore, false);
  ASSERT_EQ(rest.size(), 6);
  EXPECT_EQ(rest[0].kind, K::CursorPosition);
  EXPECT_EQ(rest[0].n, 12);
  EXPECT_EQ(rest[0].m, 5);
  EXPECT_EQ(rest[1].text, "y");
  EXPECT_EQ(rest[2].kind, K::EraseDisplay);
  EXPECT_EQ(rest[2].n, 2);
  EXPECT_EQ(rest[3].kind, K::EraseLine);
  EXPECT_EQ(rest[4].kind, K::CursorBack);
  EXPECT_EQ(rest[4].n, 3);
  EXPECT_EQ(rest[5].text, "z");  // the colour setting and ESC 7 are consumed
  // The escape byte counts as a control character.
  EXPECT_EQ(terminal_pieces("\x1b[A", TControlCharDisplay::AsCode, false)[0].text, " 1B ");
}

TEST(page_setup, units_and_macros) {
  EXPECT_EQ(unit_text(25, TUnits::Inches), "0.98");
  EXPECT_EQ(unit_text(25, TUnits::cm), "2.5");
  EXPECT_EQ(unit_text(25, TUnits::mm), "25");
  EXPECT_NEAR(from_unit(1, TUnits::Inches), 25.4, 1e-9);
  EXPECT_FALSE(parse_decimal("abc").has_value());
  EXPECT_EQ(parse_decimal("2,5").value(), 2.5);
  EXPECT_EQ(expand_print_macros("$TITLE$ $PAGENUM$/$PAGECOUNT$ $DATE$ $TIME$", 2, 5, "a.jal", "10:00", "1.1."),
            "a.jal 2/5 1.1. 10:00");
  THeaderFooter h;
  h.AddLines({"one", "two"}, {}, THFAlign::Center);
  h.AddLines({}, {}, THFAlign::Left);
  ASSERT_EQ(h.Items.size(), 2);
  EXPECT_EQ(h.Items[1].LineNumber, 2);
  EXPECT_EQ(h.Items[1].Alignment, THFAlign::Center);
  int scale = 25;
  for (int i = 0; i < 5; ++i) scale = preview_zoom_after_click(scale, false, true);
  EXPECT_EQ(scale, 400);
  EXPECT_EQ(preview_zoom_after_click(400, true, true), 100);
  EXPECT_EQ(preview_zoom_after_click(25, false, false), 25);
  EXPECT_EQ(preview_zoom_after_click(75, false, false), 37);
}

// What a reader of the exported file gets back as plain text.
QString html_text(const QString& html) {
  QString body = html.mid(html.indexOf("\">", html.indexOf("<font size=3")) + 2);
  body.truncate(body.lastIndexOf("</font>"));
  body.remove(QRegularExpression("<[^>]*>"));
  body.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
  return body;
}

QString rtf_text(const QString& rtf) {
  const int body = rtf.indexOf(QRegularExpression("\\\\fs\\d+ "));
  QString out;
  for (int i = rtf.indexOf(' ', body) + 1; i < rtf.size(); ++i) {
    const QChar c = rtf[i];
    if (c == '{') {  // a run's group opens with its control words and a blank
      i = rtf.indexOf(' ', i);
    } else if (c == '}' || c == '\n') {
    } else if (c != '\\') {
      out += c;
    } else if (QString("\\{}").contains(rtf[i + 1])) {
      out += rtf[++i];
    } else if (rtf.mid(i, 4) == "\\par") {
      out += '\n';
      i += 3;
    } else if (rtf.mid(i, 5) == "\\tab ") {
      out += '\t';
      i += 4;
    } else if (rtf.mid(i, 2) == "\\u") {
      const int end = rtf.indexOf('?', i);
      out += QChar(ushort(rtf.mid(i + 2, end - i - 2).toShort()));
      i = end;
    } else {
      ADD_FAILURE() << "unexpected control word at " << i;
      break;
    }
  }
  return out;
}

// Every token kind, the characters both formats must escape, tabs, a lone CR
// and characters beyond ASCII (one outside the basic plane): nothing of the
// text is lost or changed in either format.
TEST(jal_export, every_token_kind_survives_both_formats) {
  TSynJALSyn h;
  const QString text = QString::fromUtf8(
      "-- line comment {x}\r\n; semi comment\r\n/* block\r\ncomment */ include jlib\r\n"
      "pragma target clock 20_000_000\r\nconst byte c = 0x1F + 0b101 + 12 -- <&>\r\n"
      "var byte s = \"str \\\\ {} <b> & \\\"q\\\"\"\r\n\tif c >= 3 then asynch_send(\"\xc3\xa9\xe2\x82\xac\") end if\r\n"
      "procedure p'put(byte in x) is\n   true false high low on off\rend procedure \xf0\x9f\x98\x80\n");
  QString expected = text;
  expected.replace("\r\n", "\n").replace('\r', '\n');
  EXPECT_EQ(html_text(QString::fromUtf8(export_html(h, text, 0, -1, "t", {}))), expected);
  EXPECT_EQ(rtf_text(QString::fromLatin1(export_rtf(h, text, 0, -1, "t", {}))), expected);
}

TEST(jal_export, html_and_rtf_of_a_fixture) {
  TSynJALSyn h;
  const QString text = "var byte x -- note\r\n{ <&> }\r\nx = 0x1F\r\n";
  const QString html = QString::fromUtf8(export_html(h, text, 0, -1, "t.jal", {}));
  EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML"));
  EXPECT_TRUE(html.contains("<title>t.jal</title>"));
  EXPECT_TRUE(html.contains("<font size=3 face=\"Courier New\">"));
  EXPECT_TRUE(html.contains("<span class=\"reserved_word\">var</span>"));
  EXPECT_TRUE(html.contains("<span class=\"comment\">-- note</span>"));
  EXPECT_TRUE(html.contains("&lt;&amp;&gt;"));
  EXPECT_TRUE(html.contains("<span class=\"number\">0x1F</span>"));
  EXPECT_TRUE(html.contains(".comment { color: #008080; font-style: italic; }"));
  EXPECT_FALSE(html.contains("background"));
  EXPECT_TRUE(html.trimmed().endsWith("</html>"));

  const QString rtf = QString::fromLatin1(export_rtf(h, text, 0, -1, "t.jal", {}));
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.contains("{\\cf2\\b var}"));
  EXPECT_TRUE(rtf.contains("\\red0\\green128\\blue128;"));
  EXPECT_EQ(rtf.count("\\par"), 3);
  EXPECT_TRUE(rtf.contains("\\{"));

  // A part of the text: only the selected characters, still coloured.
  const QString part = QString::fromUtf8(export_html(h, text, 4, 8, "t", {}));
  EXPECT_TRUE(part.contains("<span class=\"reserved_word\">byte</span>"));
  EXPECT_FALSE(part.contains(">var<"));
}

}  // namespace

namespace {

QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(FIXTURES_DIR "/") + name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

TEST(jal_export, fixture_renders_as_expected) {
  TSynJALSyn h;
  const QString text = QString::fromUtf8(fixture("export.jal"));
  const QByteArray html = export_html(h, text, 0, -1, "export.jal", {});
  const QByteArray rtf = export_rtf(h, text, 0, -1, "export.jal", {});
  EXPECT_EQ(html, fixture("export.htm.expected"));
  EXPECT_EQ(rtf, fixture("export.rtf.expected"));
  // A part that starts inside a block comment is still a comment.
  const int inside = int(text.indexOf("comment */"));
  const QString part = QString::fromUtf8(export_html(h, text, inside, inside + 10, "p", {}));
  EXPECT_TRUE(part.contains("<span class=\"comment\">comment */</span>"));
}

}  // namespace
