// Tform_PIC14's buttons: the run buttons and the focus box that repeats them
// on Space, RST, "?", and the choice of the program file with the dialogs.
#include "pic14_form.h"

#include "base/paths.h"
#include "main_window.h"
#include "pic14_form_internal.h"
#include "sim_values.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <QToolButton>

using pic14_form::noninteractive;
using pic14_form::qs;

// Stands in for the dialog when set: run_file_dialog hands it the prepared dialog and takes its
// return value as the chosen path, an empty string meaning no choice. It is static, so one
// function serves the windows of all chips.
std::function<QString(QFileDialog&)> Tform_PIC14::on_file_dialog;

namespace {

class Tfocus_box : public QLineEdit {
public:
  using QLineEdit::QLineEdit;
  // Receives the Qt key code of each key press. It may stay empty, in which case keys are
  // swallowed without effect.
  std::function<void(int)> on_key;

protected:
  // Every key is swallowed; Space works the run buttons.
  void keyPressEvent(QKeyEvent* e) override {
    if (on_key) on_key(e->key());
    e->accept();
  }
};

}  // namespace

// The run buttons, the version and the focus box.
void Tform_PIC14::create_run_panel() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* panel = new QGridLayout(Panel1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setSpacing(1);
  auto* group = new QButtonGroup(this);
  // Exclusive: checking one button unchecks the others. Edit_dummyKeyDown depends on this, since
  // it reads the checked button as the current way of running.
  group->setExclusive(true);
  struct Tbutton {
    QToolButton** field;
    const char* name;
    const char* glyph;
    const char* hint;
    void (Tform_PIC14::*slot)();
  };
  // Each row ties a member pointer to its name, glyph, hint and handler. The loop stores the new
  // button through field, so a further button needs a row here and nothing in the loop.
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
    // clicked comes from a user's click and not from setChecked, so the handlers can check their
    // own button without being called again.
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
}

void Tform_PIC14::knop_resetClick() {
  guarded([&] {
    if (!device_) return;
    device_->reset_button();
    note_program_read();
  });
}

// Logs nothing unless a program file is named and it loaded without an error, so a failed read
// leaves no "read" line behind.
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

void Tform_PIC14::Label_fileClick() {
  if (!device_) return;
  // A chip without a program (or whose program's folder went) starts in its
  // circuit's folder, else in the program folder.
  std::string folder = base::folder_of(device_->hex_file);
  // The folder of the last program is used only while it still exists. Otherwise the circuit's
  // folder serves, and for a circuit not yet saved, with an empty current_file, app_directory.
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
  // device_ is tested a second time because the dialog runs its own event loop, in which other
  // code can change the form before the choice comes back.
  if (file.isEmpty() || !device_) return;
  device_->choose_hex_file(file.toStdString());
  // The read is logged only if the device now holds exactly the chosen path; note_program_read
  // then checks the load error as well.
  if (device_->hex_file == file.toStdString()) note_program_read();
}

// The hook goes first, so it also works in noninteractive mode. Without a hook that mode returns
// an empty string before exec, which would otherwise wait for a user. Cancelling gives the same
// empty string, so callers have one case to test.
QString Tform_PIC14::run_file_dialog(QFileDialog& dialog) {
  if (on_file_dialog) return on_file_dialog(dialog);
  if (noninteractive() || dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// Passes a run command to the main window as a pointer to its member. Without a main window the
// button changes its look but nothing is started or stopped.
void Tform_PIC14::press(void (TForm_Benchora::*command)()) {
  if (main_) (main_->*command)();
}

void Tform_PIC14::focus_box() { Edit_dummy->setFocus(); }

void Tform_PIC14::sb_startClick() {
  sb_start->setChecked(true);
  press(&TForm_Benchora::sb_startClick);
}

// Runs on a click and again from Edit_dummyKeyDown. The button is checked first so that the next
// Space finds this mode, and the focus goes to the box so that Space arrives there and not at the
// button.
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

// The device is told to step by itself before the main window gets its ordinary start command. The
// order matters: the run has to find the device's own mode already set.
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

// Space repeats the two steps and the two loops, but toggles between start and stop. With sb_start
// checked, one Space checks sb_stop and sends the stop command; the next checks sb_start and
// starts again. At most one button is checked, so the order of the tests does not affect the
// result.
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

// Folder and name are joined without a separator, so folder must already end in one: "a/" and
// "b.hex" give "a/b.hex".
std::string Tform_PIC14::choose_save_file(const std::string& folder, const std::string& name) {
  return choose_save(qs(folder + name), {"Hex Files (*.hex)", "All Files (*)"}).toStdString();
}

QString Tform_PIC14::choose_save(const QString& start, const QStringList& filters) {
  QFileDialog dialog(this, "Save", start);
  dialog.setObjectName("SaveDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile admits a name that does not exist yet, unlike the ExistingFile mode used for opening.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  return run_file_dialog(dialog);
}
