// Tform_PIC14's refresh from its device: on the GUI timer the markers, the
// focus box and the trace; once the chip stopped the lists and grids; after
// a reset the listing, the names and the watch menu anew.
#include "pic14_form.h"

#include "base/paths.h"
#include "pic14_form_internal.h"
#include "pic_text.h"
#include "shapemore.h"
#include "sim_values.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>

#include <set>
#include <string>
#include <utility>

using pic14_form::colour_connected;
using pic14_form::colour_not_connected;
using pic14_form::qs;

namespace {

// Brings a list to the given lines with as little disturbance as possible, as the refresh methods
// call it again and again.
void set_list(QListWidget* list, const QStringList& lines) {
  // Same number of lines: the texts change in place, so the selection and
  // the scroll position stay.
  if (list->count() == lines.size()) {
    for (int i = 0; i < lines.size(); ++i)
      if (list->item(i)->text() != lines[i]) list->item(i)->setText(lines[i]);
    return;
  }
  // The number of lines changed, so the list is filled anew and the old row selected again if it
  // still exists. Row 7 survives a change from 10 to 9 lines, but not one to 6.
  const int row = list->currentRow();
  list->clear();
  list->addItems(lines);
  if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

}  // namespace

void Tform_PIC14::refresh_now() { on_gui_timer(); }

// The parts that follow a running chip come first, then those that wait for it to stop. Each part
// compares a flag or a remembered value before it touches a widget, so an idle tick costs little.
void Tform_PIC14::on_gui_timer() {
  if (!device_) return;
  if (markers_dirty_ || dirty_) show_markers();
  if (shown_focus_ != device_->focus_text) {
    shown_focus_ = device_->focus_text;
    Edit_dummy->setText(qs(shown_focus_));
  }
  // The index is the position of the trace tab, so it depends on the order in which the pages are
  // added to PageControl1.
  if (device_->trace_enabled && PageControl1->currentIndex() == 5) refresh_trace();
  // Equal values mean the banner is in the wrong state: hidden while sleeping, or shown while
  // awake. isHidden is used because isVisible would also be false whenever another tab is in
  // front.
  if (Static_sleep->isHidden() == device_->sleeping) Static_sleep->setVisible(device_->sleeping);
  // The lists show a stopped chip; during a run only markers and trace move.
  if (simulation_running) return;
  // Must come before the test of dirty_: rebuild_lists sets that flag, so the emptied lists are
  // filled in the same tick.
  if (rebuild_) rebuild_lists();
  if (dirty_) refresh_after_run();
}

void Tform_PIC14::show_markers() {
  markers_dirty_ = false;
  for (int32_t i = 0; i < device_->pin_count && size_t(i) < markers_a_.size(); ++i) {
    TShapemore* a = markers_a_[size_t(i)];
    TShapemore* b = markers_b_[size_t(i)];
    const int32_t colour = device_->marker_colours[size_t(i)];
    // Setting a colour only on a difference spares repainting markers that have not changed.
    if (a->brush_colour() != colour) {
      a->set_brush_colour(colour);
      a->set_pen_colour(colour);
    }
    // Null when nothing is connected. Otherwise the hint names the owner, its index and the pin,
    // in the form "name(3) - pin".
    const tio_pin* source = device_->pins[size_t(i)].connection;
    QString hint;
    if (source) {
      was_connected_[size_t(i)] = true;
      hint = qs(source->owner->name + "(" + std::to_string(source->owner->index) + ") - " + source->name);
    } else {
      // The capitals mark a pin that had a connection earlier, or a device with renumbered_ set; a
      // pin that never had one keeps the quieter text.
      hint = was_connected_[size_t(i)] || renumbered_ ? "NOT connected" : "Not Connected";
    }
    const int32_t b_colour = source ? colour_connected : colour_not_connected;
    if (b->brush_colour() != b_colour) b->set_brush_colour(b_colour);
    if (a->toolTip() != hint) a->setToolTip(hint);
    if (b->toolTip() != hint) b->setToolTip(hint);
  }
}

void Tform_PIC14::rebuild_lists() {
  rebuild_ = false;
  tPIC_14_coreform& d = *device_;
  Label_version->setText(qs(d.version_text + "c"));
  show_program_file();
  // Text the user is still typing is not overwritten.
  if (!edit_xtal->hasFocus()) edit_xtal->setText(qs(d.crystal_text));
  QStringList code;
  // One row per address from 0 up to and including highest_loaded. show_code_location and
  // Print1Click use the row number as the address, so no row may be left out or added.
  for (int32_t a = 0; a <= d.highest_loaded && a < d.program_size; ++a) code << qs(d.disassemble_at(a));
  ListBox_code->clear();
  ListBox_code->addItems(code);
  // Register names, each once, sorted, each with its address.
  std::set<std::pair<std::string, int32_t>> names;
  // Blocks a name that was already found, in another bank or at a higher address, so the lowest
  // address wins. The set of pairs then does the sorting.
  std::set<std::string> seen;
  for (int32_t a = 0; a < 128; ++a)
    for (int32_t b = 0; b < 4; ++b) {
      std::string n;
      d.signal_name(b, a, n);
      if (!n.empty() && seen.insert(n).second) names.emplace(n, a);
    }
  Combo_registers->clear();
  // The address travels as the item's data, because sorting by name separates the row number from
  // the address. Combo_registersChange reads it back.
  for (const auto& [n, a] : names) Combo_registers->addItem(qs(n), a);
  Combo_registers->setCurrentIndex(-1);
  rebuild_watch_menu();
  lb_eeprom->clear();
  // The EEPROM list is empty now and the listing has no current row; this makes refresh_after_run
  // fill in both.
  dirty_ = true;
}

void Tform_PIC14::rebuild_watch_menu() {
  // clear() drops the sub-menus' entries but not the sub-menus themselves.
  for (QMenu* old : Popup_registers->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete old;
  Popup_registers->clear();
  QMenu* regs = Popup_registers->addMenu("Registers");
  regs->setObjectName("regs21");
  for (const auto& [n, loc] : device_->register_names) {
    QAction* item = regs->addAction(qs(n));
    connect(item, &QAction::triggered, this, [this, item] { registers1Click(item->text()); });
  }
  if (!device_->program_variables.empty()) {
    QMenu* vars = Popup_registers->addMenu("PROG vars");
    vars->setObjectName("jvars");
    for (const auto& [n, loc] : device_->program_variables) {
      QAction* item = vars->addAction(qs(n));
      connect(item, &QAction::triggered, this, [this, item] { registers1Click(item->text()); });
    }
  }
}

void Tform_PIC14::refresh_after_run() {
  dirty_ = false;
  apply_geometry();
  refresh_registers();
  refresh_eeprom();
  refresh_stack();
  refresh_watches();
  // Needs the listing to be up to date, which on_gui_timer ensures by rebuilding before it calls
  // this method.
  show_code_location(device_->pc);
  if (device_->trace_enabled) refresh_trace();
}

void Tform_PIC14::refresh_registers() {
  QStringList lines;
  // Row number and register address are the same, which ListBox_registersClick and
  // Combo_registersChange rely on.
  for (int32_t a = 0; a < 128; ++a) lines << qs(device_->register_list_line(a));
  set_list(ListBox_registers, lines);
}

void Tform_PIC14::refresh_eeprom() {
  QStringList lines;
  // Eight bytes per line: 256 bytes give 32 lines, and a chip without EEPROM gives an empty list.
  for (int32_t i = 0; i < device_->eeprom_size / 8; ++i) lines << qs(device_->eeprom_list_line(i));
  set_list(lb_eeprom, lines);
}

void Tform_PIC14::refresh_stack() {
  tPIC_14_coreform& d = *device_;
  for (int r = 0; r < 8; ++r) {
    // Stack levels count from 1 and rows from 0. On a chip with two levels, rows 0 and 1 show
    // levels 1 and 2 and the other six stay blank.
    const QString text = r < d.stack_depth ? qs(hex_digits(d.stack_level(r + 1), 4)) : QString();
    // A table cell has no item until one is set, so the first refresh creates it.
    if (!grid_stack->item(r, 1)) grid_stack->setItem(r, 1, new QTableWidgetItem);
    grid_stack->item(r, 1)->setText(text);
  }
  edit_pc->setText(qs("$" + hex_digits(d.pc, 4)));
  Edit_accu->setText(qs("$" + hex_digits(d.W, 2)));
  const uint8_t status = d.peek_register(0, 3);
  // Peeking can leave these two flags set. They are cleared so that this read does not colour what
  // a later reader of the flags sees.
  d.not_available = d.shared = false;
  // Cells run from bit 7 down to bit 0, in the order of the headings. The top four come from the
  // register, so 0x20 puts a 1 in the third cell; Z and C come from the device's own fields, and
  // two cells show a fixed x.
  const char* cells[8] = {status & 0x80 ? "  1" : "  0",
                          status & 0x40 ? "  1" : "  0",
                          status & 0x20 ? "  1" : "  0",
                          status & 0x10 ? "  1" : "  0",
                          "  x",
                          d.Z ? "  1" : "  0",
                          "  x",
                          d.C ? "  1" : "  0"};
  for (int c = 0; c < 8; ++c) {
    if (!grid_status->item(0, c)) grid_status->setItem(0, c, new QTableWidgetItem);
    grid_status->item(0, c)->setText(cells[c]);
  }
}

void Tform_PIC14::refresh_watches() {
  for (int r = 0; r < 8; ++r) {
    // The items of both columns were made in create_stack_page, so item() is not null here.
    const QString value = qs(device_->watch_value(r));
    if (grid_registers->item(r, 1)->text() != value) grid_registers->item(r, 1)->setText(value);
  }
  device_->not_available = device_->shared = false;
}

void Tform_PIC14::refresh_trace() {
  // The ring changes with every fetch; the cycle count tells whether it did.
  const uint64_t mark = device_->cycle_count ^ (uint64_t(device_->trace_size) << 48) ^ device_->trace_start;
  if (mark == trace_shown_ && lb_trace->count() > 0) return;
  trace_shown_ = mark;
  QStringList lines;
  for (const std::string& l : device_->trace_lines()) lines << qs(l);
  set_list(lb_trace, lines);
  // Selecting the last row also scrolls to it, which keeps the end of the trace in view.
  if (lb_trace->count() > 0) lb_trace->setCurrentRow(lb_trace->count() - 1);
}

void Tform_PIC14::show_program_file() {
  const std::string& file = device_->hex_file;
  // The line is the one way to load a program: an empty one says so.
  Label_file->setText(file.empty() ? QString(no_program_text) : qs(base::file_name_of(file)));
  Label_file->setToolTip(file.empty() ? QString("Choose the program (a .hex file)")
                                      : qs(file) + "\nClick to load another .hex file");
}
