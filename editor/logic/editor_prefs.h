#pragma once
// Stored editor preferences without widgets: the keys of the "Editor
// Settings" dialog, the view options a document takes from the settings file,
// the auto-correct list of "AutoCorrect.ini" and the completion list of
// "Codecompletion.txt".

#include "base/ini.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace prefs_keys {
inline const QString section = QStringLiteral("frmEditorPrefs");
inline const QString gutter_section = QStringLiteral("frmEditorPrefs\\SynEditPrev_Gutter");
inline const QString cbLeftGutterVisible_Checked = QStringLiteral("cbLeftGutterVisible_Checked");
inline const QString cbRightMargin_Checked = QStringLiteral("cbRightMargin_Checked");
inline const QString seTabWidth_Value = QStringLiteral("seTabWidth_Value");
inline const QString seFontSize_Value = QStringLiteral("seFontSize_Value");
inline const QString cmboFont_FontName = QStringLiteral("cmboFont_FontName");
inline const QString SynEditPrev_RightEdge = QStringLiteral("SynEditPrev_RightEdge");
inline const QString SynEditPrev_RightEdgeColor = QStringLiteral("SynEditPrev_RightEdgeColor");
inline const QString SynEditPrev_Options = QStringLiteral("SynEditPrev_Options");
inline const QString SynEditPrev_TabWidth = QStringLiteral("SynEditPrev_TabWidth");
inline const QString cbCodeCompletion_Checked = QStringLiteral("cbCodeCompletion_Checked");
}  // namespace prefs_keys

// Windows colour values (red in the low byte).
inline constexpr int clSilver = 0xC0C0C0;
inline constexpr int clWhite = 0xFFFFFF;
inline constexpr int clBlack = 0;
inline constexpr int clLime = 0x00FF00;

// The gutter as the editing control shows it.
struct TGutterOptions {
  bool AutoSize = true;
  int Color = clSilver;
  int DigitCount = 4;
  bool LeadingZeros = false;
  int LeftOffset = 16;
  int RightOffset = 2;
  int Width = 30;
  bool ZeroStart = false;  // numbers from 1, as the compiler and the status bar count
  bool Visible = true;
};

// What a document copies from the preview editor, and what the settings file
// keeps of it.
struct TEditorViewOptions {
  TGutterOptions Gutter;
  int RightEdge = 80;  // 0: no right edge
  int RightEdgeColor = clSilver;
  int TabWidth = 3;
  bool SmartTabs = false;
  bool AutoIndent = true;
  int FontSize = 11;
  QString FontName = QStringLiteral("Courier New");
};

// The line-number text of a line (0-based index) by the gutter's rules.
QString gutter_line_text(const TGutterOptions& g, int line_index);

// Applying stored options when a document opens a file or starts empty: the
// gutter sub-section, gutter visibility, right edge (only when shown), tab
// width, font and right-edge colour; everything else stays as in own.
// A colour that is not an integer keeps own's colour.
TEditorViewOptions read_stored_view_options(const base::Tini_document& ini, const TEditorViewOptions& own);

// The preview's options as the dialog stores them ("[eoAutoIndent,eoSmartTabs]").
QString editor_options_text(const TEditorViewOptions& o);
void parse_editor_options_text(const QString& text, TEditorViewOptions& o);
void write_view_options(base::Tini_document& ini, const TEditorViewOptions& o);
// The dialog's own reading of its stored preview (defaults from o).
TEditorViewOptions read_preview_options(const base::Tini_document& ini, const TEditorViewOptions& o);

// ---- auto-correct ----

struct TAutoCorrectItem {
  QString Word;         // the word to replace
  QString Replacement;  // empty for an item without ","
};
// Split at the last ",".
TAutoCorrectItem split_auto_correct_item(const QString& item);
QString auto_correct_item_text(const QString& word, const QString& replacement);
// "ReplaceItems": items joined with ";"; reading splits at every ";".
QStringList parse_replace_items(const QString& value);
QString join_replace_items(const QStringList& items);

struct TAutoCorrectFlags {
  bool Enabled = false;       // cbAutoCorrect
  bool Beep = false;          // cbBeepOnAutoCorrect
  bool IgnoreCase = false;    // cbIgnoreCase
  bool MaintainCase = false;  // cbMaintainCase
  bool Prompt = false;        // cbpromptOnAutoCorrect
  static TAutoCorrectFlags all(bool value) { return {value, value, value, value, value}; }
};

inline QString auto_correct_file_name() { return QStringLiteral("AutoCorrect.ini"); }
inline QString completion_file_name() { return QStringLiteral("Codecompletion.txt"); }

// The six items a first document seeds a missing "AutoCorrect.ini" with.
QStringList default_auto_correct_items();

// File access; a missing file or key reads as empty / def. Writers throw
// std::runtime_error when the file cannot be written.
QStringList read_auto_correct_list(const QString& path);
void write_auto_correct_list(const QString& path, const QStringList& items);
TAutoCorrectFlags read_auto_correct_flags(const QString& path, bool def);
void write_auto_correct_flags(const QString& path, const TAutoCorrectFlags& flags);

// The replacement for a word just typed: the first item whose word matches
// (without regard to case when ignore_case); with maintain_case the
// replacement takes the typed word's case (all capitals, or a capital first).
std::optional<QString> auto_correct_replacement(const QStringList& items, const QString& typed, bool ignore_case,
                                                bool maintain_case);
// "Do you want to replace %s with %s ?"
QString auto_correct_question(const QString& typed, const QString& replacement);

// ---- completion ----

// The text a chosen completion entry inserts.
QString completion_insert_text(const QString& entry);
// Entries that match the typed start (without regard to case), in list order.
QStringList completion_matches(const QStringList& list, const QString& typed);
// Characters that end the typed token and complete.
inline QString completion_end_of_token_chars() { return QStringLiteral("()[]. "); }
// The list from the file, trimmed, without empty lines, sorted, unique;
// nullopt when the file does not exist.
std::optional<QStringList> read_completion_list(const QString& path);
// Writes the cleaned lines when at least one remains; false (and the file
// untouched) otherwise. Throws std::runtime_error on a failed write.
bool write_completion_list(const QString& path, QStringList lines);
// Documents offer completion only when the key reads exactly "TRUE".
bool completion_enabled(const base::Tini_document& ini);
