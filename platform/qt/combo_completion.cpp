#include "combo_completion.h"

#include <QComboBox>
#include <QCompleter>

namespace pqt {

void offer_completion(QComboBox& box) {
  QCompleter* completer = box.completer();
  if (!completer) return;
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setCaseSensitivity(Qt::CaseSensitive);
}

}  // namespace pqt
