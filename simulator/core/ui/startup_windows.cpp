#include "startup_windows.h"

#include "main_window.h"
#include "pickers.h"
#include "scope_form.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include <string_view>

Tstartup_windows create_startup_windows(TForm_Benchora& main_window) {
  Tstartup_windows w;
  struct Tplain { const char* object_name; const char* caption; };
  const Tplain plain[6] = {
      {"form_include_tree", "Project Manager"}, {"form_preferences", "Preferences"},
      {"Form_scope", "Scope"},                  {"Form_memo", "Circuit Overview"},
      {"Form_register_number", "Register"},     {"form_calculator", "Calculator"},
  };
  for (const Tplain& p : plain) {
    if (std::string_view(p.object_name) == "Form_scope") {
      w.windows.emplace_back(create_scope_window(main_window));
      w.windows.back()->show();
      continue;
    }
    QWidget* window = std::string_view(p.object_name) == "Form_register_number" ? new TForm_register_number(nullptr)
                                                                                : new QWidget(nullptr, Qt::Tool);
    window->setObjectName(p.object_name);
    window->setWindowTitle(p.caption);
    w.windows.emplace_back(window);
  }
  // The project manager holds the two device trees the main window fills.
  QWidget* manager = w.windows[0];
  auto* layout = new QVBoxLayout(manager);
  auto* available = new QTreeWidget(manager);
  available->setObjectName("TreeView_available");
  available->setHeaderHidden(true);
  auto* execute = new QTreeWidget(manager);
  execute->setObjectName("TreeView_execute");
  execute->setHeaderHidden(true);
  layout->addWidget(available);
  layout->addWidget(execute);
  w.project_manager = manager;
  main_window.set_project_manager(manager);
  return w;
}
