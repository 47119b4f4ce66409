#pragma once
// The interpreter's terminal: a program editor, the terminal that shows what
// the interpreter sends and queues what the user types, and the variables.
// An ordinary top-level window of its serial device.

#include "dev_rs232_tolvern.h"
#include "device_window.h"
#include "keylist_highlighter.h"
#include "tolvern_editor_settings.h"

#include <QWidget>

#include <array>

class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QsciScintilla;
class QSplitter;
class QStatusBar;
class QToolButton;
class TForm_Benchora;
class TShapemore;
class Tform_editor_tolvern_prefs;
class Tkeylist_lexer;

class Tform_tolvern : public QWidget, public Idevice_window, public Itolvern_terminal {
  Q_OBJECT
public:
  Tform_tolvern(Tdevice_RS232_tolvern& device, TForm_Benchora* main_window);
  ~Tform_tolvern() override;

  Tdevice_RS232_tolvern* device() const { return device_; }
  QsciScintilla* editor() const { return Editor_main; }
  TsynQzwsyn& highlighter() { return synQzwsyn1; }
  // Beside the simulator's settings file.
  QString settings_file() const;
  // The simulator's settings file, where the editor's appearance is kept:
  // the main window's, or the one in the program folder without it.
  QString program_settings_file() const;

  // Idevice_window
  bool exists() const override { return true; }
  void changed() override;
  void set_caption(const std::string& caption) override;
  void device_destroyed() override;

  // Itolvern_terminal
  void show_character(uint8_t c) override;
  void editor_cleared() override;
  void editor_line(const std::string& line) override;
  void variables_cleared() override;
  void variables_line(const std::string& line) override;
  void read_back_ended() override;
  void write_settings() override;
  void read_settings() override;

  // The tool buttons.
  void sb_openfileClick();
  void sb_savefileClick();
  void sb_fromPICClick();
  void sb_toPICClick();
  void sb_varsClick();
  void sb_toPIC_andRUNClick();
  void sb_runClick();
  void sb_single_stepClick();
  void sb_stopClick();
  void sb_helpClick();
  void sb_settingsClick();
  // Loads a program file given by its stored name; false when it is missing.
  bool load_program(const std::string& stored);
  bool save_program(const QString& file);
  // Reads the stored editor settings into `into` and this highlighter and
  // applies them to an editor whose lexer runs on this highlighter.
  void apply_editor_settings(QsciScintilla& editor, Tkeylist_lexer& lexer, Ttolvern_editor_settings& into);
  void apply_editor_settings();
  const Ttolvern_editor_settings& editor_settings() const { return settings_; }
  QString terminal_text() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  std::vector<std::string> editor_lines() const;
  void refresh();
  // The window stands where the device says; the user's moves and resizes
  // go back into the device, which stores them with the circuit.
  void apply_placement();
  void store_placement();
  void Shape_IO0MouseDown();

  Tdevice_RS232_tolvern* device_;
  TForm_Benchora* main_;
  TsynQzwsyn synQzwsyn1;
  Ttolvern_editor_settings settings_;
  Tkeylist_lexer* lexer_ = nullptr;
  bool first_activation_ = true;
  bool placing_ = false;
  bool last_was_cr_ = false;
  int editor_lines_added_ = 0;
  Tform_editor_tolvern_prefs* prefs_ = nullptr;

  QsciScintilla* Editor_main = nullptr;
  QPlainTextEdit* terminal = nullptr;
  QPlainTextEdit* Memo_variables = nullptr;
  QLabel* Label_editor = nullptr;
  QLabel* Label_terminal = nullptr;
  QSplitter* splitter_ = nullptr;
  TShapemore* Shape_IO0 = nullptr;
  TShapemore* Shape_IO1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
};

// The window of a Tolvern device, or null for another device (a maker of
// device_forms.h). Benchora loads it from the module that holds these
// windows when it makes the first one (tolvern_form_loader.cpp), so that
// its start does not load QScintilla; where the windows are linked in,
// tolvern_form_linked.cpp registers it.
extern "C" QWidget* benchora_tolvern_form(Tdevice& device, QMdiArea& area);
