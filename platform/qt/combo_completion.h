#pragma once
// Completion in an editable combo box that offers and never fills in: what the
// user typed stays as typed until an offered item is picked.

class QComboBox;

namespace pqt {

// The box's items that start with the typed text, letter case as typed, are
// offered in a list below it; Qt's own completion would instead put the rest
// of the first item (found regardless of case) into the box, selected, so that
// Tab or Enter took it. Call after the box is made editable.
void offer_completion(QComboBox& box);

}  // namespace pqt
