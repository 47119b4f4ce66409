#pragma once
// The main window: an MDI frame with the tool bar, the file tabs, the side
// panels and the status bar. It delegates the circuit to Tsim_session and
// the runs to Trun_control; it owns both, the circuit is the program's one.

#include "device_catalogue.h"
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

class TForm_Benchora : public QMainWindow {
  Q_OBJECT
public:
  // `arguments` without the program name; the first names the circuit.
  explicit TForm_Benchora(const QStringList& arguments, QWidget* parent = nullptr);
  ~TForm_Benchora() override;

  // The project manager window, created after this one, holds the device
  // trees; until it is set the trees are kept by the main window itself.
  void set_project_manager(QWidget* form);

  Trun_control& run_control() { return run_; }
  Tsim_session& session() { return session_; }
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
  bool create_device(int32_t type);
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

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void build_tool_bar();
  void build_menus();
  void build_panels();
  void build_status_bar();
  void first_activate();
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
  void save_settings();
  void finish_close();
  void choose_and_open(const QString& name);
  // Runs a slot's work; anything thrown is reported, never passed to Qt.
  void guarded(const std::function<void()>& work);

  QStringList arguments_;
  Tqt_host host_{this};
  Trun_control run_;
  Tsim_session session_;
  Tscope scope_{circuit(), &run_};
  Tprogram_settings settings_;
  Tdevice_catalogue catalogue_;
  bool first_activation_ = true;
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
  QWidget* project_manager_ = nullptr;
  QTreeWidget* TreeView_execute = nullptr;
  QTreeWidget* TreeView_available = nullptr;
  QLabel* status_panels_[6] = {};
  QTimer* Timer_stop = nullptr;
  QTimer* Timer1 = nullptr;
  std::map<QString, QAction*> tool_items_;   // tool button name -> its place in the bar
  std::map<QString, QToolButton*> buttons_;
  QAction* view_items_[8] = {};
};
