#pragma once
// Preferences of the interpreter terminal's program editor: colours and
// styles of the token kinds, font, options, gutter and the three word lists,
// edited on a preview editor and kept in the simulator's settings file.

#include "tolvern_editor_settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QsciScintilla;
class Tform_tolvern;
class Tkeylist_lexer;

// The 16 colours of the grid, in its order (0 black ... 15 white).
extern const std::array<int32_t, 16> colour_grid_colours;
// Grid index of a colour, -1 when it is not one of the 16.
int colour_grid_index(int32_t colour);

// The 16-colour grid: a left click chooses the foreground, a right click the background.
class Tcolour_grid : public QWidget {
  Q_OBJECT
public:
  explicit Tcolour_grid(QWidget* parent = nullptr);
  int foreground_index = -1, background_index = -1;
  QSize sizeHint() const override { return {4 * 18, 4 * 18}; }
signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
};

class Tform_editor_tolvern_prefs : public QDialog {
  Q_OBJECT
public:
  explicit Tform_editor_tolvern_prefs(Tform_tolvern& terminal);
  ~Tform_editor_tolvern_prefs() override;

  // Shows the dialog modally on its "Colors" page.
  void open_on_colours();
  // The steps of a showing, for the dialog and its tests.
  void activate();
  void close_with(bool ok);

  void lbElementsClick();
  void apply_colours();
  void editor_page_changed();
  void word_page_shown(int list);
  void word_page_left(int list);
  void rb_commClick(int number);

  QsciScintilla* preview() const { return Editor_dummy; }
  const Ttolvern_editor_settings& preview_settings() const { return dummy_; }

private:
  void build_colours_page(QWidget* page);
  void build_editor_page(QWidget* page);
  void fill_editor_page();
  void page_changed(int index);
  QString word_file(int list) const;

  Tform_tolvern& terminal_;
  Ttolvern_editor_settings dummy_;
  Tkeylist_lexer* lexer_ = nullptr;
  bool first_activation_ = true;
  bool updating_ = true;
  int page_ = 1;
  int32_t selection_foreground_ = 0, selection_background_ = 0xC0C0C0;

  QTabWidget* PageControl1 = nullptr;
  std::array<QRadioButton*, 8> rb_comm{};
  QComboBox* combo_baudrate = nullptr;
  QCheckBox* cb_DTR = nullptr;
  QListWidget* lbElements = nullptr;
  Tcolour_grid* cgColor = nullptr;
  QGroupBox* grpTextAttributes = nullptr;
  std::array<QCheckBox*, 4> style_boxes_{};  // bold, italic, underline, strikeout
  QsciScintilla* Editor_dummy = nullptr;
  QCheckBox* cb_HideSelection = nullptr;
  std::array<QCheckBox*, 5> option_boxes_{};  // auto indent, drag drop, half page, past EOL, smart tab
  QSpinBox* spin_TabWidth = nullptr;
  QSpinBox* spin_MaxUndo = nullptr;
  QSpinBox* spin_ExtraLineSpacing = nullptr;
  QSpinBox* spin_RightMargin = nullptr;
  QListWidget* list_scrollbars = nullptr;
  QSpinBox* spin_GutterWidth = nullptr;
  QSpinBox* spin_digitcount = nullptr;
  QSpinBox* spin_leftoffset = nullptr;
  QSpinBox* spin_rightoffset = nullptr;
  std::array<QCheckBox*, 6> gutter_boxes_{};  // line numbers, leading zeros, zero start, auto size, visible, font style
  std::array<QPlainTextEdit*, 3> word_memos_{};  // keywords, commands, constants
};
