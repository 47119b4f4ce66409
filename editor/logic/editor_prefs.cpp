#include "editor_prefs.h"

#include "form_storage.h"
#include "line_utils.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

std::string s(const QString& q) { return q.toStdString(); }

bool read_int(const base::Tini_document& ini, const QString& section, const QString& key, int& out) {
  const QString text = read_form_string(ini, section, key, QString()).trimmed();
  bool ok = false;
  const int v = text.toInt(&ok);
  if (ok) out = v;
  return ok;
}

// The gutter's sizes as far as the dialog can set them; a stored value
// outside them (a hand-edited file) keeps the current one, since a digit count
// in the millions would ask the control for that many characters per line.
struct Tgutter_range {
  const char* key;
  int TGutterOptions::*field;
  int lo, hi;
};
const Tgutter_range gutter_ranges[] = {{"DigitCount", &TGutterOptions::DigitCount, 1, 12},
                                       {"LeftOffset", &TGutterOptions::LeftOffset, 0, 100},
                                       {"RightOffset", &TGutterOptions::RightOffset, 0, 100},
                                       {"Width", &TGutterOptions::Width, 0, 300}};

void read_gutter_sizes(const base::Tini_document& ini, TGutterOptions& g) {
  for (const Tgutter_range& r : gutter_ranges) {
    int v = 0;
    if (read_int(ini, prefs_keys::gutter_section, QString::fromLatin1(r.key), v) && v >= r.lo && v <= r.hi)
      g.*r.field = v;
  }
}

const QString auto_section = QStringLiteral("Auto");
const QString settings_section = QStringLiteral("Settings");
const QString replace_items_key = QStringLiteral("ReplaceItems");
const char* const flag_keys[] = {"cbAutoCorrect", "cbBeepOnAutoCorrect", "cbIgnoreCase", "cbMaintainCase",
                                 "cbpromptOnAutoCorrect"};

}  // namespace

QString gutter_line_text(const TGutterOptions& g, int line_index) {
  const int number = g.ZeroStart ? line_index : line_index + 1;
  QString text = QString::number(number);
  if (g.LeadingZeros && text.size() < g.DigitCount) text = QString(g.DigitCount - text.size(), QLatin1Char('0')) + text;
  return text;
}

TEditorViewOptions read_stored_view_options(const base::Tini_document& ini, const TEditorViewOptions& own) {
  using namespace prefs_keys;
  TEditorViewOptions o = own;
  TGutterOptions& g = o.Gutter;
  g.AutoSize = read_form_bool(ini, gutter_section, QStringLiteral("AutoSize"), true);
  read_int(ini, gutter_section, QStringLiteral("Color"), g.Color);
  g.LeadingZeros = read_form_bool(ini, gutter_section, QStringLiteral("LeadingZeros"), false);
  read_gutter_sizes(ini, g);
  g.ZeroStart = read_form_bool(ini, gutter_section, QStringLiteral("ZeroStart"), false);
  g.Visible = read_form_bool(ini, section, cbLeftGutterVisible_Checked, true);
  o.RightEdge = read_form_bool(ini, section, cbRightMargin_Checked, true)
                    ? read_form_integer(ini, section, SynEditPrev_RightEdge, 80)
                    : 0;
  o.TabWidth = read_form_integer(ini, section, seTabWidth_Value, 3);
  o.FontSize = read_form_integer(ini, section, seFontSize_Value, 11);
  o.FontName = read_form_string(ini, section, cmboFont_FontName, QStringLiteral("Courier New"));
  read_int(ini, section, SynEditPrev_RightEdgeColor, o.RightEdgeColor);
  // Nonsense sizes would make the control unusable; keep the document's own.
  if (o.TabWidth < 1) o.TabWidth = own.TabWidth;
  if (o.FontSize < 1) o.FontSize = own.FontSize;
  if (o.RightEdge < 0) o.RightEdge = 0;
  return o;
}

QString editor_options_text(const TEditorViewOptions& o) {
  QStringList set;
  if (o.AutoIndent) set << QStringLiteral("eoAutoIndent");
  if (o.SmartTabs) set << QStringLiteral("eoSmartTabs");
  return "[" + set.join(',') + "]";
}

void parse_editor_options_text(const QString& text, TEditorViewOptions& o) {
  QString inner = text.trimmed();
  if (!inner.startsWith('[') || !inner.endsWith(']')) return;
  inner = inner.mid(1, inner.size() - 2);
  const QStringList set = inner.split(',', Qt::SkipEmptyParts);
  const auto has = [&](const char* name) {
    for (const QString& e : set)
      if (e.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  o.AutoIndent = has("eoAutoIndent");
  o.SmartTabs = has("eoSmartTabs");
}

void write_view_options(base::Tini_document& ini, const TEditorViewOptions& o) {
  using namespace prefs_keys;
  const TGutterOptions& g = o.Gutter;
  write_form_bool(ini, gutter_section, QStringLiteral("AutoSize"), g.AutoSize);
  write_form_integer(ini, gutter_section, QStringLiteral("Color"), g.Color);
  write_form_integer(ini, gutter_section, QStringLiteral("DigitCount"), g.DigitCount);
  write_form_bool(ini, gutter_section, QStringLiteral("LeadingZeros"), g.LeadingZeros);
  write_form_integer(ini, gutter_section, QStringLiteral("LeftOffset"), g.LeftOffset);
  write_form_integer(ini, gutter_section, QStringLiteral("RightOffset"), g.RightOffset);
  write_form_bool(ini, gutter_section, QStringLiteral("Visible"), g.Visible);
  write_form_integer(ini, gutter_section, QStringLiteral("Width"), g.Width);
  write_form_bool(ini, gutter_section, QStringLiteral("ZeroStart"), g.ZeroStart);
  write_form_string(ini, section, SynEditPrev_Options, editor_options_text(o));
  write_form_integer(ini, section, SynEditPrev_RightEdge, o.RightEdge);
  write_form_integer(ini, section, SynEditPrev_RightEdgeColor, o.RightEdgeColor);
  write_form_integer(ini, section, SynEditPrev_TabWidth, o.TabWidth);
}

TEditorViewOptions read_preview_options(const base::Tini_document& ini, const TEditorViewOptions& def) {
  using namespace prefs_keys;
  TEditorViewOptions o = def;
  TGutterOptions& g = o.Gutter;
  g.AutoSize = read_form_bool(ini, gutter_section, QStringLiteral("AutoSize"), g.AutoSize);
  read_int(ini, gutter_section, QStringLiteral("Color"), g.Color);
  g.LeadingZeros = read_form_bool(ini, gutter_section, QStringLiteral("LeadingZeros"), g.LeadingZeros);
  g.Visible = read_form_bool(ini, gutter_section, QStringLiteral("Visible"), g.Visible);
  read_gutter_sizes(ini, g);
  g.ZeroStart = read_form_bool(ini, gutter_section, QStringLiteral("ZeroStart"), g.ZeroStart);
  parse_editor_options_text(read_form_string(ini, section, SynEditPrev_Options, QString()), o);
  read_int(ini, section, SynEditPrev_RightEdge, o.RightEdge);
  read_int(ini, section, SynEditPrev_RightEdgeColor, o.RightEdgeColor);
  read_int(ini, section, SynEditPrev_TabWidth, o.TabWidth);
  return o;
}

TAutoCorrectItem split_auto_correct_item(const QString& item) {
  const int comma = item.lastIndexOf(QLatin1Char(','));
  if (comma < 0) return {item, QString()};
  return {item.left(comma), item.mid(comma + 1)};
}

QString auto_correct_item_text(const QString& word, const QString& replacement) { return word + "," + replacement; }

QStringList parse_replace_items(const QString& value) {
  if (value.isEmpty()) return {};
  return value.split(QLatin1Char(';'));
}

QString join_replace_items(const QStringList& items) { return items.join(QLatin1Char(';')); }

QStringList default_auto_correct_items() {
  return {QStringLiteral("includ,include"),
          QStringLiteral("endprocedure,end procedure"),
          QStringLiteral("endfunction,end function"),
          QStringLiteral("endfor,end for"),
          QStringLiteral("endif,end if"),
          QStringLiteral("endloop,end loop")};
}

QStringList read_auto_correct_list(const QString& path) {
  const base::Tini_document d = base::Tini_file(s(path)).load();
  return parse_replace_items(QString::fromStdString(d.read_string(s(auto_section), s(replace_items_key), "")));
}

void write_auto_correct_list(const QString& path, const QStringList& items) {
  base::Tini_file(s(path)).write_string(s(auto_section), s(replace_items_key), s(join_replace_items(items)));
}

TAutoCorrectFlags read_auto_correct_flags(const QString& path, bool def) {
  const base::Tini_document d = base::Tini_file(s(path)).load();
  bool* out[5];
  TAutoCorrectFlags f;
  out[0] = &f.Enabled;
  out[1] = &f.Beep;
  out[2] = &f.IgnoreCase;
  out[3] = &f.MaintainCase;
  out[4] = &f.Prompt;
  for (int i = 0; i < 5; ++i) *out[i] = d.read_integer(s(settings_section), flag_keys[i], def ? 1 : 0) != 0;
  return f;
}

void write_auto_correct_flags(const QString& path, const TAutoCorrectFlags& f) {
  const bool values[5] = {f.Enabled, f.Beep, f.IgnoreCase, f.MaintainCase, f.Prompt};
  base::Tini_file(s(path)).update([&](base::Tini_document& d) {
    for (int i = 0; i < 5; ++i) d.write_string(s(settings_section), flag_keys[i], values[i] ? "1" : "0");
  });
}

std::optional<QString> auto_correct_replacement(const QStringList& items, const QString& typed, bool ignore_case,
                                                bool maintain_case) {
  if (typed.isEmpty()) return std::nullopt;
  const Qt::CaseSensitivity cs = ignore_case ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (const QString& item : items) {
    const TAutoCorrectItem i = split_auto_correct_item(item);
    if (i.Word.isEmpty() || i.Word.compare(typed, cs) != 0) continue;
    QString r = i.Replacement;
    if (maintain_case && !r.isEmpty()) {
      if (typed.size() > 1 && typed == typed.toUpper() && typed != typed.toLower()) r = r.toUpper();
      else if (typed[0].isUpper()) r[0] = r[0].toUpper();
    }
    return r;
  }
  return std::nullopt;
}

QString auto_correct_question(const QString& typed, const QString& replacement) {
  return QStringLiteral("Do you want to replace %1 with %2 ?").arg(typed, replacement);
}

QString completion_insert_text(const QString& entry) {
  const int paren = entry.indexOf(QLatin1Char('('));
  if (paren >= 0) return entry.left(paren) + QStringLiteral("( ");
  const int ret = entry.indexOf(QStringLiteral("return "), 1);
  if (ret >= 1) return entry.left(ret);
  return entry;
}

QStringList completion_matches(const QStringList& list, const QString& typed) {
  QStringList out;
  for (const QString& e : list)
    if (e.startsWith(typed, Qt::CaseInsensitive)) out << e;
  return out;
}

std::optional<QStringList> read_completion_list(const QString& path) {
  QFile f(path);
  if (!QFileInfo::exists(path) || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  QStringList lines = split_lines(QString::fromUtf8(f.readAll()));
  SortUniqueStrings(lines);
  return lines;
}

bool write_completion_list(const QString& path, QStringList lines) {
  SortUniqueStrings(lines);
  if (lines.isEmpty()) return false;
  base::write_file_atomic(s(path), s(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  return true;
}

bool completion_enabled(const base::Tini_document& ini) {
  return read_form_string(ini, prefs_keys::section, prefs_keys::cbCodeCompletion_Checked, QString()) ==
         QLatin1String("TRUE");
}
