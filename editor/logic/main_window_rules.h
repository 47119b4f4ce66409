#pragma once
// Rules of the main window and its documents that need no window: settings
// keys and defaults, caption and status texts, the main-file mark, the
// start-up placeholder and the choice of highlighter by file name.

#include <QRect>
#include <QString>
#include <QStringList>

namespace keys {
inline const QString frmSecMain = QStringLiteral("frmSecMain");
inline const QString LastOpenFile = QStringLiteral("LastOpenFile");
inline const QString LeftDockPanelVisible = QStringLiteral("LeftDockPanelVisible");      // TRUE
inline const QString RightDockPanelVisible = QStringLiteral("RightDockPanelVisible");    // FALSE
inline const QString TopDockPanelVisible = QStringLiteral("TopDockPanelVisible");        // FALSE
inline const QString BottomDockPanelVisible = QStringLiteral("BottomDockPanelVisible");  // TRUE
inline const QString LeftDockPanelWidth = QStringLiteral("LeftDockPanelWidth");
inline const QString RightDockPanelWidth = QStringLiteral("RightDockPanelWidth");
inline const QString TopDockPanelHeight = QStringLiteral("TopDockPanelHeight");
inline const QString BottomDockPanelHeight = QStringLiteral("BottomDockPanelHeight");
inline const QString HelpFile = QStringLiteral("HelpFile");
inline const QString HelpFormat = QStringLiteral("HelpFormat");
inline const QString StatusBar_Visible = QStringLiteral("StatusBar_Visible");
inline const QString acnCodeExplorer_Checked = QStringLiteral("acnCodeExplorer_Checked");
inline const QString actShowCompResults_Checked = QStringLiteral("actShowCompResults_Checked");

inline const QString frmEditorPrefs = QStringLiteral("frmEditorPrefs");
inline const QString rgMRU_ItemIndex = QStringLiteral("rgMRU_ItemIndex");  // main window default 0
inline const QString cbLeftGutterVisible_Checked = QStringLiteral("cbLeftGutterVisible_Checked");  // TRUE
inline const QString rgExpCollapse_ItemIndex = QStringLiteral("rgExpCollapse_ItemIndex");          // explorer default 2
}  // namespace keys

inline constexpr int default_dock_width = 250;
inline constexpr int default_dock_height = 235;
// A stored panel size of 0 (or less) gives the default.
int dock_panel_width(int stored);
int dock_panel_height(int stored);

// Placement of the main window when none is stored: four fifths of the
// screen's free area in each direction, centred on it.
QRect default_window_placement(const QRect& available);

// rgMRU_ItemIndex at start without command-line files.
enum class TStartupOpen { Nothing, AllRecent, LastMainFile };
TStartupOpen startup_open_choice(int rgMRU_ItemIndex);

// rgExpCollapse_ItemIndex after a refresh.
enum class TExplorerAfterRefresh { Collapse, Expand, Leave };
TExplorerAfterRefresh explorer_after_refresh(int rgExpCollapse_ItemIndex);

// "Quillbay - " + file + "*" when modified; "Quillbay " without a document.
QString main_caption(bool has_active_document, const QString& file_name, bool modified);
inline QString application_title() { return QStringLiteral("Quillbay - Inkmoor"); }
// Status panel 0: " %6d:%3d " (line, column); empty unless both are positive.
QString caret_panel_text(int line, int column);

// "Untitled" + n + ".jal".
QString untitled_title(int number);
// File title of a document: the name part of its file, else the untitled title.
QString file_title(const QString& file_name, int untitled_number);
// The save question for a document with that title.
QString save_question(const QString& file_title);

// The start-up placeholder that opening a real file closes: exactly one open
// document, named program folder + "/Untitled.jal" (any case), unchanged.
bool is_startup_placeholder(int open_documents, const QString& file_name, bool modified, const QString& program_folder);

// Index of the first tab whose hint equals path exactly; -1 for none.
int main_file_tab(const QStringList& tab_hints, const QString& path);
// acnSetAsMain: an active document whose file name differs from the main file.
bool set_as_main_enabled(bool has_active_document, const QString& file_name, const QString& main_file);
// Whether a document belongs to the tab with this hint when the active tab is
// made current: its file name contains the hint; an empty hint matches nothing.
bool document_matches_hint(const QString& file_name, const QString& hint);

// The part of a file name from its last "." on (dot included); empty without.
QString file_extension(const QString& file_name);
// Whether a highlighter with that default filter serves the extension: the
// lower-case filter after its first "|" holds the lower-case extension at its
// first occurrence followed by the end or ";".
bool filter_serves_extension(const QString& filter, const QString& extension);
// The JAL highlighter serves the file name (".jal" in any case).
bool jal_highlighter_for(const QString& file_name);

// Go To Line answer: the text as an integer, 0 when it is not one.
int goto_line_answer(const QString& text);

// A dropped file that is handed on to be opened: its lower-case name holds ".jal".
bool is_dropped_jal_file(const QString& file_name);

// What a second start prints when it has handed its files to the editor that
// runs from the same program folder.
QString handed_over_message(const QString& program_folder, const QStringList& files);
