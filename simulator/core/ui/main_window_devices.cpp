// The circuit's devices in the main window: the catalogue and execution
// trees, the device tabs, the PIC and processor buttons, and the services the
// device windows call.
#include "main_window.h"

#include "device_forms.h"
#include "main_window_shared.h"
#include "new_device_window.h"

#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

// Keeps the window's trees, tabs and buttons in step with the circuit, whose devices are numbered
// from 1 to device_count. The fill and update functions rebuild or reset their widgets from the
// circuit as it stands, so they have to run again after it changes. A tab carries its device's
// index as tab data, and the two tab lookups use that to get from a window or an index back to a
// tab. Requests from the device windows are passed to the session inside guarded().
void TForm_Benchora::load_catalogue() {
  catalogue_ = ::load_catalogue(user_file("devices.ini"));
  if (!catalogue_.problem.empty()) host().show_message(catalogue_.problem);
  fill_catalogue_tree();
}

// Walks the catalogue depth first. The lambda is held in a std::function so that it can call
// itself for the children of each node. Only the root is expanded, so deeper groups start closed.
void TForm_Benchora::fill_catalogue_tree() {
  if (!TreeView_available) return;
  TreeView_available->clear();
  auto* root = new QTreeWidgetItem(TreeView_available, QStringList(qs(catalogue_.root.name)));
  std::function<void(QTreeWidgetItem*, const Tcatalogue_node&)> add = [&](QTreeWidgetItem* item,
                                                                          const Tcatalogue_node& node) {
    for (const Tcatalogue_node& child : node.children)
      add(new QTreeWidgetItem(item, QStringList(qs(child.name))), child);
  };
  add(root, catalogue_.root);
  root->setExpanded(true);
}

bool TForm_Benchora::create_device(int32_t type) {
  const int32_t before = circuit().pic_count;
  const bool created = ::create_device(circuit(), type, kinds_);
  // A count that grew shows that the new device is a PIC; other kinds leave the PIC buttons as
  // they were.
  if (created && circuit().pic_count > before) update_pic_buttons();
  if (created) update_processor_buttons();
  return created;
}

void TForm_Benchora::insert_device(int32_t type) {
  const bool created = create_device(type);
  refresh_circuit();
  // Takes the new device from the last slot, device_count, so nothing between its creation and
  // this line may append or reorder devices.
  if (created) guarded([&] { place_new_device_window(*this, *circuit().devices[size_t(circuit().device_count)]); });
}

void TForm_Benchora::refresh_circuit() {
  guarded([&] { session_.refresh_circuit(); });
}

void TForm_Benchora::attach_device_windows() {
  Tcircuit& c = circuit();
  // Devices that already have a window are skipped, so this can be called again after devices were
  // added without making second windows.
  for (int32_t i = 1; i <= c.device_count; ++i)
    if (!c.devices[i]->window->exists()) make_device_form(*c.devices[i], *mdi_);
}

void TForm_Benchora::fill_execute_tree() {
  if (!TreeView_execute) return;
  TreeView_execute->clear();
  QTreeWidgetItem* roots[3];
  roots[speed_static] = new QTreeWidgetItem(TreeView_execute, QStringList("Static Devices"));
  roots[speed_fast] = new QTreeWidgetItem(TreeView_execute, QStringList("Fast Devices"));
  roots[speed_slow] = new QTreeWidgetItem(TreeView_execute, QStringList("Slow Devices"));
  const Tcircuit& c = circuit();
  for (int32_t i = 1; i <= c.device_count; ++i) {
    const Tdevice& d = *c.devices[i];
    // roots has just three entries, so a speed above speed_static is listed under Fast Devices
    // instead of indexing past the array.
    auto* item = new QTreeWidgetItem(roots[d.speed <= speed_static ? int(d.speed) : int(speed_fast)],
                                     QStringList(qs(d.name + " (" + std::to_string(d.index) + ")")));
    item->setData(0, Qt::UserRole, d.index);
  }
  TreeView_execute->expandAll();
}

void TForm_Benchora::fill_device_tabs() {
  // Removing and adding tabs changes the current one; blocked signals keep that from being taken
  // for the user's choice.
  const QSignalBlocker block(TabControl_files);
  while (TabControl_files->count() > 0) TabControl_files->removeTab(0);
  const Tcircuit& c = circuit();
  for (int32_t i = 1; i <= c.device_count; ++i) {
    const Tdevice& d = *c.devices[i];
    const int tab = TabControl_files->addTab(qs(d.name + " (" + std::to_string(d.index) + ")"));
    // A device without a window gets a tab with no data, which both lookups skip. Windows
    // therefore have to exist before the tabs are filled.
    if (d.window->exists()) TabControl_files->setTabData(tab, d.index);
  }
}

void TForm_Benchora::update_pic_buttons() {
  const int32_t n = circuit().pic_count;
  // With two PICs, sb_pic1 and sb_pic2 are enabled and the other three disabled. The buttons must
  // already be in buttons_, since [] would insert a null pointer for an unknown name.
  for (int k = 1; k <= 5; ++k) buttons_[QString("sb_pic%1").arg(k)]->setEnabled(n >= k);
  // A sole PIC is selected at once; with none or several the checked button stays as it was.
  if (n == 1) buttons_["sb_pic1"]->setChecked(true);
}

void TForm_Benchora::update_processor_buttons() {
  buttons_["sb_Corvix"]->setEnabled(circuit().pic_count > 0);
  buttons_["sb_BricxCC"]->setEnabled(circuit().rcx_count > 0);
}

void TForm_Benchora::device_window_activated(QWidget* window) {
  if (!window) return;
  for (int tab = 0; tab < TabControl_files->count(); ++tab) {
    const QVariant data = TabControl_files->tabData(tab);
    if (!data.isValid()) continue;
    QWidget* w = window_widget(circuit().device(data.toInt()));
    // The window given may be the device's widget itself, the frame around it or a child directly
    // inside it, so the parent is compared in both directions.
    if (w && (w == window || w->parentWidget() == window || window->parentWidget() == w)) {
      const QSignalBlocker block(TabControl_files);
      TabControl_files->setCurrentIndex(tab);
      return;
    }
  }
}

// An index without a tab that carries it leaves the current tab unchanged.
void TForm_Benchora::select_tab_of_device(int32_t index) {
  for (int tab = 0; tab < TabControl_files->count(); ++tab) {
    const QVariant data = TabControl_files->tabData(tab);
    if (data.isValid() && data.toInt() == index) {
      // Only the user's own tab change brings the device's window forward.
      const QSignalBlocker block(TabControl_files);
      TabControl_files->setCurrentIndex(tab);
      return;
    }
  }
}

void TForm_Benchora::connect_input(tio_pin& pin, int32_t d, int32_t p) {
  guarded([&] { session_.connect_input(pin, d, p); });
}

void TForm_Benchora::link_input_by_name(Tdevice& device, int32_t pin, int32_t m, const std::string& name) {
  guarded([&] { session_.link_input_by_name(device, pin, m, name); });
}

void TForm_Benchora::request_delete_device(int32_t index) {
  guarded([&] { session_.request_delete_device(index); });
}

int32_t TForm_Benchora::selected_pic() const {
  // Tests the checked state only, so a button that was disabled while checked still counts.
  for (int k = 1; k <= 5; ++k)
    if (buttons_.at(QString("sb_pic%1").arg(k))->isChecked()) return k;
  return 0;
}
