#pragma once
// Tform_PIC14: the window of one simulated PIC. It shows the pins with their
// markers, the listing with the current instruction, registers, EEPROM,
// stack, watches and trace, and has its own run buttons. Everything it
// shows lives in the device; the window pulls it on its GUI timer when the
// device said it changed, so the tick loop never waits for painting.
// Owned by its MDI sub-window; the device is borrowed and may go first.
// The code is in pic14_form*.cpp: the frame, each page, the buttons and the
// refresh from the device.

#include "device_window.h"
#include "pic14_coreform.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class TForm_Benchora;
class TShapemore;

class Tform_PIC14 : public QWidget, public Idevice_window, public Ipic_window {
  Q_OBJECT
public:
  Tform_PIC14(tPIC_14_coreform& device, QMdiArea& area);
  ~Tform_PIC14() override;

  // The reset's wait in milliseconds; tests shorten it.
  static int reset_wait_ms;
  // Tests replace the modal run of the file dialogs: called with the
  // prepared dialog, it returns the chosen file, or "" for Cancel.
  static std::function<QString(QFileDialog& dialog)> on_file_dialog;
  // What the program file line shows while the chip has no program.
  static constexpr const char* no_program_text = "Click here to load a .hex file";

  tPIC_14_coreform* device() const { return device_; }
  QMdiSubWindow* sub_window() const { return sub_; }
  TShapemore* marker_a(int32_t pin) const;
  TShapemore* marker_b(int32_t pin) const;
  QLabel* pin_label(int32_t pin) const;
  // Pulls the device's state now, as the GUI timer does.
  void refresh_now();

  // Idevice_window
  bool exists() const override { return device_ != nullptr; }
  void changed() override { dirty_ = true; }
  void set_caption(const std::string& caption) override;
  void device_destroyed() override;
  // Ipic_window
  void reset_started(bool watchdog) override;
  void reset_finished() override;
  std::string choose_save_file(const std::string& folder, const std::string& name) override;
  void show_code_location(int32_t address) override;
  void marker_colour(int32_t pin, int32_t colour) override;

public slots:
  void ShapeIOa0MouseDown(TShapemore* marker);
  void knop_resetClick();
  void knop_helpClick();
  void Label_fileClick();
  void ListBox_registersClick();
  void Combo_registersChange(int item);
  void sb_startClick();
  void sb_single_stepClick();
  void sb_loopClick();
  void sb_stopClick();
  void sb_single_step_selfClick();
  void sb_loop_selfClick();
  void PageControl1Change(int page);
  void edit_xtalEnter();
  void edit_xtalExit();
  void registers1Click(const QString& caption);
  void Print1Click();
  void cb_traceClick();
  void knop_trace_clipboardClick();
  void knop_trace_saveClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void FormCreate();
  // The pages in their order, then the panel of the run buttons.
  void create_pic_page();
  void create_code_page();
  void create_regs_page();
  void create_ee_page();
  void create_stack_page();
  void create_trace_page();
  void create_run_panel();
  void create_markers();
  void place_markers();
  void show_program_file();
  void on_gui_timer();
  void apply_geometry();
  void show_markers();
  void rebuild_lists();
  void refresh_after_run();
  void refresh_registers();
  void refresh_eeprom();
  void refresh_stack();
  void refresh_watches();
  void refresh_trace();
  void rebuild_watch_menu();
  void focus_box();
  // Space on the focus box: presses the run button that is down again.
  void Edit_dummyKeyDown(int key);
  void press(void (TForm_Benchora::*command)());
  // Runs a handler's work; anything thrown goes to the host.
  void guarded(const std::function<void()>& work);
  // After RST or a chosen file: the link log names the file the chip read.
  void note_program_read();
  // The open or save dialog's choice; "" when cancelled.
  QString run_file_dialog(QFileDialog& dialog);
  // The save dialog of the program file and the trace.
  QString choose_save(const QString& start, const QStringList& filters);

  tPIC_14_coreform* device_;
  TForm_Benchora* main_ = nullptr;
  QMdiArea* area_ = nullptr;
  QMdiSubWindow* sub_ = nullptr;

  QTabWidget* PageControl1 = nullptr;
  QWidget* page_pic_ = nullptr;
  std::vector<TShapemore*> markers_a_, markers_b_;
  std::vector<QLabel*> labels_;
  // Pins whose b marker has shown a source: their hint reads "NOT connected"
  // once the source goes.
  std::vector<bool> was_connected_;
  bool renumbered_ = false;
  QLabel* Static_reset = nullptr;
  QLabel* Static_sleep = nullptr;  // up while the chip sleeps
  QLineEdit* edit_xtal = nullptr;
  QLabel* Label_file = nullptr;
  QPushButton* knop_help = nullptr;
  QPushButton* knop_reset = nullptr;
  QListWidget* ListBox_code = nullptr;
  QMenu* Popup_code = nullptr;
  QListWidget* ListBox_registers = nullptr;
  QLabel* bank_labels_[4] = {};
  QComboBox* Combo_registers = nullptr;
  QListWidget* ListBox2 = nullptr;
  QListWidget* lb_eeprom = nullptr;
  QTableWidget* grid_stack = nullptr;
  QTableWidget* grid_registers = nullptr;
  QMenu* Popup_registers = nullptr;
  QLineEdit* edit_pc = nullptr;
  QLineEdit* Edit_accu = nullptr;
  QLineEdit* Edit_code_at_PC = nullptr;
  QTableWidget* grid_status = nullptr;
  QCheckBox* cb_trace = nullptr;
  QPushButton* knop_trace_clipboard = nullptr;
  QPushButton* knop_trace_save = nullptr;
  QListWidget* lb_trace = nullptr;
  QPlainTextEdit* Memo_trace = nullptr;
  QWidget* Panel1 = nullptr;
  QToolButton* sb_start = nullptr;
  QToolButton* sb_single_step_self = nullptr;
  QToolButton* sb_loop_self = nullptr;
  QToolButton* sb_single_step = nullptr;
  QToolButton* sb_loop = nullptr;
  QToolButton* sb_stop = nullptr;
  QLabel* Label_version = nullptr;
  QLineEdit* Edit_dummy = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* gui_timer_ = nullptr;

  bool dirty_ = true;
  bool rebuild_ = true;
  bool markers_dirty_ = true;
  bool applying_geometry_ = false;
  bool in_reset_wait_ = false;
  int watch_row_ = 0;  // the watch row last clicked (0 = row 1)
  uint64_t trace_shown_ = UINT64_MAX;
  std::string shown_focus_;
};
