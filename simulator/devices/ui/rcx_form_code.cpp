// Tform_RCX's page "Code": the task overview, the two program listings
// with their task selectors, and the window's own run buttons.
#include "rcx_form.h"

#include "main_window.h"
#include "rcx_form_controls.h"
#include "sim_values.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace rcx_form_controls;

namespace {

// The task overview: a bar per task record, its height the priority, its
// colour the state.
class Ttask_image : public QWidget {
public:
  Ttask_image(tRCX_device*& device, Tform_RCX& form, QWidget* parent) : QWidget(parent), device_(device), form_(form) {
    setObjectName("Image_tasks");
    setToolTip("show code (L=upper,R=lower)");
    setFixedSize(160, 60);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!device_) return;
    for (int t = 0; t < 10; ++t) {
      const Trcx_task& task = device_->tasks[size_t(t)];
      // A task in a state other than the three below keeps a white bar.
      QColor fill = Qt::white;
      if (task.state == rcx_task_stopped) fill = Qt::red;
      else if (task.state == rcx_task_running) fill = Qt::green;
      else if (task.state == rcx_task_waiting) fill = Qt::yellow;
      // A smaller priority number gives a taller bar. At the fixed height of 60, priority 0 starts
      // at row 0 and fills the height, while priority 10 starts at 10 * 60 / 30 = 20. From 30 on,
      // the std::min below holds the top at row 59, so a thin line stays visible.
      const int top = task.priority * height() / 30;
      p.setPen(Qt::black);
      p.setBrush(fill);
      // The bars start 15 pixels apart and are slightly wider, so neighbours overlap without a
      // gap. Image_tasksMouseDown divides by the same 15; change both together.
      p.drawRect(QRect(QPoint(15 * t, std::min(top, height() - 1)), QPoint(15 * t + 16, height() - 1)));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Every button other than the left one selects for the lower box.
    form_.Image_tasksMouseDown(int(e->position().x()), e->button() == Qt::LeftButton);
  }

private:
  // A reference to the window's own pointer, not a copy: once the window sets it to null,
  // paintEvent sees that and draws only the white background.
  tRCX_device*& device_;
  Tform_RCX& form_;
};

}  // namespace

void Tform_RCX::build_code_page(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  auto* tasks = new QHBoxLayout;
  Spin_memo0 = new QSpinBox(page);
  Spin_memo0->setObjectName("Spin_memo0");
  Spin_memo1 = new QSpinBox(page);
  Spin_memo1->setObjectName("Spin_memo1");
  for (QSpinBox* s : {Spin_memo0, Spin_memo1}) {
    s->setRange(0, 9);
    s->installEventFilter(this);
  }
  // The handlers use the listing boxes, which are created further down, so no selector value may
  // be changed before they exist.
  connect(Spin_memo0, &QSpinBox::valueChanged, this, [this] { guarded([&] { Spin_memo0Change(); }); });
  connect(Spin_memo1, &QSpinBox::valueChanged, this, [this] { guarded([&] { Spin_memo1Change(); }); });
  tasks->addWidget(Spin_memo0);
  auto* overview = new QVBoxLayout;
  overview->addWidget(label(page, "task priority"));
  Image_tasks = new Ttask_image(brick_, *this, page);
  overview->addWidget(Image_tasks);
  overview->addWidget(label(page, "0   1   2   3   4   5   6   7   8   9"));
  tasks->addLayout(overview);
  tasks->addWidget(Spin_memo1);
  v->addLayout(tasks);

  auto* buttons = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  group->setObjectName("RunButtons");
  // Being exclusive, the group keeps one button checked at a time, and code_key relies on that to
  // know which one Space repeats.
  group->setExclusive(true);
  sb_start = tool_button(page, "sb_start", "Run", true);
  sb_single_step = tool_button(page, "sb_single_step", "Step", true);
  sb_loop = tool_button(page, "sb_loop", "Loop", true);
  sb_stop = tool_button(page, "sb_stop", "Stop", true);
  sb_single_step_self = tool_button(page, "sb_single_step_self", "Step RCX", true);
  sb_loop_self = tool_button(page, "sb_loop_self", "Loop RCX", true);
  for (QToolButton* b : {sb_start, sb_single_step, sb_loop, sb_stop, sb_single_step_self, sb_loop_self}) {
    group->addButton(b);
    buttons->addWidget(b);
  }
  // setChecked doesn't emit clicked, so this marks Loop as the initial choice without starting
  // anything.
  sb_loop->setChecked(true);
  connect(sb_start, &QToolButton::clicked, this, [this] { guarded([&] { sb_startClick(); }); });
  connect(sb_single_step, &QToolButton::clicked, this, [this] { guarded([&] { sb_single_stepClick(); }); });
  connect(sb_loop, &QToolButton::clicked, this, [this] { guarded([&] { sb_loopClick(); }); });
  connect(sb_stop, &QToolButton::clicked, this, [this] { guarded([&] { sb_stopClick(); }); });
  connect(sb_single_step_self, &QToolButton::clicked, this, [this] { guarded([&] { sb_single_step_selfClick(); }); });
  connect(sb_loop_self, &QToolButton::clicked, this, [this] { guarded([&] { sb_loop_selfClick(); }); });
  v->addLayout(buttons);

  auto* split = new QSplitter(Qt::Vertical, page);
  split->setObjectName("Splitter1");
  lb_code_upper = new QListWidget(split);
  lb_code_upper->setObjectName("lb_code_upper");
  lb_code_lower = new QListWidget(split);
  lb_code_lower->setObjectName("lb_code_lower");
  for (QListWidget* lb : {lb_code_upper, lb_code_lower}) {
    lb->installEventFilter(this);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    lb->setFont(mono);
  }
  v->addWidget(split, 1);
}

// Box 0 is the upper one and 1 the lower. Clearing also drops the selected row, so a caller that
// wants a current line must select it afterwards.
void Tform_RCX::fill_listing(int which) {
  if (!brick_) return;
  QListWidget* lb = which == 0 ? lb_code_upper : lb_code_lower;
  const int n = (which == 0 ? Spin_memo0 : Spin_memo1)->value();
  lb->clear();
  if (n < 0 || n > 9) return;
  for (const std::string& line : brick_->listings[size_t(n)]) lb->addItem(qs(line));
}

// The cell is looked up in the listing of the task that the selector shows, so the box must
// already be filled for that task. A cell without a row there leaves the selection as it was.
void Tform_RCX::select_line(int which, int32_t cell) {
  if (!brick_) return;
  QListWidget* lb = which == 0 ? lb_code_upper : lb_code_lower;
  const int n = (which == 0 ? Spin_memo0 : Spin_memo1)->value();
  const int32_t line = brick_->listing_line_of(n, cell);
  if (line >= 0 && line < lb->count()) lb->setCurrentRow(line);
}

void Tform_RCX::select_current_lines() {
  if (!brick_) return;
  for (int which = 0; which < 2; ++which) {
    const int n = (which == 0 ? Spin_memo0 : Spin_memo1)->value();
    const int32_t cell = brick_->task_pc_cell(n);
    // A negative cell means there is no line to show, and the box keeps its old selection.
    if (cell >= 0) select_line(which, cell);
  }
}

// Both selectors may show the same task, in which case both boxes move to the line.
void Tform_RCX::show_code_location(int32_t task, int32_t cell) {
  if ((Spin_memo0->value()) == task) select_line(0, cell);
  if ((Spin_memo1->value()) == task) select_line(1, cell);
}

void Tform_RCX::Spin_memo0Change() {
  if (brick_) brick_->listing_selector[0] = Spin_memo0->value();
  fill_listing(0);
  // fill_listing has just cleared the selection, so with stop_request set the task's current line
  // is selected again. This must come after the filling.
  if (stop_request && device_) select_line(0, brick_->task_pc_cell(Spin_memo0->value()));
}

void Tform_RCX::Spin_memo1Change() {
  if (brick_) brick_->listing_selector[1] = Spin_memo1->value();
  fill_listing(1);
  if (stop_request && device_) select_line(1, brick_->task_pc_cell(Spin_memo1->value()));
  // Moves the focus only while this tab is current, so a change made from elsewhere doesn't pull
  // it from another page.
  if (PageControl1->currentIndex() == 3) focus_lower();
}

void Tform_RCX::Spin_memo0Enter() { focus_lower(); }

void Tform_RCX::focus_lower() {
  if (lb_code_lower->isVisible() && lb_code_lower->isEnabled()) lb_code_lower->setFocus();
}

void Tform_RCX::Image_tasksMouseDown(int x, bool left_button) {
  // At x = 47 this gives task 3. The rightmost pixels, 150 to 159, give 10, which setValue limits
  // to the selector's maximum of 9. Clicking the task already shown changes no value, so its
  // listing isn't filled again.
  const int task = x / 15;
  if (task >= 0 && task <= 10) {
    if (left_button) Spin_memo0->setValue(task);
    else Spin_memo1->setValue(task);
  }
  focus_lower();
}

// Space repeats the checked step or loop button by calling its handler directly, so the user can
// keep stepping from the listing.
void Tform_RCX::code_key(int key) {
  if (key != Qt::Key_Space) return;
  if (sb_single_step->isChecked()) sb_single_stepClick();
  else if (sb_loop->isChecked()) sb_loopClick();
  else if (sb_loop_self->isChecked()) sb_loop_selfClick();
  else if (sb_single_step_self->isChecked()) sb_single_step_selfClick();
  else if (sb_start->isChecked()) {
    sb_stop->setChecked(true);
    sb_startClick();
  } else if (sb_stop->isChecked()) {
    sb_start->setChecked(true);
    sb_stopClick();
  }
}

// Takes the main window's command as a member pointer, so that the run buttons share one path. The
// focus then returns to the lower listing, where the next Space reaches code_key.
void Tform_RCX::press_main(void (TForm_Benchora::*command)()) {
  if (main_) (main_->*command)();
  focus_lower();
}

void Tform_RCX::sb_startClick() { press_main(&TForm_Benchora::sb_startClick); }
void Tform_RCX::sb_single_stepClick() { press_main(&TForm_Benchora::sb_single_stepClick); }
void Tform_RCX::sb_loopClick() { press_main(&TForm_Benchora::sb_loopClick); }
void Tform_RCX::sb_stopClick() { press_main(&TForm_Benchora::sb_stopClick); }

void Tform_RCX::sb_single_step_selfClick() {
  if (brick_) {
    // The two flags exclude each other and are set before the start command, so the run begins
    // with them in place. The main window gets the same command as for Run; only the flags differ.
    brick_->own_single_step = true;
    brick_->own_loop = false;
  }
  press_main(&TForm_Benchora::sb_startClick);
}

void Tform_RCX::sb_loop_selfClick() {
  if (brick_) {
    brick_->own_single_step = false;
    brick_->own_loop = true;
    // Each press loads the countdown afresh, so a remainder from an earlier loop doesn't carry
    // over.
    brick_->own_loop_countdown = posttrigger_count;
  }
  press_main(&TForm_Benchora::sb_startClick);
}
