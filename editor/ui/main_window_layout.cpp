// The main window's placement and dock layout, kept in the settings file
// under the window's name: its place and state, each dock's side, size and
// visibility, and the commands that show and hide the docks.

#include "main_window.h"

#include "code_explorer.h"
#include "commands_module.h"
#include "compile_results.h"
#include "main_window_internal.h"

#include "logic/main_window_rules.h"

#include <QAction>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

using main_window_internal::main_section;
using main_window_internal::reported;

// Placement, check marks and dock layout are read here and written back by SaveFormStorage and
// SaveDocking under the same keys. The order matters: the check marks are set before LoadDocking,
// which takes each dock's visibility from them. While restoring_ is set, DockVisibilityChanged
// does not take the docks' showing and hiding for the user's doing, so loading a layout does not
// save it again.
void TfrmSecMain::RestoreFormStorage() {
  restoring_ = true;
  const base::Tini_document ini = storage_.load();
  const int left = read_form_integer(ini, main_section(), "Left", -1);
  const int top = read_form_integer(ini, main_section(), "Top", -1);
  const int width = read_form_integer(ini, main_section(), "Width", -1);
  const int height = read_form_integer(ini, main_section(), "Height", -1);
  // A missing value reads as -1. With 800 by 600 stored and Left at -1, only the size is applied
  // and the place is left to the window system. Without a usable width and height the default
  // placement is used.
  if (width > 0 && height > 0) {
    if (left >= 0 && top >= 0) setGeometry(left, top, width, height);
    else resize(width, height);
  } else if (QScreen* s = screen()) {
    // First start: a size to work in, not the layout's minimum.
    setGeometry(default_window_placement(s->availableGeometry()));
  }
  // 2 is the value SaveFormStorage writes for a maximized window. The state is set after the
  // geometry, so that leaving it returns to the stored place and size.
  if (read_form_integer(ini, main_section(), "WindowState", 0) == 2) setWindowState(Qt::WindowMaximized);

  statusBar()->setVisible(read_form_bool(ini, main_section(), keys::StatusBar_Visible, true));
  actViewStatusbar->setChecked(statusBar()->isVisible());
  acnCodeExplorer->setChecked(read_form_bool(ini, main_section(), keys::acnCodeExplorer_Checked, true));
  actShowCompResults->setChecked(read_form_bool(ini, main_section(), keys::actShowCompResults_Checked, false));
  acnCodeExplorer->setToolTip(acnCodeExplorer->isChecked() ? "Hide Code Explorer" : "Show Code Explorer");
  actShowCompResults->setToolTip(actShowCompResults->isChecked() ? "Hide Compile Results" : "Show Compile Results");

  Commands->RecentFiles().load(ini);
  LoadDocking();
  restoring_ = false;
}

// SaveDocking stands outside the reported block, so the docks are still saved after a failure here
// has been shown.
void TfrmSecMain::SaveFormStorage() {
  reported(this, [&] {
    storage_.update([&](base::Tini_document& ini) {
      // The inner area, restored as the inner area (setGeometry), never as the frame's place.
      const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
      write_form_integer(ini, main_section(), "Left", g.x());
      write_form_integer(ini, main_section(), "Top", g.y());
      write_form_integer(ini, main_section(), "Width", g.width());
      write_form_integer(ini, main_section(), "Height", g.height());
      write_form_integer(ini, main_section(), "WindowState", isMaximized() ? 2 : 0);
      // isVisible() is true only while the window itself is shown, so saving after the window was
      // hidden would record the status bar as off.
      write_form_bool(ini, main_section(), keys::StatusBar_Visible, statusBar()->isVisible());
      write_form_bool(ini, main_section(), keys::acnCodeExplorer_Checked, acnCodeExplorer->isChecked());
      write_form_bool(ini, main_section(), keys::actShowCompResults_Checked, actShowCompResults->isChecked());
    });
  });
  SaveDocking();
}

// The stored flags belong to sides, not to docks: left and right place the code explorer, top and
// bottom the compile results. With nothing stored, the explorer goes left and the results to the
// bottom. A dock with neither of its flags set stays where it is.
void TfrmSecMain::LoadDocking() {
  const base::Tini_document ini = storage_.load();
  const auto flag = [&](const QString& key, bool def) { return read_form_bool(ini, main_section(), key, def); };
  if (flag(keys::LeftDockPanelVisible, true)) {
    addDockWidget(Qt::LeftDockWidgetArea, frmCodeExplorer);
    frmCodeExplorer->setVisible(acnCodeExplorer->isChecked());
  }
  // addDockWidget moves a dock that is already placed, so with both flags set the right side wins;
  // in the same way top wins over bottom below.
  if (flag(keys::RightDockPanelVisible, false)) {
    addDockWidget(Qt::RightDockWidgetArea, frmCodeExplorer);
    frmCodeExplorer->setVisible(acnCodeExplorer->isChecked());
  }
  if (flag(keys::BottomDockPanelVisible, true)) {
    addDockWidget(Qt::BottomDockWidgetArea, frmCompileResult);
    frmCompileResult->setVisible(actShowCompResults->isChecked());
  }
  if (flag(keys::TopDockPanelVisible, false)) {
    addDockWidget(Qt::TopDockWidgetArea, frmCompileResult);
    frmCompileResult->setVisible(actShowCompResults->isChecked());
  }
  // Sizes come last, because ApplyDockSize picks its key by the side the dock is on.
  ApplyDockSizes();
}

void TfrmSecMain::ApplyDockSizes() {
  ApplyDockSize(frmCodeExplorer);
  ApplyDockSize(frmCompileResult);
}

// A dock on the left or right takes a stored width, one at the top or bottom a stored height; the
// other dimension keeps its present value. A dock on the right, for example, reads
// RightDockPanelWidth. An area that is none of the four falls through to the bottom height.
void TfrmSecMain::ApplyDockSize(QDockWidget* dock) {
  const base::Tini_document ini = storage_.load();
  const Qt::DockWidgetArea area = dockWidgetArea(dock);
  const bool horizontal = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
  const QString& key = area == Qt::LeftDockWidgetArea    ? keys::LeftDockPanelWidth
                       : area == Qt::RightDockWidgetArea ? keys::RightDockPanelWidth
                       : area == Qt::TopDockWidgetArea   ? keys::TopDockPanelHeight
                                                         : keys::BottomDockPanelHeight;
  if (horizontal) {
    const int width = dock_panel_width(read_form_integer(ini, main_section(), key, default_dock_width));
    dock->resize(width, dock->height());
    // The main window's layout decides the size of a docked panel, so resize() alone would not
    // hold; this call asks the layout for the same size.
    resizeDocks({dock}, {width}, Qt::Horizontal);
  } else {
    const int height = dock_panel_height(read_form_integer(ini, main_section(), key, default_dock_height));
    dock->resize(dock->width(), height);
    resizeDocks({dock}, {height}, Qt::Vertical);
  }
}

// Each side is written from the docks it holds now, in a single update of the settings. A hidden
// dock still counts for its side, so the flag tells where a dock belongs; whether it is shown is
// kept with the action's check mark. A floating dock counts for no side.
void TfrmSecMain::SaveDocking() {
  struct Tpanel {
    Qt::DockWidgetArea area;
    const QString& visible_key;
    const QString& size_key;
    bool horizontal;
  };
  const Tpanel panels[] = {
      {Qt::LeftDockWidgetArea, keys::LeftDockPanelVisible, keys::LeftDockPanelWidth, true},
      {Qt::RightDockWidgetArea, keys::RightDockPanelVisible, keys::RightDockPanelWidth, true},
      {Qt::TopDockWidgetArea, keys::TopDockPanelVisible, keys::TopDockPanelHeight, false},
      {Qt::BottomDockWidgetArea, keys::BottomDockPanelVisible, keys::BottomDockPanelHeight, false},
  };
  reported(this, [&] {
    storage_.update([&](base::Tini_document& ini) {
      for (const Tpanel& p : panels) {
        QDockWidget* held = nullptr;
        int count = 0;
        for (QDockWidget* d : {static_cast<QDockWidget*>(frmCodeExplorer), static_cast<QDockWidget*>(frmCompileResult)})
          if (!d->isFloating() && dockWidgetArea(d) == p.area) {
            held = d;
            ++count;
          }
        // Exactly one dock marks the side as used. With none or both the flag becomes false and
        // the stored size is left as it was.
        if (count == 1) {
          // A window never laid out this run has no size of its own yet.
          if (held->property("laid_out").toBool())
            write_form_integer(ini, main_section(), p.size_key, p.horizontal ? held->width() : held->height());
          write_form_bool(ini, main_section(), p.visible_key, true);
        } else {
          write_form_bool(ini, main_section(), p.visible_key, false);
        }
      }
    });
  });
}

// Does two separate things: gives a dock its stored size the first time it appears, and carries a
// change made by the user over to the command's check mark. The first comes before the early
// return, so it also happens while the window is still restoring or being shown.
void TfrmSecMain::DockVisibilityChanged(QDockWidget* dock, QAction* command, bool visible) {
  if (visible && !dock->property("laid_out").toBool()) {
    // First showing this run: the panel takes its stored size.
    dock->setProperty("laid_out", true);
    // After the layout placed it; sizing now would be undone by that.
    if (!restoring_) QTimer::singleShot(0, this, [this, dock] { ApplyDockSize(dock); });
  }
  // Only what the user does counts: not the window's own show, hide or close.
  if (restoring_ || shut_down_ || !isVisible() || isMinimized()) return;
  if (visible) {
    command->setChecked(true);
  } else {
    // The hidden dock still has its last size at this point, so that size is what gets stored for
    // the next run.
    SaveDocking();
    command->setChecked(false);
  }
  acnCodeExplorer->setToolTip(acnCodeExplorer->isChecked() ? "Hide Code Explorer" : "Show Code Explorer");
  actShowCompResults->setToolTip(actShowCompResults->isChecked() ? "Hide Compile Results" : "Show Compile Results");
}

// Here the dock follows the check mark, while DockVisibilityChanged makes the mark follow the
// dock. The two do not chase each other, because setting a mark to the value it already has does
// nothing.
void TfrmSecMain::ToggleCodeExplorer() {
  // The action toggled its check mark already.
  frmCodeExplorer->setVisible(acnCodeExplorer->isChecked());
  acnCodeExplorer->setToolTip(acnCodeExplorer->isChecked() ? "Hide Code Explorer" : "Show Code Explorer");
}

void TfrmSecMain::ToggleCompResults() {
  frmCompileResult->setVisible(actShowCompResults->isChecked());
  actShowCompResults->setToolTip(actShowCompResults->isChecked() ? "Hide Compile Results" : "Show Compile Results");
}
