#pragma once
// The print dialog answered as a user who prints to a PDF file does.

#include "support/modal_answer.h"

#include <QComboBox>
#include <QLineEdit>

inline std::shared_ptr<test_support::Tmodal_result> answer_print_dialog_to_pdf(const QString& pdf) {
  return test_support::answer_modal("PrintDialog", [pdf](QWidget* w) {
    for (auto* combo : w->findChildren<QComboBox*>())
      if (const int i = combo->findText("Print to File (PDF)"); i >= 0) combo->setCurrentIndex(i);
    for (auto* edit : w->findChildren<QLineEdit*>())
      if (edit->objectName() == "filename") edit->setText(pdf);
    test_support::press(w, QDialogButtonBox::Ok);
  });
}
