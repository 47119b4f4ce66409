#include "startup_windows.h"

#include "calculator_form.h"
#include "circuit_memo.h"
#include "main_window.h"
#include "pickers.h"
#include "preferences_form.h"
#include "project_manager.h"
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

  w.windows.emplace_back(create_scope_window(main_window));
  w.windows.back()->show();
  main_window.set_scope_window(w.windows.back());

  auto* memo = new TForm_memo(&main_window);
  w.windows.emplace_back(memo);
  main_window.set_circuit_memo(memo);

  auto* register_number = new TForm_register_number(nullptr);
  register_number->setObjectName("Form_register_number");
  register_number->setWindowTitle("Register");
  w.windows.emplace_back(register_number);

  auto* calculator = new Tform_calculator(settings_folder() + "calculator.txt");
  w.windows.emplace_back(calculator);
  main_window.set_calculator(calculator);
  return w;
}
