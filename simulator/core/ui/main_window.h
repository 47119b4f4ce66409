#pragma once
// The main window: an MDI frame with the tool bar, the file tabs, the side
// panels and the status bar. It delegates the circuit to Tsim_session and
// the runs to Trun_control; it owns both, the circuit is the program's one.
// Its member functions are spread over main_window*.cpp, one file a concern.

#include "device_catalogue.h"
#include "device_factory.h"
#include "preferences.h"
#include "program_link.h"
#include "qt/exec_file.h"
#include "qt_host.h"
#include "run_control.h"
#include "scope.h"
#include "settings_file.h"
#include "sim_session.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>

class QAction;
class Iprinter;
class TForm_memo;
class Tform_calculator;
class Tform_include_tree;
class Tform_preferences;
namespace pqt {
class Ilink_endpoint;
struct Tlink_message;
}  // namespace pqt
class QDockWidget;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;

// Program folder: BENCHORA_HOME, else the executable's folder (with "/").
QString program_folder();
// Folder of the files the program writes (settings, calculator lines, crash
// report): the program folder, or the user's configuration folder when the
// program folder cannot be written (with "/").
QString settings_folder();

class TForm_Benchora : public QMainWindow {
  Q_OBJECT
public:
  // `arguments` without the program name; the first names the circuit.
  // `kinds`: the device table it makes devices from (the program's, which
  // the program links).
  explicit TForm_Benchora(const QStringList& arguments, QWidget* parent = nullptr,
                          std::span<const Tdevice_kind> kinds = device_kinds);
  ~TForm_Benchora() override;

  // The link log keeps this many of its newest lines.
  static constexpr int link_log_lines = 1000;

  // The windows that live beside this one (project manager, preferences,
  // scope, overview, register number, calculator): `make` creates them and
  // hands each over through the setters below, then calls
  // startup_windows_made(). They are made once this window has been drawn,
  // so that it shows at once; at its first activation when the project
  // manager is docked into it, since it is then part of its picture.
  void make_startup_windows_when_drawn(std::function<void()> make);
  // Makes them now when they are still to be made.
  void make_startup_windows();
  // Those made after the first activation get what it read for them.
  void startup_windows_made();

  // The windows created after this one; each is borrowed. Without the
  // project manager the device trees and the project group are not shown.
  void set_project_manager(Tform_include_tree* form);
  void set_preferences(Tform_preferences* form) { preferences_ = form; }
  void set_circuit_memo(TForm_memo* form);
  void set_calculator(Tform_calculator* form);
  // The scope window, which the first start places beside this one.
  void set_scope_window(QWidget* form) { scope_window_ = form; }
  QWidget* scope_window() const { return scope_window_; }
  Tform_include_tree* project_manager() const { return project_manager_; }

  // The link to the partner programs and its endpoint. The endpoint is made
  // (and greets every window of the desktop's programs) once this window has
  // been drawn, or when it is first needed before.
  Tprogram_link& link() { return link_; }
  pqt::Ilink_endpoint* link_endpoint();
  // The launcher the link commands use.
  pqt::TExecFile& exec_file() { return ExecFile1; }
  // The printer of the print commands, made at its first use; null when the
  // print module cannot be loaded (said once).
  Iprinter* printer();
  // The preferences as the dialog holds them (defaults without it).
  Tpreferences preferences();

  // The closed project manager unticks "Project Overview".
  void project_overview_closed();
  // Rebuilds the circuit overview; with show, shows its window.
  void circuit_overview(bool show);
  // The selected PIC's number 1..5 (its button is down), 0 when none.
  int32_t selected_pic() const;

  Trun_control& run_control() { return run_; }
  Tsim_session& session() { return session_; }
  // Called once the close has written the files: the program ends its
  // event loop there.
  std::function<void()> on_closed;
  Tscope& scope() { return scope_; }
  const Tprogram_settings& settings() const { return settings_; }
  const Tdevice_catalogue& catalogue() const { return catalogue_; }
  QString settings_path() const;
  QMdiArea* mdi_area() const { return mdi_; }

  // Services for the device windows.
  void connect_input(tio_pin& pin, int32_t d, int32_t p);
  void link_input_by_name(Tdevice& device, int32_t pin, int32_t m, const std::string& name);
  void device_window_activated(QWidget* window);
  void select_tab_of_device(int32_t index);
  void request_delete_device(int32_t index);
  // A line in the link log of the right-hand panel.
  void add_log_line(const QString& line);
  bool create_device(int32_t type);
  // Insert: the new device joins the circuit, its window where it is seen.
  void insert_device(int32_t type);
  void refresh_circuit();
  void open_file(const QString& name);

public slots:
  void sb_startClick();
  void sb_single_stepClick();
  void sb_loopClick();
  void sb_stopClick();
  void knop_newClick();
  void knop_openClick();
  void knop_saveClick();
  void SaveAs1Click();
  void Exit1Click();
  void AboutClick();
  // Link and launcher commands.
  void sb_CorvixClick();
  void sb_Corvix_connectedClick();
  void sb_BricxCCClick();
  void Reset1Click();
  // Other commands.
  void SettingsGeneral1Click();
  void PrinterSetup1Click();
  void PreviewBtnClick();
  void PrintBtnClick();
  void ProjectOverview1Click();
  void Help_Program1Click();
  void help_DataSheets1Click();
  void help_CorvixHomepage1Click();
  void knop_rekenmClick();
  void sb_emailClick();
  void SpeedButton1Click();

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void build_tool_bar();
  void build_menus();
  void build_panels();
  void build_status_bar();
  void first_activate();
  // What the first activation read for the windows made beside this one.
  void apply_startup_window_settings();
  // The panel the settings dock the project manager in, or none.
  QDockWidget* stored_dock() const;
  // The scope window, placed by the circuit file, goes beside this window.
  void place_scope_beside();
  void activated();
  void apply_view_item(int item);
  void show_panel(QDockWidget* panel, int32_t& width, bool on);
  void fill_execute_tree();
  void fill_device_tabs();
  void update_pic_buttons();
  void update_processor_buttons();
  void attach_device_windows();
  void file_named(const std::string& file);
  void load_catalogue();
  void fill_catalogue_tree();
  void save_settings();
  void finish_close();
  void choose_and_open(const QString& name);
  // The "Save Current File" dialog; "" when cancelled.
  QString choose_save_name();
  // A file read only in part whose circuit changed: Save As, Overwrite or
  // Discard.
  void ask_before_losing_changes();
  void build_link();
  void link_message(const pqt::Tlink_message& m);
  // Starts a program through the launcher. A failed start is reported, and
  // an empty or missing program too, with `setting`, the place where the
  // program is set.
  bool launch(const QString& program, const QString& parameters, bool wait, const std::string& setting);
  // Runs a slot's work; anything thrown is reported, never passed to Qt.
  void guarded(const std::function<void()>& work);

  QStringList arguments_;
  Tqt_host host_{this};
  Trun_control run_;
  std::span<const Tdevice_kind> kinds_;
  Tsim_session session_;
  Tscope scope_{circuit(), &run_};
  Tprogram_settings settings_;
  Tdevice_catalogue catalogue_;
  bool first_activation_ = true;
  std::function<void()> make_startup_windows_;
  // The first activation has given the windows beside this one what it read.
  bool startup_settings_applied_ = false;
  bool closed_ = false;
  // The view items are being set to their stored states (first activation).
  bool restoring_view_ = false;

  QMdiArea* mdi_ = nullptr;
  QTabBar* TabControl_files = nullptr;
  QToolBar* ToolBar = nullptr;
  QLineEdit* Edit1 = nullptr;
  QDockWidget* Panel_left = nullptr;
  QDockWidget* Panel_right = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  Tform_include_tree* project_manager_ = nullptr;
  Tform_preferences* preferences_ = nullptr;
  TForm_memo* memo_ = nullptr;
  Tform_calculator* calculator_ = nullptr;
  QWidget* scope_window_ = nullptr;
  Tprogram_link link_{circuit()};
  std::unique_ptr<pqt::Ilink_endpoint> link_endpoint_;
  pqt::TExecFile ExecFile1;
  std::unique_ptr<Iprinter> printer_;
  bool printer_tried_ = false;
  QAction* ProjectOverview1 = nullptr;
  QAction* ShowTemplates1 = nullptr;
  QAction* LaunchBricxcc1 = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QTreeWidget* TreeView_execute = nullptr;
  QTreeWidget* TreeView_available = nullptr;
  QLabel* status_panels_[6] = {};
  QTimer* Timer_stop = nullptr;
  // A close that ended a modal box: the event-loop level the box ran at,
  // and the Timer_stop ticks it has waited for the box's caller to return.
  int close_loop_level_ = 0, close_waits_ = 0;
  QTimer* Timer1 = nullptr;
  std::map<QString, QAction*> tool_items_;  // tool button name -> its place in the bar
  std::map<QString, QToolButton*> buttons_;
  QAction* view_items_[8] = {};
};
