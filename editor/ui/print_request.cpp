#include "print_request.h"

#include "dialog_exec.h"
#include "print_component.h"

#include "logic/main_window_rules.h"
#include "qt/message_box.h"

#include <QPrintDialog>

int print_for_user(TSynEditPrint& print, QWidget* parent) {
  if (!print.HasPrinter()) {
    QPrintDialog dialog(&print.Printer(), parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (exec_dialog(dialog) != QDialog::Accepted) return 0;
  }
  const int pages = print.Print();
  if (pages == 0 && !print.StartError().isEmpty()) pqt::show_error(parent, application_title(), print.StartError());
  return pages;
}
