#include "startup_windows.h"

#include "calculator_form.h"
#include "circuit_memo.h"
#include "main_window.h"
#include "pickers.h"
#include "preferences_form.h"
#include "project_manager.h"
#include "qt/startup_probe.h"
#include "scope_form.h"

Tstartup_windows create_startup_windows(TForm_Benchora& main_window) {
  Tstartup_windows w;
  auto* manager = new Tform_include_tree(main_window);
  w.windows.emplace_back(manager);
  w.project_manager = manager;
  main_window.set_project_manager(manager);

  auto* preferences = new Tform_preferences(main_window.settings_path(), manager, &main_window);
  w.windows.emplace_back(preferences);
  main_window.set_preferences(preferences);

  TForm_scope* scope = create_scope_window(main_window);
  w.windows.emplace_back(scope);
  scope->show();
  // Made after the circuit file was read: its placement and texts, with the
  // window framed as when it is made first.
  if (main_window.scope().settings_read()) scope->settings_loaded();
  main_window.set_scope_window(scope);

  auto* memo = new TForm_memo(&main_window);
  w.windows.emplace_back(memo);
  main_window.set_circuit_memo(memo);

  auto* register_number = new TForm_register_number(nullptr);
  register_number->setObjectName("Form_register_number");
  register_number->setWindowTitle("Register");
  w.windows.emplace_back(register_number);

  auto* calculator = new Tform_calculator(settings_folder() + "calculator.txt", &main_window);
  w.windows.emplace_back(calculator);
  main_window.set_calculator(calculator);
  main_window.startup_windows_made();
  // For measuring: the start-up up to these windows drawn too.
  pqt::report_startup_at_next_paint(*scope, "BENCHORA_STARTUP_PROBE_ALL");
  return w;
}
