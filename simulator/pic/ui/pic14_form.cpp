#include "pic14_form.h"

#include "base/colour.h"
#include "base/ini.h"
#include "base/paths.h"
#include "circuit.h"
#include "device_forms.h"
#include "guarded.h"
#include "host.h"
#include "main_window.h"
#include "nested_wait.h"
#include "pic_text.h"
#include "pin_levels.h"
#include "printer.h"
#include "shapemore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextOption>
#include <QTableWidget>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

int Tform_PIC14::reset_wait_ms = 500;
std::function<QString(QFileDialog&)> Tform_PIC14::on_file_dialog;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool noninteractive() { return qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE"); }

// Marker template: the a marker outside, the b marker inside, then the label.
constexpr int template_top = 6, a_left = 2, b_left = 13, label_left = 25, row_pitch = 16, marker_size = 10;
constexpr int label_width = 62;

constexpr int colour_not_connected = 0x8000, colour_connected = 65280;

// "RB1-Rx" shows as "Rx-RB1" in the right column.
QString mirrored_name(const std::string& name) {
  const size_t dash = name.find('-');
  if (dash == std::string::npos) return qs(name);
  return qs(name.substr(dash + 1) + "-" + name.substr(0, dash));
}

// Pins of the left column: 0..7 of the 18-pin chips, 0..15 of the others.
int32_t left_column(const tPIC_14_coreform& d) { return d.pin_count <= 16 ? 8 : 16; }

void set_list(QListWidget* list, const QStringList& lines) {
  // Same number of lines: the texts change in place, so the selection and
  // the scroll position stay.
  if (list->count() == lines.size()) {
    for (int i = 0; i < lines.size(); ++i)
      if (list->item(i)->text() != lines[i]) list->item(i)->setText(lines[i]);
    return;
  }
  const int row = list->currentRow();
  list->clear();
  list->addItems(lines);
  if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

// The lists line their columns up at tab stops; the stop is given in
// dialog units, a quarter of the font's average character width.
class Ttab_delegate : public QStyledItemDelegate {
public:
  Ttab_delegate(int units, QObject* parent) : QStyledItemDelegate(parent), units_(units) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabStopDistance(tab_stop(opt.fontMetrics));
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(opt.rect.adjusted(2, 0, -2, 0)), text, layout);
    painter->restore();
  }
  qreal tab_stop(const QFontMetrics& metrics) const { return std::max(1.0, metrics.averageCharWidth() * units_ / 4.0); }

private:
  int units_;
};

void set_tab_width(QListWidget* list, int units) { list->setItemDelegate(new Ttab_delegate(units, list)); }

class Tfocus_box : public QLineEdit {
public:
  using QLineEdit::QLineEdit;
  std::function<void(int)> on_key;

protected:
  // Every key is swallowed; Space works the run buttons.
  void keyPressEvent(QKeyEvent* e) override {
    if (on_key) on_key(e->key());
    e->accept();
  }
};

}  // namespace

Tform_PIC14::Tform_PIC14(tPIC_14_coreform& device, QMdiArea& area)
    : QWidget(nullptr), device_(&device), main_(qobject_cast<TForm_Benchora*>(area.window())), area_(&area) {
  setObjectName("form_PIC14");
  QFont f("Arial");
  f.setPixelSize(11);
  setFont(f);
  FormCreate();

  sub_ = area.addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  sub_->setObjectName("form_PIC14_window");
  sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  sub_->setWindowTitle(qs(device.caption()));
  sub_->installEventFilter(this);
  apply_geometry();
  sub_->show();
  connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w && w == sub_ && !closing_down && main_) main_->device_window_activated(this);
  });

  device.window = this;
  device.pic_window = this;
  for (int32_t i = 0; i < device.pin_count; ++i) marker_colour(i, device.marker_colours[size_t(i)]);
  gui_timer_ = new QTimer(this);
  gui_timer_->setObjectName("gui_timer");
  gui_timer_->setInterval(100);
  connect(gui_timer_, &QTimer::timeout, this, [this] { guarded([&] { on_gui_timer(); }); });
  gui_timer_->start();
  refresh_now();
}

Tform_PIC14::~Tform_PIC14() {
  if (device_) {
    device_->window = &no_window;
    device_->pic_window = &no_pic_window;
  }
}

void Tform_PIC14::guarded(const std::function<void()>& work) { run_guarded(work); }

void Tform_PIC14::FormCreate() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setUsesScrollButtons(true);
  layout->addWidget(PageControl1, 1);

  // "PIC": markers, crystal, file, RST and help.
  page_pic_ = new QWidget;
  page_pic_->setObjectName("TabSheet_PIC");
  PageControl1->addTab(page_pic_, "PIC");
  Static_reset = new QLabel("Reading File Reset PIC", page_pic_);
  Static_reset->setObjectName("Static_reset");
  Static_reset->setAutoFillBackground(true);
  Static_reset->setStyleSheet("background-color: aqua; color: black;");
  Static_reset->setAlignment(Qt::AlignCenter);
  Static_reset->hide();
  Static_sleep = new QLabel("SLEEP", page_pic_);
  Static_sleep->setObjectName("Static_sleep");
  Static_sleep->setAutoFillBackground(true);
  Static_sleep->setStyleSheet("background-color: navy; color: white;");
  Static_sleep->setAlignment(Qt::AlignCenter);
  Static_sleep->hide();
  edit_xtal = new QLineEdit(qs(device_->crystal_text), page_pic_);
  edit_xtal->setObjectName("edit_xtal");
  edit_xtal->setToolTip("Crystal frequency in Hz");
  edit_xtal->installEventFilter(this);
  connect(edit_xtal, &QLineEdit::returnPressed, this, [this] { focus_box(); });
  Label_file = new QLabel(page_pic_);
  Label_file->setObjectName("Label_file");
  Label_file->setCursor(Qt::PointingHandCursor);
  Label_file->installEventFilter(this);
  knop_help = new QPushButton("?", page_pic_);
  knop_help->setObjectName("knop_help");
  connect(knop_help, &QPushButton::clicked, this, &Tform_PIC14::knop_helpClick);
  knop_reset = new QPushButton("RST", page_pic_);
  knop_reset->setObjectName("knop_reset");
  connect(knop_reset, &QPushButton::clicked, this, &Tform_PIC14::knop_resetClick);
  create_markers();
  page_pic_->installEventFilter(this);
  {
    const int32_t left = left_column(*device_);
    const int rows = std::max(left, device_->pin_count - left);
    page_pic_->setMinimumSize(150, template_top + rows * row_pitch + 42);
  }

  // "Code": the listing.
  auto* code = new QWidget;
  PageControl1->addTab(code, "Code");
  auto* code_layout = new QVBoxLayout(code);
  code_layout->setContentsMargins(0, 0, 0, 0);
  ListBox_code = new QListWidget(code);
  ListBox_code->setObjectName("ListBox_code");
  set_tab_width(ListBox_code, 40);
  ListBox_code->setContextMenuPolicy(Qt::CustomContextMenu);
  code_layout->addWidget(ListBox_code);
  Popup_code = new QMenu(this);
  Popup_code->setObjectName("Popup_code");
  QAction* print = Popup_code->addAction("Print");
  print->setObjectName("Print1");
  connect(print, &QAction::triggered, this, &Tform_PIC14::Print1Click);
  connect(ListBox_code, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Popup_code->popup(ListBox_code->mapToGlobal(p)); });
  connect(ListBox_code, &QListWidget::itemClicked, this, [this] { focus_box(); });

  // "Regs": the register file and the names of the selected address.
  auto* regs = new QWidget;
  PageControl1->addTab(regs, "Regs");
  auto* regs_layout = new QVBoxLayout(regs);
  regs_layout->setContentsMargins(0, 0, 0, 0);
  regs_layout->setSpacing(1);
  ListBox_registers = new QListWidget(regs);
  ListBox_registers->setObjectName("ListBox_registers");
  set_tab_width(ListBox_registers, 27);
  regs_layout->addWidget(ListBox_registers, 1);
  connect(ListBox_registers, &QListWidget::itemClicked, this, [this] { guarded([&] { ListBox_registersClick(); }); });
  auto* names = new QHBoxLayout;
  for (int b = 0; b < 4; ++b) {
    bank_labels_[b] = new QLabel(regs);
    bank_labels_[b]->setObjectName(QString("Label%1").arg(b + 1));
    names->addWidget(bank_labels_[b]);
  }
  regs_layout->addLayout(names);
  Combo_registers = new QComboBox(regs);
  Combo_registers->setObjectName("Combo_registers");
  Combo_registers->setPlaceholderText("Select by Name");
  regs_layout->addWidget(Combo_registers);
  connect(Combo_registers, &QComboBox::activated, this, [this](int i) { guarded([&] { Combo_registersChange(i); }); });

  // "EE": two header lines and the contents.
  auto* ee = new QWidget;
  PageControl1->addTab(ee, "EE");
  auto* ee_layout = new QVBoxLayout(ee);
  ee_layout->setContentsMargins(0, 0, 0, 0);
  ee_layout->setSpacing(0);
  ListBox2 = new QListWidget(ee);
  ListBox2->setObjectName("ListBox2");
  set_tab_width(ListBox2, 15);
  ListBox2->addItems({"\t0\t1\t2\t3\t4\t5\t6\t7", "\t8\t9\tA\tB\tC\tD\tE\tF"});
  ListBox2->setFixedHeight(ListBox2->sizeHintForRow(0) * 2 + 6);
  ListBox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ee_layout->addWidget(ListBox2);
  lb_eeprom = new QListWidget(ee);
  lb_eeprom->setObjectName("lb_eeprom");
  set_tab_width(lb_eeprom, 15);
  ee_layout->addWidget(lb_eeprom, 1);
  connect(lb_eeprom, &QListWidget::itemClicked, this, [this] { focus_box(); });

  // "Stack": levels, PC, W, STATUS bits and the watch grid.
  auto* stack = new QWidget;
  PageControl1->addTab(stack, "Stack");
  auto* stack_layout = new QVBoxLayout(stack);
  stack_layout->setContentsMargins(0, 0, 0, 0);
  stack_layout->setSpacing(1);
  auto* pc_row = new QHBoxLayout;
  edit_pc = new QLineEdit(stack);
  edit_pc->setObjectName("edit_pc");
  edit_pc->setReadOnly(true);
  Edit_accu = new QLineEdit(stack);
  Edit_accu->setObjectName("Edit_accu");
  Edit_accu->setReadOnly(true);
  pc_row->addWidget(edit_pc);
  pc_row->addWidget(Edit_accu);
  stack_layout->addLayout(pc_row);
  Edit_code_at_PC = new QLineEdit(stack);
  Edit_code_at_PC->setObjectName("Edit_code_at_PC");
  Edit_code_at_PC->setReadOnly(true);
  stack_layout->addWidget(Edit_code_at_PC);
  grid_status = new QTableWidget(1, 8, stack);
  grid_status->setObjectName("grid_status");
  grid_status->setHorizontalHeaderLabels({" IRP", "RP1", "RP0", "-TO", "-PD", "  Z", " DC", "  C"});
  grid_status->verticalHeader()->hide();
  grid_status->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_status->horizontalHeader()->setMinimumSectionSize(8);
  grid_status->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_status->setFixedHeight(grid_status->horizontalHeader()->sizeHint().height() + grid_status->rowHeight(0) + 4);
  stack_layout->addWidget(grid_status);
  auto* grids = new QHBoxLayout;
  grid_stack = new QTableWidget(8, 2, stack);
  grid_stack->setObjectName("grid_stack");
  grid_stack->horizontalHeader()->hide();
  grid_stack->verticalHeader()->hide();
  grid_stack->horizontalHeader()->setStretchLastSection(true);
  grid_stack->setColumnWidth(0, 16);
  grid_stack->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_stack->setMaximumWidth(64);
  for (int r = 0; r < 8; ++r) grid_stack->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
  grid_registers = new QTableWidget(8, 2, stack);
  grid_registers->setObjectName("grid_registers");
  grid_registers->setHorizontalHeaderLabels({"Name", "Value"});
  grid_registers->verticalHeader()->hide();
  grid_registers->horizontalHeader()->setStretchLastSection(true);
  grid_registers->setColumnWidth(0, device_->watch_name_width);
  grid_registers->setContextMenuPolicy(Qt::CustomContextMenu);
  for (int r = 0; r < 8; ++r) {
    grid_registers->setItem(r, 0, new QTableWidgetItem(qs(device_->watch_names[size_t(r)])));
    auto* value = new QTableWidgetItem;
    value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    grid_registers->setItem(r, 1, value);
  }
  grids->addWidget(grid_stack);
  grids->addWidget(grid_registers, 1);
  stack_layout->addLayout(grids, 1);
  Popup_registers = new QMenu(this);
  Popup_registers->setObjectName("Popup_registers");
  connect(grid_registers, &QTableWidget::cellPressed, this, [this](int row, int) { watch_row_ = row; });
  connect(grid_registers, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const int row = grid_registers->rowAt(p.y());
    if (row >= 0) watch_row_ = row;
    Popup_registers->popup(grid_registers->viewport()->mapToGlobal(p));
  });
  connect(grid_registers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!device_ || item->column() != 0) return;
    device_->watch_names[size_t(item->row())] = item->text().toStdString();
  });
  connect(grid_registers->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (device_ && section == 0) device_->watch_name_width = size;
  });

  // "Trace".
  auto* trace = new QWidget;
  PageControl1->addTab(trace, "Trace");
  auto* trace_layout = new QVBoxLayout(trace);
  trace_layout->setContentsMargins(0, 0, 0, 0);
  auto* trace_row = new QHBoxLayout;
  cb_trace = new QCheckBox("Trace", trace);
  cb_trace->setObjectName("cb_trace");
  connect(cb_trace, &QCheckBox::clicked, this, [this] { guarded([&] { cb_traceClick(); }); });
  knop_trace_clipboard = new QPushButton("Clipboard", trace);
  knop_trace_clipboard->setObjectName("knop_trace_clipboard");
  connect(knop_trace_clipboard, &QPushButton::clicked, this, &Tform_PIC14::knop_trace_clipboardClick);
  knop_trace_save = new QPushButton("Save", trace);
  knop_trace_save->setObjectName("knop_trace_save");
  connect(knop_trace_save, &QPushButton::clicked, this, &Tform_PIC14::knop_trace_saveClick);
  trace_row->addWidget(cb_trace);
  trace_row->addWidget(knop_trace_clipboard);
  trace_row->addWidget(knop_trace_save);
  trace_layout->addLayout(trace_row);
  lb_trace = new QListWidget(trace);
  lb_trace->setObjectName("lb_trace");
  set_tab_width(lb_trace, 35);
  trace_layout->addWidget(lb_trace, 1);
  Memo_trace = new QPlainTextEdit(trace);
  Memo_trace->setObjectName("Memo_trace");
  Memo_trace->hide();
  connect(PageControl1, &QTabWidget::currentChanged, this, &Tform_PIC14::PageControl1Change);

  // The run buttons, the version and the focus box.
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* panel = new QGridLayout(Panel1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setSpacing(1);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  struct Tbutton {
    QToolButton** field;
    const char* name;
    const char* glyph;
    const char* hint;
    void (Tform_PIC14::*slot)();
  };
  const Tbutton buttons[] = {
      {&sb_start, "sb_start", "\u25B6", "Compile + Program + Run", &Tform_PIC14::sb_startClick},
      {&sb_single_step_self, "sb_single_step_self", "1", "Single Step", &Tform_PIC14::sb_single_step_selfClick},
      {&sb_loop_self, "sb_loop_self", "\u21BB1", "Loop", &Tform_PIC14::sb_loop_selfClick},
      {&sb_single_step, "sb_single_step", "\u25B6|", "Run", &Tform_PIC14::sb_single_stepClick},
      {&sb_loop, "sb_loop", "\u21BB", "Loop", &Tform_PIC14::sb_loopClick},
      {&sb_stop, "sb_stop", "\u25A0", "Run", &Tform_PIC14::sb_stopClick},
  };
  int column = 0;
  for (const Tbutton& b : buttons) {
    auto* button = new QToolButton(Panel1);
    button->setObjectName(b.name);
    button->setText(QString::fromUtf8(b.glyph));
    button->setToolTip(b.hint);
    button->setCheckable(true);
    button->setAutoRaise(true);
    group->addButton(button);
    connect(button, &QToolButton::clicked, this, b.slot);
    panel->addWidget(button, 0, column++);
    *b.field = button;
  }
  Label_version = new QLabel(Panel1);
  Label_version->setObjectName("Label_version");
  panel->addWidget(Label_version, 1, 0, 1, 3);
  auto* focus = new Tfocus_box("focus", Panel1);
  focus->setObjectName("Edit_dummy");
  focus->setReadOnly(true);
  focus->on_key = [this](int key) { guarded([&] { Edit_dummyKeyDown(key); }); };
  Edit_dummy = focus;
  panel->addWidget(Edit_dummy, 1, 3, 1, 3);
  layout->addWidget(Panel1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
}

void Tform_PIC14::create_markers() {
  const int32_t n = device_->pin_count;
  const int32_t left = left_column(*device_);
  for (int32_t i = 0; i < n; ++i) {
    auto* a = new TShapemore(page_pic_);
    a->setObjectName(QString("ShapeIOa%1").arg(i));
    auto* b = new TShapemore(page_pic_);
    b->setObjectName(QString("ShapeIOb%1").arg(i));
    const bool right = i >= left;
    a->SetShape(right ? sttriangle_right : sttriangle_left);
    b->SetShape(right ? sttriangle_left : sttriangle_right);
    for (TShapemore* m : {a, b}) {
      m->resize(marker_size, marker_size);
      m->setToolTip("Not Connected");
      m->setCursor(Qt::PointingHandCursor);
      connect(m, &TShapemore::mouse_down, this,
              [this](TShapemore* marker, QMouseEvent*) { guarded([&] { ShapeIOa0MouseDown(marker); }); });
    }
    a->set_brush_colour(128);
    a->set_pen_colour(128);
    b->set_brush_colour(colour_not_connected);
    auto* label = new QLabel(page_pic_);
    label->setObjectName(i == 0 ? QString("label_IO0") : QString("Label_IO%1").arg(i));
    const std::string& pin_name = device_->pins[size_t(i)].name;
    label->setText(right ? mirrored_name(pin_name) : qs(pin_name));
    label->setAlignment(right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    label->resize(label_width, 14);
    markers_a_.push_back(a);
    markers_b_.push_back(b);
    labels_.push_back(label);
  }
  was_connected_.assign(size_t(n), false);
}

void Tform_PIC14::place_markers() {
  if (!device_ && markers_a_.empty()) return;
  const int width = page_pic_->width();
  const int32_t left = device_ ? left_column(*device_) : 8;
  for (size_t i = 0; i < markers_a_.size(); ++i) {
    const bool right = int32_t(i) >= left;
    const int row = right ? int(i) - left : int(i);
    const int top = template_top + row * row_pitch;
    auto place = [&](QWidget* w, int template_left) {
      w->move(right ? width - template_left - w->width() : template_left, top + (w->height() < 12 ? 0 : -2));
    };
    place(markers_a_[i], a_left);
    place(markers_b_[i], b_left);
    place(labels_[i], label_left);
  }
  // The file label at the bottom, the crystal box above it, RST and "?"
  // at the crystal box's height on the right.
  const int h = page_pic_->height();
  const int line = 18;
  Label_file->setGeometry(0, h - line, width, line);
  knop_help->setGeometry(width - 22, h - 2 * line - 2, 22, line);
  knop_reset->setGeometry(width - 22 - 34, h - 2 * line - 2, 32, line);
  edit_xtal->setGeometry(0, h - 2 * line - 2, knop_reset->x() - 2, line);
  Static_reset->setGeometry(0, h / 2 - 12, width, 24);
  Static_sleep->setGeometry(0, h / 2 - 12, width, 24);
}

void Tform_PIC14::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

TShapemore* Tform_PIC14::marker_a(int32_t pin) const {
  return pin >= 0 && size_t(pin) < markers_a_.size() ? markers_a_[size_t(pin)] : nullptr;
}
TShapemore* Tform_PIC14::marker_b(int32_t pin) const {
  return pin >= 0 && size_t(pin) < markers_b_.size() ? markers_b_[size_t(pin)] : nullptr;
}
QLabel* Tform_PIC14::pin_label(int32_t pin) const {
  return pin >= 0 && size_t(pin) < labels_.size() ? labels_[size_t(pin)] : nullptr;
}

bool Tform_PIC14::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sub_ && device_ && !applying_geometry_) {
    if (event->type() == QEvent::Move) {
      device_->window_left = sub_->x();
      device_->window_top = sub_->y();
    } else if (event->type() == QEvent::Resize) {
      device_->window_width = sub_->width();
      device_->window_height = sub_->height();
    }
  } else if (watched == page_pic_ && event->type() == QEvent::Resize) {
    place_markers();
  } else if (watched == edit_xtal) {
    if (event->type() == QEvent::FocusIn) guarded([&] { edit_xtalEnter(); });
    else if (event->type() == QEvent::FocusOut) guarded([&] { edit_xtalExit(); });
  } else if (watched == Label_file && event->type() == QEvent::MouseButtonRelease) {
    guarded([&] { Label_fileClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Tform_PIC14::apply_geometry() {
  if (!device_ || !sub_) return;
  // Never lower than the "PIC" page with its crystal and program file
  // lines: a window stored lower grows to show them.
  const QRect want(device_->window_left, device_->window_top, device_->window_width,
                   std::max(device_->window_height, sub_->minimumSizeHint().height()));
  if (sub_->geometry() == want) return;
  applying_geometry_ = true;
  sub_->setGeometry(want);
  applying_geometry_ = false;
}

void Tform_PIC14::set_caption(const std::string& caption) {
  renumbered_ = true;
  if (sub_) sub_->setWindowTitle(qs(caption));
  dirty_ = true;
}

void Tform_PIC14::device_destroyed() {
  device_ = nullptr;
  if (gui_timer_) gui_timer_->stop();
  // The sub-window owns this form; it goes once the current event is done.
  if (sub_) {
    sub_->hide();
    sub_->deleteLater();
  } else {
    deleteLater();
  }
}

void Tform_PIC14::reset_started(bool watchdog) {
  Static_reset->setStyleSheet(watchdog ? "background-color: red; color: white;"
                                       : "background-color: aqua; color: black;");
  Static_reset->show();
  Static_reset->raise();
  Static_reset->repaint();
  if (reset_wait_ms <= 0 || in_reset_wait_) return;
  // Half a second with the banner up. Input waits meanwhile, so no click
  // reaches the chip in the middle of its reset, and a close, open or
  // delete that arrives (a link message) waits as during a run.
  in_reset_wait_ = true;
  Timer1->start(reset_wait_ms);
  wait_processing_events(
      reset_wait_ms, [this] { return !Timer1->isActive(); }, QEventLoop::ExcludeUserInputEvents);
  in_reset_wait_ = false;
}

void Tform_PIC14::reset_finished() {
  Static_reset->hide();
  Static_reset->setStyleSheet("background-color: aqua; color: black;");
  rebuild_ = dirty_ = markers_dirty_ = true;
}

std::string Tform_PIC14::choose_save_file(const std::string& folder, const std::string& name) {
  return choose_save(qs(folder + name), {"Hex Files (*.hex)", "All Files (*)"}).toStdString();
}

QString Tform_PIC14::choose_save(const QString& start, const QStringList& filters) {
  QFileDialog dialog(this, "Save", start);
  dialog.setObjectName("SaveDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  return run_file_dialog(dialog);
}

void Tform_PIC14::show_code_location(int32_t a) {
  if (a < 0 || a >= ListBox_code->count()) return;
  const int row_height = std::max(1, ListBox_code->sizeHintForRow(0));
  const int visible = std::max(1, ListBox_code->viewport()->height() / row_height);
  const QModelIndex top_index = ListBox_code->indexAt(QPoint(2, 2));
  const int top = top_index.isValid() ? top_index.row() : 0;
  if (a < top || a >= top + visible) {
    const int new_top = std::max(0, a - visible / 2);
    ListBox_code->scrollToItem(ListBox_code->item(new_top), QAbstractItemView::PositionAtTop);
  }
  ListBox_code->setCurrentRow(a);
  QString text = ListBox_code->item(a)->text();
  const int tab = text.indexOf('\t');
  text = tab >= 0 ? text.mid(tab + 1) : QString();
  Edit_code_at_PC->setText(text.replace("\t", "   "));
}

void Tform_PIC14::marker_colour(int32_t, int32_t) { markers_dirty_ = true; }

void Tform_PIC14::refresh_now() { on_gui_timer(); }

void Tform_PIC14::on_gui_timer() {
  if (!device_) return;
  if (markers_dirty_ || dirty_) show_markers();
  if (shown_focus_ != device_->focus_text) {
    shown_focus_ = device_->focus_text;
    Edit_dummy->setText(qs(shown_focus_));
  }
  if (device_->trace_enabled && PageControl1->currentIndex() == 5) refresh_trace();
  if (Static_sleep->isHidden() == device_->sleeping) Static_sleep->setVisible(device_->sleeping);
  // The lists show a stopped chip; during a run only markers and trace move.
  if (simulation_running) return;
  if (rebuild_) rebuild_lists();
  if (dirty_) refresh_after_run();
}

void Tform_PIC14::show_markers() {
  markers_dirty_ = false;
  for (int32_t i = 0; i < device_->pin_count && size_t(i) < markers_a_.size(); ++i) {
    TShapemore* a = markers_a_[size_t(i)];
    TShapemore* b = markers_b_[size_t(i)];
    const int32_t colour = device_->marker_colours[size_t(i)];
    if (a->brush_colour() != colour) {
      a->set_brush_colour(colour);
      a->set_pen_colour(colour);
    }
    const tio_pin* source = device_->pins[size_t(i)].connection;
    QString hint;
    if (source) {
      was_connected_[size_t(i)] = true;
      hint = qs(source->owner->name + "(" + std::to_string(source->owner->index) + ") - " + source->name);
    } else {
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
  if (!edit_xtal->hasFocus()) edit_xtal->setText(qs(d.crystal_text));
  QStringList code;
  for (int32_t a = 0; a <= d.highest_loaded && a < d.program_size; ++a) code << qs(d.disassemble_at(a));
  ListBox_code->clear();
  ListBox_code->addItems(code);
  // Register names, each once, sorted, each with its address.
  std::set<std::pair<std::string, int32_t>> names;
  std::set<std::string> seen;
  for (int32_t a = 0; a < 128; ++a)
    for (int32_t b = 0; b < 4; ++b) {
      std::string n;
      d.signal_name(b, a, n);
      if (!n.empty() && seen.insert(n).second) names.emplace(n, a);
    }
  Combo_registers->clear();
  for (const auto& [n, a] : names) Combo_registers->addItem(qs(n), a);
  Combo_registers->setCurrentIndex(-1);
  rebuild_watch_menu();
  lb_eeprom->clear();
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

void Tform_PIC14::registers1Click(const QString& caption) {
  if (!device_) return;
  QString name = caption.toLower();
  name.remove('&');
  const int row = std::clamp(watch_row_, 0, 7);
  grid_registers->item(row, 0)->setText(name);  // itemChanged stores it in the device
  refresh_watches();
}

void Tform_PIC14::refresh_after_run() {
  dirty_ = false;
  apply_geometry();
  refresh_registers();
  refresh_eeprom();
  refresh_stack();
  refresh_watches();
  show_code_location(device_->pc);
  if (device_->trace_enabled) refresh_trace();
}

void Tform_PIC14::refresh_registers() {
  QStringList lines;
  for (int32_t a = 0; a < 128; ++a) lines << qs(device_->register_list_line(a));
  set_list(ListBox_registers, lines);
}

void Tform_PIC14::refresh_eeprom() {
  QStringList lines;
  for (int32_t i = 0; i < device_->eeprom_size / 8; ++i) lines << qs(device_->eeprom_list_line(i));
  set_list(lb_eeprom, lines);
}

void Tform_PIC14::refresh_stack() {
  tPIC_14_coreform& d = *device_;
  for (int r = 0; r < 8; ++r) {
    const QString text = r < d.stack_depth ? qs(hex_digits(d.stack_level(r + 1), 4)) : QString();
    if (!grid_stack->item(r, 1)) grid_stack->setItem(r, 1, new QTableWidgetItem);
    grid_stack->item(r, 1)->setText(text);
  }
  edit_pc->setText(qs("$" + hex_digits(d.pc, 4)));
  Edit_accu->setText(qs("$" + hex_digits(d.W, 2)));
  const uint8_t status = d.peek_register(0, 3);
  d.not_available = d.shared = false;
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
  if (lb_trace->count() > 0) lb_trace->setCurrentRow(lb_trace->count() - 1);
}

void Tform_PIC14::ListBox_registersClick() {
  if (!device_) return;
  const int a = ListBox_registers->currentRow();
  if (a < 0 || a > 127) return;
  for (QLabel* l : bank_labels_) l->clear();
  for (int32_t b = 0; b < 4; ++b) {
    device_->peek_register(b, a);
    if (device_->not_available) {
      bank_labels_[b]->setText("NA");
    } else if (device_->shared) {
      for (QLabel* l : bank_labels_) l->clear();
      bank_labels_[0]->setText("----------- shared -------------");
      break;
    } else {
      bank_labels_[b]->setText(qs(device_->register_name(a, b)));
    }
  }
  device_->not_available = device_->shared = false;
  Combo_registers->setCurrentIndex(-1);
}

void Tform_PIC14::Combo_registersChange(int item) {
  if (item < 0) return;
  const int a = Combo_registers->itemData(item).toInt();
  ListBox_registers->setCurrentRow(a);
  ListBox_registersClick();
}

void Tform_PIC14::ShapeIOa0MouseDown(TShapemore* marker) {
  if (!device_) return;
  // The pin number follows the first eight characters of the marker's name.
  const int32_t pin = marker->objectName().mid(8).toInt();
  if (pin < 0 || pin >= device_->pin_count) return;
  int32_t d = -1, p = -1;
  shape_source(*device_, marker->objectName().toStdString(), d, p);
  ::select_source(device_->pins[size_t(pin)], d, p);
  if (d == -2 || !main_) return;
  main_->connect_input(device_->pins[size_t(pin)], d, p);
}

void Tform_PIC14::knop_resetClick() {
  guarded([&] {
    if (!device_) return;
    device_->reset_button();
    note_program_read();
  });
}

void Tform_PIC14::note_program_read() {
  // The reset's banner is up for half a second only: the link log keeps
  // which file the chip read, and when.
  if (!device_ || !main_ || device_->hex_file.empty() || !device_->load_error.empty()) return;
  main_->add_log_line(QTime::currentTime().toString("HH:mm:ss") + " " + qs(device_->caption()) + ": read " +
                      qs(device_->hex_file));
}

void Tform_PIC14::knop_helpClick() {
  guarded([&] {
    if (device_) device_->show_help("Benchora_devices_PIC.htm");
  });
}

void Tform_PIC14::show_program_file() {
  const std::string& file = device_->hex_file;
  // The line is the one way to load a program: an empty one says so.
  Label_file->setText(file.empty() ? QString(no_program_text) : qs(base::file_name_of(file)));
  Label_file->setToolTip(file.empty() ? QString("Choose the program (a .hex file)")
                                      : qs(file) + "\nClick to load another .hex file");
}

void Tform_PIC14::Label_fileClick() {
  if (!device_) return;
  // A chip without a program (or whose program's folder went) starts in its
  // circuit's folder, else in the program folder.
  std::string folder = base::folder_of(device_->hex_file);
  if (folder.empty() || !QFileInfo(qs(folder)).isDir()) {
    const std::string circuit_file = main_ ? main_->session().current_file : std::string();
    folder = circuit_file.empty() ? app_directory : base::folder_of(circuit_file);
  }
  QFileDialog dialog(this, "Open", qs(folder));
  dialog.setObjectName("OpenDialog1");
  dialog.setNameFilters({"Hex Files (*.hex)", "All Files (*)"});
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!device_->hex_file.empty()) dialog.selectFile(qs(base::file_name_of(device_->hex_file)));
  const QString file = run_file_dialog(dialog);
  if (file.isEmpty() || !device_) return;
  device_->choose_hex_file(file.toStdString());
  if (device_->hex_file == file.toStdString()) note_program_read();
}

QString Tform_PIC14::run_file_dialog(QFileDialog& dialog) {
  if (on_file_dialog) return on_file_dialog(dialog);
  if (noninteractive() || dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void Tform_PIC14::press(void (TForm_Benchora::*command)()) {
  if (main_) (main_->*command)();
}

void Tform_PIC14::focus_box() { Edit_dummy->setFocus(); }

void Tform_PIC14::sb_startClick() {
  sb_start->setChecked(true);
  press(&TForm_Benchora::sb_startClick);
}

void Tform_PIC14::sb_single_stepClick() {
  sb_single_step->setChecked(true);
  focus_box();
  press(&TForm_Benchora::sb_single_stepClick);
}

void Tform_PIC14::sb_loopClick() {
  sb_loop->setChecked(true);
  focus_box();
  press(&TForm_Benchora::sb_loopClick);
}

void Tform_PIC14::sb_stopClick() {
  sb_stop->setChecked(true);
  focus_box();
  press(&TForm_Benchora::sb_stopClick);
}

void Tform_PIC14::sb_single_step_selfClick() {
  sb_single_step_self->setChecked(true);
  focus_box();
  if (device_) device_->own_single_step();
  press(&TForm_Benchora::sb_startClick);
}

void Tform_PIC14::sb_loop_selfClick() {
  sb_loop_self->setChecked(true);
  focus_box();
  if (device_) device_->own_loop();
  press(&TForm_Benchora::sb_startClick);
}

void Tform_PIC14::Edit_dummyKeyDown(int key) {
  if (key != Qt::Key_Space) return;
  if (sb_single_step->isChecked()) sb_single_stepClick();
  else if (sb_loop->isChecked()) sb_loopClick();
  else if (sb_loop_self->isChecked()) sb_loop_selfClick();
  else if (sb_single_step_self->isChecked()) sb_single_step_selfClick();
  else if (sb_start->isChecked()) {
    sb_stop->setChecked(true);
    press(&TForm_Benchora::sb_stopClick);
  } else if (sb_stop->isChecked()) {
    sb_start->setChecked(true);
    press(&TForm_Benchora::sb_startClick);
  }
}

void Tform_PIC14::PageControl1Change(int) {
  focus_box();
  if (device_ && device_->trace_enabled && PageControl1->currentIndex() == 5) refresh_trace();
}

void Tform_PIC14::edit_xtalEnter() { edit_xtal->setStyleSheet("background-color: yellow;"); }

void Tform_PIC14::edit_xtalExit() {
  edit_xtal->setStyleSheet(QString());
  if (!device_) return;
  const bool was_running = simulation_running;
  if (was_running) press(&TForm_Benchora::sb_stopClick);
  device_->set_crystal(edit_xtal->text().toStdString());
  if (!was_running) return;
  // The run ends once this handler has returned to the tick loop; start it
  // again when it has.
  auto restart = std::make_shared<std::function<void()>>();
  *restart = [this, restart] {
    if (simulation_running) QTimer::singleShot(20, this, *restart);
    else press(&TForm_Benchora::sb_startClick);
  };
  QTimer::singleShot(0, this, *restart);
}

void Tform_PIC14::Print1Click() {
  guarded([&] {
    if (!device_ || noninteractive()) return;
    QString text = "       Disassembled code  " + (main_ ? qs(main_->session().current_file) : QString()) +
                   "\n       ==================\n\n";
    for (int i = 0; i < ListBox_code->count(); ++i) {
      const QString line = ListBox_code->item(i)->text();
      const uint16_t word = i < int32_t(device_->program.size()) ? device_->program[size_t(i)] : 0;
      text += line.left(6) + qs(hex_digits(word, 4)) + "\t" + line.mid(6) + "\n";
    }
    QString problem;
    const std::unique_ptr<Iprinter> printer = make_printer(false, &problem);
    if (!printer) {
      host().show_message(problem.toStdString());
      return;
    }
    if (!printer->choose(this, QString())) return;
    QTextDocument doc;
    doc.setPlainText(text);
    doc.print(&printer->device());
  });
}

void Tform_PIC14::cb_traceClick() {
  if (!device_ || !cb_trace->isEnabled()) return;
  device_->set_trace(cb_trace->isChecked());
  trace_shown_ = UINT64_MAX;
  lb_trace->clear();
  lb_trace->addItem(qs(device_->trace_header()));
}

void Tform_PIC14::knop_trace_clipboardClick() {
  QStringList lines;
  for (int i = 0; i < lb_trace->count(); ++i) lines << lb_trace->item(i)->text();
  Memo_trace->setPlainText(lines.join('\n'));
  QApplication::clipboard()->setText(Memo_trace->toPlainText());
}

void Tform_PIC14::knop_trace_saveClick() {
  guarded([&] {
    const QString file = choose_save(QString(), {"Text Files (*.txt)", "All Files (*)"});
    if (file.isEmpty()) return;
    QStringList lines;
    for (int i = 0; i < lb_trace->count(); ++i) lines << lb_trace->item(i)->text();
    Memo_trace->setPlainText(lines.join('\n'));
    try {
      base::write_file_atomic(file.toStdString(), Memo_trace->toPlainText().toStdString() + "\n");
    } catch (const std::exception& e) {
      host().show_message("Cannot write " + file.toStdString() + ": " + e.what());
    }
  });
}

namespace {
const Tdevice_form_registration registration(form_of<tPIC_14_coreform, Tform_PIC14>);
}  // namespace
