// The scope's colour dialog.
#include "scope_form.h"

#include "qt/qt_colour.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Colour dialog

TForm_scope_colors::TForm_scope_colors(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_scope_colors");
  setWindowTitle("Scope Colors");
  // Index i stands for the same colour in names, captions, panels_ and the table's colours, which
  // the chart reads as background, high, low, analog, baseline, left and right marker. Reorder one
  // list alone and a colour lands on the wrong panel.
  const char* names[7] = {"Panel_background",       "Panel_logical_high",    "Panel_logical_low",
                          "panel_analog_signal",    "panel_analog_baseline", "Panel_leftmouse_marker",
                          "Panel_rightmouse_marker"};
  const char* captions[7] = {"Background",      "Logical High",     "Logical Low",      "Analog Signal",
                             "Analog Baseline", "LeftMouse Marker", "RightMouse Marker"};
  auto* layout = new QVBoxLayout(this);
  // The background panel is the frame that holds the six others.
  auto* background = new QFrame(this);
  background->setFrameShape(QFrame::Box);
  auto* inner = new QGridLayout(background);
  inner->addWidget(new QLabel(captions[0], background), 0, 0, 1, 2);
  for (int i = 0; i < 7; ++i) {
    QFrame* panel = i == 0 ? background : new QFrame(background);
    panel->setObjectName(names[i]);
    // The panel shows its colour through the Window role of its palette, which Qt paints only when
    // the background is filled automatically.
    panel->setAutoFillBackground(true);
    panel->installEventFilter(this);
    panels_[size_t(i)] = panel;
    // The background frame already has its place in the outer layout and must keep its free size,
    // so only the six inner panels go on from here.
    if (i == 0) continue;
    panel->setFixedSize(40, 20);
    panel->setFrameShape(QFrame::Box);
    inner->addWidget(panel, i, 0);
    inner->addWidget(new QLabel(captions[i], background), i, 1);
  }
  layout->addWidget(background);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("knop_ok");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("knop_cancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // getColor gives an invalid colour when the user cancels; c is then left as it was and the
  // caller is told to change nothing.
  choose_colour = [this](QColor& c) {
    const QColor chosen = QColorDialog::getColor(c, this);
    if (!chosen.isValid()) return false;
    c = chosen;
    return true;
  };
}

void TForm_scope_colors::set_colours(const std::array<int32_t, 7>& colours) {
  for (size_t i = 0; i < 7; ++i) {
    QPalette pal = panels_[i]->palette();
    pal.setColor(QPalette::Window, pqt::to_qcolor(colours[i]));
    panels_[i]->setPalette(pal);
  }
}

// The panels' palettes are the dialog's only store of the colours, so this reads back what
// set_colours put there and the clicks changed since.
std::array<int32_t, 7> TForm_scope_colors::colours() const {
  std::array<int32_t, 7> c{};
  for (size_t i = 0; i < 7; ++i) c[i] = pqt::from_qcolor(panels_[i]->palette().color(QPalette::Window));
  return c;
}

// Serves all seven panels, with i as the colour index.
void TForm_scope_colors::Panel_logical_highClick(int i) {
  if (i < 0 || i >= 7) return;
  QColor c = panels_[size_t(i)]->palette().color(QPalette::Window);
  if (!choose_colour(c)) return;
  QPalette pal = panels_[size_t(i)]->palette();
  pal.setColor(QPalette::Window, c);
  panels_[size_t(i)]->setPalette(pal);
}

bool TForm_scope_colors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (size_t i = 0; i < 7; ++i)
      if (watched == panels_[i]) {
        Panel_logical_highClick(int(i));
        // The press ends here. Passed on, a press on a small panel would travel to the frame
        // around it and ask for the background colour as well.
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}

// The dialog works on its own copy, so the table changes only when the run of the dialog reports
// acceptance.
void TForm_scope::show_scope_colors() {
  TForm_scope_colors dialog(this);
  dialog.set_colours(scope_.table.colours);
  if (run_colour_dialog(dialog)) scope_.table.colours = dialog.colours();
}
