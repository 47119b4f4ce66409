#include "support/user_folders.h"
#include "circuit.h"
#include "host.h"
#include "main_window.h"
#include "pic14_form.h"
#include "pic_crystal.h"
#include "pic_text.h"
#include "pickers.h"
#include "shapemore.h"
#include "support/modal_answer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A main window (never shown) whose circuit gets its PIC windows as the
// program gives them.
class Pic_window : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    qputenv("BENCHORA_HOME", home.path().toLocal8Bit());
    QDir(home.path()).mkpath("examples");
    QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("examples/blink628.hex"));
    QFile::copy(EXAMPLES_DIR "/blink628.jss", home.filePath("blink.jss"));
    Tform_PIC14::reset_wait_ms = 0;
    closing_down = false;
    main = std::make_unique<TForm_Benchora>(QStringList());
  }
  void TearDown() override {
    TForm_output_list::on_show = nullptr;
    Tform_PIC14::on_file_dialog = nullptr;
    set_host(nullptr);
    circuit().free_devices();
    main.reset();
  }
  Tform_PIC14* form_of(int32_t index) {
    Tdevice* d = circuit().device(index);
    return d ? dynamic_cast<Tform_PIC14*>(d->window) : nullptr;
  }
  tPIC_14_coreform* pic(int32_t index) { return dynamic_cast<tPIC_14_coreform*>(circuit().device(index)); }
  void add(int32_t type) {
    ASSERT_TRUE(main->create_device(type));
    main->refresh_circuit();
  }
  template <class T>
  T* child(Tform_PIC14* f, const char* name) {
    return f->findChild<T*>(name);
  }

  QTemporaryDir home;
  std::unique_ptr<TForm_Benchora> main;
};

TEST_F(Pic_window, FollowsTheModelThroughARun) {
  main->open_file(home.filePath("blink.jss"));
  Tform_PIC14* f = form_of(1);
  ASSERT_NE(f, nullptr);
  tPIC_14_coreform& p = *pic(1);
  EXPECT_EQ(f->sub_window()->windowTitle(), "PIC16F628 [1]");
  ASSERT_EQ(f->findChildren<TShapemore*>().size(), 32u);
  // Never connected: maroon outer, green inner markers, "Not Connected".
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(f->marker_a(i)->brush_colour(), 128) << i;
    EXPECT_EQ(f->marker_b(i)->brush_colour(), 0x8000) << i;
    EXPECT_EQ(f->marker_a(i)->toolTip(), "Not Connected");
  }
  EXPECT_EQ(child<QLabel>(f, "Label_file")->text(), "blink628.hex");
  EXPECT_EQ(child<QLabel>(f, "Label_version")->text(), "V0.3c");
  EXPECT_EQ(child<QListWidget>(f, "ListBox_code")->count(), p.highest_loaded + 1);

  p.stop_at_cycle = 3000;
  child<QToolButton>(f, "sb_start")->click();
  EXPECT_FALSE(simulation_running);
  EXPECT_GE(p.cycle_count, 3000u);
  f->refresh_now();
  // The program made RB0 an output.
  EXPECT_EQ(p.marker_colours[8], 255);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(f->marker_a(i)->brush_colour(), p.marker_colours[size_t(i)]) << i;
  auto* regs = child<QListWidget>(f, "ListBox_registers");
  ASSERT_EQ(regs->count(), 128);
  for (int32_t a : {0x03, 0x06, 0x20, 0x21}) EXPECT_EQ(regs->item(a)->text().toStdString(), p.register_list_line(a));
  EXPECT_EQ(child<QLineEdit>(f, "edit_pc")->text().toStdString(), "$" + hex_digits(p.pc, 4));
  EXPECT_EQ(child<QLineEdit>(f, "Edit_accu")->text().toStdString(), "$" + hex_digits(p.W, 2));
  EXPECT_EQ(child<QListWidget>(f, "ListBox_code")->currentRow(), p.pc);
  EXPECT_EQ(child<QLineEdit>(f, "Edit_dummy")->text().toStdString(), p.focus_text);
  EXPECT_EQ(child<QListWidget>(f, "lb_eeprom")->count(), 16);
}

// A chip that has run SLEEP shows it until it wakes.
TEST_F(Pic_window, SleepShowsUntilTheChipWakes) {
  add(2);
  Tform_PIC14* f = form_of(1);
  ASSERT_NE(f, nullptr);
  tPIC_14_coreform& p = *pic(1);
  p.program[0] = 0x0063;  // sleep
  p.program[1] = 0x2801;  // goto 1
  p.predecode();
  auto* notice = child<QLabel>(f, "Static_sleep");
  ASSERT_NE(notice, nullptr);
  f->refresh_now();
  EXPECT_TRUE(notice->isHidden());
  p.stop_at_cycle = 100;
  child<QToolButton>(f, "sb_start")->click();
  ASSERT_TRUE(p.sleeping);
  f->refresh_now();
  EXPECT_FALSE(notice->isHidden());
  EXPECT_EQ(notice->text(), "SLEEP");
  p.reset();
  f->refresh_now();
  EXPECT_TRUE(notice->isHidden());
}

TEST_F(Pic_window, WatchRowsShowBitsAndNames) {
  add(2);
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  p.do_reset();
  auto* grid = child<QTableWidget>(f, "grid_registers");
  grid->item(0, 0)->setText("-portb");
  grid->item(1, 0)->setText("$85");
  EXPECT_EQ(p.watch_names[0], "-portb");
  p.port_image[1] = 5;
  p.regs[loc_TRISA] = 0x3C;
  p.window->changed();
  f->refresh_now();
  EXPECT_EQ(grid->item(0, 1)->text(), "0000  0101");
  EXPECT_EQ(grid->item(1, 1)->text(), "3C");
}

TEST_F(Pic_window, FirstSizeShowsTheCrystalAndTheProgramLine) {
  for (int32_t type : {2, 27}) {  // 16F628 and 16F877, each at the size the model gives a new chip
    circuit().free_devices();
    add(type);
    Tform_PIC14* f = form_of(1);
    f->refresh_now();
    QMdiSubWindow* sub = f->sub_window();
    // The window is as high as its layout needs: the "PIC" page with every
    // pin row, the crystal box and the program file line below them.
    EXPECT_GE(sub->height(), sub->minimumSizeHint().height()) << type;
    auto* page = child<QLabel>(f, "Label_file")->parentWidget();
    const int32_t n = pic(1)->pin_count, left = n <= 16 ? 8 : 16, rows = std::max(left, n - left);
    EXPECT_GE(page->minimumHeight(), 6 + rows * 16 + 2 * 18) << type;
    // Without a program the line says what a click on it does.
    EXPECT_EQ(child<QLabel>(f, "Label_file")->text(), Tform_PIC14::no_program_text);
  }
}

// As a newcomer meets it: a new PIC's window in the shown main window shows
// its crystal box and the line that says a click loads a program, and a
// click on that line opens the file dialog, whose choice the chip runs.
TEST_F(Pic_window, ANewPicShowsTheProgramLineAndAClickOnItLoadsTheChosenHexFile) {
  main->show();
  add(2);
  Tform_PIC14* f = form_of(1);
  f->refresh_now();
  auto* label = child<QLabel>(f, "Label_file");
  auto* xtal = child<QLineEdit>(f, "edit_xtal");
  ASSERT_TRUE(test_support::wait_until([&] { return label->isVisible(); }, 5000));
  for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(xtal)}) {
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // Wholly inside the visible part of the window, not cut off by its first size.
    EXPECT_EQ(w->visibleRegion().boundingRect().size(), w->size()) << w->objectName().toStdString();
  }
  EXPECT_EQ(label->text(), Tform_PIC14::no_program_text);

  test_support::Tinteractive_scope interactive;
  auto dialog = test_support::answer_file_dialog("OpenDialog1", home.filePath("examples/blink628.hex"));
  const QPointF at(4, label->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(label, &press);
  QCoreApplication::sendEvent(label, &release);
  ASSERT_TRUE(test_support::wait_until([&] { return dialog->answered; }, 5000));
  EXPECT_EQ(pic(1)->hex_file, home.filePath("examples/blink628.hex").toStdString());
  EXPECT_NE(pic(1)->program[0], 0x3FFF);
  f->refresh_now();
  EXPECT_EQ(label->text(), "blink628.hex");
}

TEST_F(Pic_window, HelpOpensThePicPage) {
  add(2);
  Trecording_host recorder;
  set_host(&recorder);
  QTemporaryDir docs;
  doc_directory = docs.path().toStdString() + "/";
  const std::string page = doc_directory + "Benchora_devices_PIC.htm";
  // A missing page is named to the user; a present one is opened.
  child<QPushButton>(form_of(1), "knop_help")->click();
  EXPECT_TRUE(recorder.urls.empty());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], "The help file \"" + page + "\" is missing.");
  QFile(QString::fromStdString(page)).open(QIODevice::WriteOnly);
  child<QPushButton>(form_of(1), "knop_help")->click();
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_EQ(recorder.urls[0], "file://" + page);
}

TEST_F(Pic_window, FortyPinChip) {
  add(27);
  Tform_PIC14* f = form_of(1);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(pic(1)->pin_count, 35);
  EXPECT_EQ(f->findChildren<TShapemore*>().size(), 70u);
  EXPECT_EQ(f->sub_window()->windowTitle(), "PIC16F877 [1]");
  // The main window is never shown: lay the page out by hand.
  auto* page = child<QWidget>(f, "TabSheet_PIC");
  page->resize(300, 400);
  QResizeEvent resized(QSize(300, 400), QSize());
  QCoreApplication::sendEvent(page, &resized);
  // Pins 0..15 on the left, 16..34 mirrored on the right, 16 pixels apart.
  EXPECT_LT(f->marker_a(15)->x(), f->marker_a(16)->x());
  EXPECT_EQ(f->marker_a(16)->y(), f->marker_a(0)->y());
  EXPECT_EQ(f->marker_a(34)->y() - f->marker_a(16)->y(), 18 * 16);
  EXPECT_EQ(f->marker_a(16)->Shape(), sttriangle_right);
  EXPECT_EQ(f->marker_b(16)->Shape(), sttriangle_left);
  EXPECT_EQ(f->marker_a(0)->Shape(), sttriangle_left);
  const std::string name16 = pic(1)->pins[16].name;
  const size_t dash = name16.find('-');
  if (dash != std::string::npos) {
    EXPECT_EQ(f->pin_label(16)->text().toStdString(), name16.substr(dash + 1) + "-" + name16.substr(0, dash));
  }
  EXPECT_EQ(f->marker_a(35), nullptr);
}

TEST_F(Pic_window, DeletingAnEarlierDeviceRenumbersTheCaption) {
  add(2);
  add(2);
  add(3);
  main->session().delete_device(1, false);
  QCoreApplication::processEvents();
  ASSERT_EQ(circuit().device_count, 2);
  Tform_PIC14* f = form_of(2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->sub_window()->windowTitle(), "PIC16F627 [2]");
  EXPECT_EQ(f->device(), pic(2));
}

TEST_F(Pic_window, ConnectionShowsInTheInnerMarker) {
  add(2);
  add(2);
  Tform_PIC14* f = form_of(1);
  main->connect_input(pic(1)->pins[8], 2, 10);
  f->refresh_now();
  EXPECT_EQ(f->marker_b(8)->brush_colour(), 65280);
  EXPECT_EQ(f->marker_b(8)->toolTip().toStdString(), "PIC16F628(2) - " + pic(2)->pins[10].name);
  main->connect_input(pic(1)->pins[8], -1, 0);
  f->refresh_now();
  EXPECT_EQ(f->marker_b(8)->brush_colour(), 0x8000);
  EXPECT_EQ(f->marker_a(8)->toolTip(), "NOT connected");
}


// RA4's open-drain driver at 1 lets go of the pin: its marker shows it as
// an input's, whose level is the net's; at 0 the chip drives it (red).
TEST_F(Pic_window, ReleasedOpenDrainPinShowsAsTheNet) {
  add(2);
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  p.write_register(1, 5, 0xEF);  // RA4 an output
  for (const auto [latch, colour] : {std::pair{0x00, 255}, std::pair{0x10, 128}, std::pair{0x00, 255}}) {
    p.write_register(0, 5, uint8_t(latch));
    // A few cycles of the erased program (ADDLW) drive the pin.
    p.stop_at_cycle = p.cycle_count + 4;
    child<QToolButton>(f, "sb_start")->click();
    f->refresh_now();
    EXPECT_EQ(f->marker_a(4)->brush_colour(), colour) << latch;
  }
}

// A left-button press on a marker, as the user gives it.
void click_marker(TShapemore* marker) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(marker, &press);
}

TEST_F(Pic_window, MarkerClickConnectsThroughTheSourcePicker) {
  add(2);
  add(2);
  Tform_PIC14* f = form_of(1);
  tio_pin& pin = pic(1)->pins[8];
  const std::string source = pic(2)->pins[10].name;
  std::string label;
  auto choose = [&](std::vector<std::string> path, const char* button) {
    TForm_output_list::on_show = [&label, path, button](TForm_output_list& list) {
      label = list.label()->text().toStdString();
      if (!path.empty()) {
        QTreeWidgetItem* item = list.find_item(path);
        ASSERT_NE(item, nullptr);
        list.tree()->setCurrentItem(item);
      }
      list.findChild<QPushButton*>(button)->click();
    };
  };
  choose({"ALL Outputs", "PIC16F628 (2)", source + " (11)"}, "knop_select");
  click_marker(f->marker_a(8));
  EXPECT_EQ(label, "");
  ASSERT_EQ(pin.connection, &pic(2)->pins[10]);
  f->refresh_now();
  EXPECT_EQ(f->marker_b(8)->brush_colour(), 65280);
  EXPECT_EQ(f->marker_a(8)->toolTip().toStdString(), "PIC16F628(2) - " + source);

  // The picker opens on the present source; Cancel changes nothing.
  choose({}, "knop_cancel");
  click_marker(f->marker_b(8));
  EXPECT_EQ(label, "PIC16F628 (2)  / " + source + " (11)");
  EXPECT_EQ(pin.connection, &pic(2)->pins[10]);

  // Cut disconnects.
  choose({}, "knop_cut");
  click_marker(f->marker_b(8));
  EXPECT_EQ(pin.connection, nullptr);
  f->refresh_now();
  EXPECT_EQ(f->marker_b(8)->brush_colour(), 0x8000);
  EXPECT_EQ(f->marker_b(8)->toolTip(), "NOT connected");
}

TEST_F(Pic_window, HexFileComesFromTheOpenDialog) {
  main->open_file(home.filePath("blink.jss"));
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  const QString first = QFileInfo(QString::fromStdString(p.hex_file)).absoluteFilePath();
  ASSERT_TRUE(QFile::copy(first, home.filePath("other.hex")));
  QString folder, filters, object;
  QStringList selected;
  auto answer = [&](QString file) {
    Tform_PIC14::on_file_dialog = [&, file](QFileDialog& d) {
      object = d.objectName();
      folder = d.directory().absolutePath();
      filters = d.nameFilters().join(";;");
      selected = d.selectedFiles();
      return file;
    };
  };
  auto* label = child<QLabel>(f, "Label_file");
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);

  // Cancel keeps the program.
  answer(QString());
  p.cycle_count = 77;
  QCoreApplication::sendEvent(label, &release);
  EXPECT_EQ(object, "OpenDialog1");
  EXPECT_EQ(folder, QFileInfo(first).absolutePath());
  EXPECT_EQ(filters, "Hex Files (*.hex);;All Files (*)");
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(QFileInfo(selected[0]).fileName(), "blink628.hex");
  EXPECT_EQ(QFileInfo(QString::fromStdString(p.hex_file)).absoluteFilePath(), first);
  EXPECT_EQ(p.cycle_count, 77u);

  // A chosen file becomes the program and the chip resets.
  answer(home.filePath("other.hex"));
  QCoreApplication::sendEvent(label, &release);
  EXPECT_EQ(p.hex_file, home.filePath("other.hex").toStdString());
  EXPECT_EQ(p.pc, 0);
  f->refresh_now();
  EXPECT_EQ(label->text(), "other.hex");
}

TEST_F(Pic_window, TraceSaveWritesTheLines) {
  main->open_file(home.filePath("blink.jss"));
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  struct Tkeep {
    int32_t old = posttrigger_count;
    ~Tkeep() { posttrigger_count = old; }
  } keep;
  posttrigger_count = 5;
  child<QCheckBox>(f, "cb_trace")->click();
  p.stop_at_cycle = 40;
  child<QToolButton>(f, "sb_start")->click();
  f->refresh_now();
  child<QTabWidget>(f, "PageControl1")->setCurrentIndex(5);
  auto* trace = child<QListWidget>(f, "lb_trace");
  ASSERT_EQ(trace->count(), 6);  // header + posttrigger_count lines
  EXPECT_TRUE(trace->item(0)->text().startsWith("PC\tInstruct\tOperand\t"));

  const QString file = home.filePath("trace.txt");
  QString object;
  Tform_PIC14::on_file_dialog = [&](QFileDialog& d) {
    object = d.objectName();
    return file;
  };
  child<QPushButton>(f, "knop_trace_save")->click();
  EXPECT_EQ(object, "SaveDialog1");
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(saved.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i], trace->item(i)->text()) << i;
  child<QPushButton>(f, "knop_trace_clipboard")->click();
  EXPECT_EQ(QApplication::clipboard()->text().split('\n'), lines);
}

TEST_F(Pic_window, SpaceOnTheFocusBoxStopsAndRestartsARun) {
  main->open_file(home.filePath("blink.jss"));
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  auto* box = child<QLineEdit>(f, "Edit_dummy");
  auto space = [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(box, &key);
  };
  auto* start = child<QToolButton>(f, "sb_start");
  auto* stop = child<QToolButton>(f, "sb_stop");
  // The run of sb_start ended at its stop cycle with sb_start still down:
  // Space sets sb_stop down and stops.
  p.stop_at_cycle = 2000;
  start->click();
  ASSERT_TRUE(start->isChecked());
  space();
  EXPECT_FALSE(simulation_running);
  EXPECT_TRUE(stop->isChecked());
  EXPECT_FALSE(start->isChecked());
  // Pressed again: it runs.
  const uint64_t before = p.cycle_count;
  p.stop_at_cycle = before + 500;
  space();
  EXPECT_TRUE(start->isChecked());
  EXPECT_GT(p.cycle_count, before);
  f->refresh_now();
  EXPECT_EQ(box->text().toStdString(), p.focus_text);
}


TEST_F(Pic_window, StackPageAndFocusBoxAfterARun) {
  add(2);
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  p.do_reset();
  // Two nested calls: the first call's return address in the top row.
  p.push(0x0012);
  p.push(0x0345);
  p.regs[loc_STATUS] = 0x18;  // TO and PD set, Z and C clear
  p.breakpoint_value = 5;
  p.stopped();
  f->refresh_now();
  auto* stack = child<QTableWidget>(f, "grid_stack");
  EXPECT_EQ(stack->item(0, 0)->text(), "1");
  EXPECT_EQ(stack->item(7, 0)->text(), "8");
  EXPECT_EQ(stack->item(0, 1)->text(), "0012");
  EXPECT_EQ(stack->item(1, 1)->text(), "0345");
  EXPECT_EQ(stack->item(2, 1)->text(), "");
  auto* status = child<QTableWidget>(f, "grid_status");
  QStringList bits;
  for (int c = 0; c < 8; ++c) bits << status->item(0, c)->text();
  EXPECT_EQ(bits.join('|'), "  0|  0|  0|  1|  x|  0|  x|  0");
  // The breakpoint value that stopped the run, then a run without a hit.
  auto* box = child<QLineEdit>(f, "Edit_dummy");
  EXPECT_EQ(box->text(), "5");
  EXPECT_EQ(p.breakpoint_value, -1);
  p.stopped();
  f->refresh_now();
  EXPECT_EQ(box->text(), "5.");
}

TEST_F(Pic_window, RegisterLineShowsItsNamesPerBank) {
  add(2);
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  p.do_reset();
  f->refresh_now();
  auto* list = child<QListWidget>(f, "ListBox_registers");
  auto* combo = child<QComboBox>(f, "Combo_registers");
  auto labels = [&] {
    QStringList l;
    for (const char* n : {"Label1", "Label2", "Label3", "Label4"}) l << child<QLabel>(f, n)->text();
    return l.join('|').toStdString();
  };
  auto name = [&](int32_t a, int32_t b) { return p.register_name(a, b); };
  // Choosing a name selects its line and names the banks; the combo box
  // then reads "Select by Name" again.
  const int portb = combo->findText("PORTB");
  ASSERT_GE(portb, 0);
  combo->setCurrentIndex(portb);
  emit combo->activated(portb);
  EXPECT_EQ(list->currentRow(), 6);
  EXPECT_EQ(labels(), name(6, 0) + "|" + name(6, 1) + "|" + name(6, 2) + "|" + name(6, 3));
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(combo->placeholderText(), "Select by Name");
  // A location shared by the banks.
  list->setCurrentRow(0x70);
  emit list->itemClicked(list->item(0x70));
  EXPECT_EQ(labels(), "----------- shared -------------|||");
  // Each name once, sorted.
  QStringList names;
  for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
  QStringList sorted = names;
  sorted.sort();
  sorted.removeDuplicates();
  EXPECT_EQ(names, sorted);
}

TEST_F(Pic_window, CrystalBoxSetsTheClockOnLeaving) {
  add(2);
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  auto* xtal = child<QLineEdit>(f, "edit_xtal");
  EXPECT_EQ(xtal->text(), "20000000");
  struct Tcase {
    const char* text;
    uint32_t frequency;
  };
  for (const Tcase& c : {Tcase{"8000000", 2000000}, Tcase{"abc", 5000000}, Tcase{"3", 1}, Tcase{"-40", 1},
                         Tcase{"4", 1}, Tcase{"99999999999", 5000000}}) {
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(xtal, &in);
    EXPECT_TRUE(xtal->styleSheet().contains("yellow")) << c.text;
    xtal->setText(c.text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(xtal, &out);
    EXPECT_EQ(xtal->styleSheet(), "") << c.text;
    EXPECT_EQ(p.instruction_frequency, c.frequency) << c.text;
    EXPECT_DOUBLE_EQ(p.clock_period, 1.0 / c.frequency) << c.text;
  }
}

// A crystal that cannot be used, typed into the box: a box says so, the chip
// runs as it always did with such a text, and the circuit keeps the text.
TEST_F(Pic_window, ACrystalTheChipCannotUseSaysSoAndIsKeptAsTyped) {
  test_support::Tinteractive_scope interactive;
  add(2);
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  auto* xtal = child<QLineEdit>(f, "edit_xtal");
  for (const char* text : {"0", "-5", "NaN", "inf", "abc", "1e30"}) {
    SCOPED_TRACE(text);
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(xtal, &in);
    xtal->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(xtal, &out);
    ASSERT_TRUE(test_support::wait_until([&] { return box->answered; }, 5000));
    const Tcrystal crystal = read_crystal(text);
    EXPECT_EQ(box->text.toStdString(), crystal_message(p.caption(), circuit_file, text, crystal));
    EXPECT_EQ(p.instruction_frequency, std::max<uint32_t>(1, crystal.hz / 4));
    std::vector<std::string> items;
    p.presets_to_file(items);
    EXPECT_EQ(items[5], text);
  }
}

TEST_F(Pic_window, WatchMenuFillsTheClickedRow) {
  add(2);
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  p.do_reset();
  f->refresh_now();
  // Every reset rebuilds the menu; the old sub-menus go.
  p.do_reset();
  f->refresh_now();
  const QList<QMenu*> menus = f->findChildren<QMenu*>("regs21");
  ASSERT_EQ(menus.size(), 1);
  QMenu* regs = menus[0];
  EXPECT_EQ(regs->title(), "Registers");
  QAction* trisb = nullptr;
  for (QAction* a : regs->actions())
    if (a->text() == "trisb") trisb = a;
  ASSERT_NE(trisb, nullptr);
  auto* grid = child<QTableWidget>(f, "grid_registers");
  emit grid->cellPressed(2, 0);
  p.regs[loc_TRISB] = 0xA5;
  trisb->trigger();
  EXPECT_EQ(grid->item(2, 0)->text(), "trisb");
  EXPECT_EQ(p.watch_names[2], "trisb");
  EXPECT_EQ(grid->item(2, 1)->text(), "A5");
  EXPECT_EQ(grid->item(0, 0)->text(), "");
}

TEST_F(Pic_window, ProgramVariablesInTheMenuAndTheWatches) {
  QFile asm_file(home.filePath("examples/blink628.asm"));
  ASSERT_TRUE(asm_file.open(QIODevice::WriteOnly));
  asm_file.write("; listing\nprog_data \n 20 counter\n 2A flags\n\n");
  asm_file.close();
  main->open_file(home.filePath("blink.jss"));
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  f->refresh_now();
  auto* vars = f->findChild<QMenu*>("jvars");
  ASSERT_NE(vars, nullptr);
  EXPECT_EQ(vars->title(), "PROG vars");
  QStringList names;
  for (QAction* a : vars->actions()) names << a->text();
  EXPECT_EQ(names, QStringList({"counter", "flags"}));
  auto* grid = child<QTableWidget>(f, "grid_registers");
  grid->item(3, 0)->setText("FLAGS");
  p.regs[0x2A] = 0x3E;
  p.window->changed();
  f->refresh_now();
  EXPECT_EQ(grid->item(3, 1)->text(), "3E");
  // A name found nowhere shows no value.
  grid->item(4, 0)->setText("nothing");
  f->refresh_now();
  EXPECT_EQ(grid->item(4, 1)->text(), "");
}

TEST_F(Pic_window, ResetButtonOffersTheChangedProgramFirst) {
  main->open_file(home.filePath("blink.jss"));
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  QStringList asked;
  QString answer;
  Tform_PIC14::on_file_dialog = [&](QFileDialog& d) {
    asked << d.objectName() + " " + QFileInfo(d.selectedFiles().value(0)).fileName();
    return answer;
  };
  auto* rst = child<QPushButton>(f, "knop_reset");
  // Nothing written by the program: no question.
  rst->click();
  EXPECT_TRUE(asked.isEmpty());
  // Written, offer cancelled: nothing saved, the chip still resets.
  p.program_changed = true;
  p.pc = 5;
  rst->click();
  EXPECT_EQ(asked, QStringList({"SaveDialog1 blink628.hex"}));
  EXPECT_EQ(p.pc, 0);
  EXPECT_FALSE(QFile::exists(home.filePath("saved.hex")));
  // Written and saved under a new name.
  p.program_changed = true;
  answer = home.filePath("saved.hex");
  rst->click();
  QFile saved(answer);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), p.hex_text());
}

// RST and a chosen file leave a line in the link log naming the file the
// chip read; a file that could not be read leaves none.
TEST_F(Pic_window, ResetAndAChosenFileNameTheFileReadInTheLinkLog) {
  main->open_file(home.filePath("blink.jss"));
  Tform_PIC14* f = form_of(1);
  tPIC_14_coreform& p = *pic(1);
  auto* log = main->findChild<QPlainTextEdit*>("Memo1");
  ASSERT_TRUE(log);
  const auto last_line = [&] { return log->toPlainText().split('\n').last(); };
  const auto read_line = [&](const QString& file) {
    return QRegularExpression("^\\d\\d:\\d\\d:\\d\\d " +
                              QRegularExpression::escape(QString::fromStdString(p.caption())) + ": read " +
                              QRegularExpression::escape(file) + "$");
  };
  child<QPushButton>(f, "knop_reset")->click();
  EXPECT_TRUE(read_line(QString::fromStdString(p.hex_file)).match(last_line()).hasMatch()) << last_line().toStdString();

  const QString other = home.filePath("other.hex");
  ASSERT_TRUE(QFile::copy(home.filePath("examples/blink628.hex"), other));
  Tform_PIC14::on_file_dialog = [&](QFileDialog&) { return other; };
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(child<QLabel>(f, "Label_file"), &release);
  EXPECT_TRUE(read_line(other).match(last_line()).hasMatch()) << last_line().toStdString();

  ASSERT_TRUE(QFile::remove(other));
  const QString before = log->toPlainText();
  child<QPushButton>(f, "knop_reset")->click();
  EXPECT_EQ(log->toPlainText(), before);
}

// The hex file dialog of a PIC without a program starts in the circuit's
// folder, and in the program folder while the circuit has no file.
TEST_F(Pic_window, TheHexDialogOfANewPicStartsInTheCircuitsFolder) {
  QString folder;
  Tform_PIC14::on_file_dialog = [&](QFileDialog& d) {
    folder = d.directory().absolutePath();
    return QString();
  };
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  ASSERT_TRUE(QDir(home.path()).mkpath("circuits"));
  const struct {
    QString circuit, folder;
  } cases[] = {{home.filePath("circuits/new.jss"), home.filePath("circuits")}, {QString(), home.path()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.circuit.toStdString());
    main = std::make_unique<TForm_Benchora>(QStringList());
    if (!c.circuit.isEmpty()) main->open_file(c.circuit);
    add(2);
    folder.clear();
    QCoreApplication::sendEvent(child<QLabel>(form_of(1), "Label_file"), &release);
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(c.folder).canonicalFilePath());
    circuit().free_devices();
  }
}
}  // namespace

int main(int argc, char** argv) {
  test_support::Tuser_folders user_folders;
  // Test discovery runs without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("BENCHORA_NONINTERACTIVE", "1");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
