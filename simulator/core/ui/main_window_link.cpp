// The main window's link to the partner programs (the JAL editor and
// BricxCC) and the launching of those programs and of the chip programmer.
#include "main_window.h"

#include "base/paths.h"
#include "device_forms.h"
#include "main_window_shared.h"
#include "msg_glob.h"
#include "nested_wait.h"
#include "pin_levels.h"
#include "qt/link.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

void TForm_Benchora::add_log_line(const QString& line) { Memo1->appendPlainText(line); }

pqt::Ilink_endpoint* TForm_Benchora::link_endpoint() {
  if (link_endpoint_) return link_endpoint_.get();
  link_endpoint_ = pqt::make_link_endpoint();
  link_.own_window = link_endpoint_->handle();
  if (!link_endpoint_->problem().isEmpty()) Memo1->appendPlainText(link_endpoint_->problem());
  link_endpoint_->on_message = [this](const pqt::Tlink_message& m) { link_message(m); };
  // Hello to every window of the desktop's programs.
  link_endpoint_->broadcast(InterProgramMessageId, link_.own_window, link_hello);
  return link_endpoint_.get();
}

void TForm_Benchora::build_link() {
  register_inter_program_message();
  link_.post = [this](uint32_t target, int32_t code, uint32_t w) {
    return link_endpoint()->post(target, InterProgramMessageId, w, code);
  };
  link_.log = [this](const std::string& line) { Memo1->appendPlainText(qs(line)); };
  link_.show_ide_linked = [this](bool down) {
    QToolButton* b = buttons_["sb_Corvix_connected"];
    const QSignalBlocker block(b);
    b->setChecked(down);
  };
  // Closing frees the circuit: never inside the handler that asked for it.
  link_.close_program = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
  link_.bring_to_front = [this] {
    raise();
    activateWindow();
  };
  link_.select_tab = [this](int32_t d) { select_tab_of_device(d); };
  link_.pick_source = [this](int32_t d, int32_t p) {
    int32_t sd = -1, sp = -1;
    pin_source(d, p, sd, sp);
    tio_pin* pin = circuit().pin_of(d, p);
    if (!pin) return;
    select_source(*pin, sd, sp);
    // The pin may have gone while the picker was open.
    if (sd != -2 && circuit().pin_of(d, p) == pin) connect_input(*pin, sd, sp);
  };
  link_.selected_pic = [this] { return selected_pic(); };
  link_.hand_hex_file = [](int32_t k, const std::string& file) {
    if (Iprogram_device* pic = circuit().pic_program(k)) pic->take_program_file(file);
  };
  link_.rcx_program_folder = [this] { return base::folder_of(absolute_path(preferences().edit_bricxcc)); };
  link_.download = [this](const std::string& file) { run_.request_download(file); };
  link_.unreadable = [this](const std::string& file) { Memo1->appendPlainText(qs(file) + " could not be read"); };
  run_.on_download = [this](const std::string& file) {
    if (Ilink_rcx* brick = link_.brick(1)) brick->load_program_file(file);
  };
  // The bricks' replies reach the partner through it.
  set_peer_link(&link_);
}

void TForm_Benchora::link_message(const pqt::Tlink_message& m) {
  if (m.message != InterProgramMessageId) return;
  guarded([&] { link_.handle(m.lparam, m.wparam); });
}

bool TForm_Benchora::launch(const QString& program, const QString& parameters, bool wait, const std::string& setting) {
  const std::string where = " The program is set in " + setting + ".";
  if (program.trimmed().isEmpty()) {
    host().show_message("No program to start is set." + where);
    return false;
  }
  // A name without a folder is looked for on the PATH.
  const bool exists = program.contains('/') ? QFileInfo(program).isFile()
                                            : !QStandardPaths::findExecutable(program.trimmed()).isEmpty();
  if (!exists) {
    host().show_message("Could not start \"" + program.toStdString() + "\": there is no such program." + where);
    return false;
  }
  ExecFile1.CommandLine = program;
  ExecFile1.Parameters = parameters;
  ExecFile1.Wait = wait;
  ExecFile1.WaitStyle = pqt::TWaitStyle::wSuspend;
  ExecFile1.Associate = false;
  if (ExecFile1.Execute()) return true;
  const QString reason = ExecFile1.error_text();
  host().show_message("Could not start \"" + program.toStdString() + "\"" +
                      (reason.isEmpty() ? std::string() : ":\n" + reason.toStdString()) + "." + where);
  return false;
}

void TForm_Benchora::sb_CorvixClick() {
  guarded([&] {
    if (simulation_running) run_.sb_stopClick();
    const int32_t k = selected_pic();
    std::string hex;
    if (const Iprogram_device* pic = circuit().pic_program(k)) hex = pic->program_file();
    const Tpreferences p = preferences();
    if (link_.ide_linked) {
      const std::string hand_off = base::change_extension(absolute_path(p.Edit_Corvix), ".hfn");
      base::write_file_atomic(hand_off, hex + "\n");
      link_endpoint()->post(link_.ide_window, InterProgramMessageId, 0, link_hex_written);
      return;
    }
    // The hex file is one argument, whatever it holds (a quote in it is
    // written as three).
    QString argument = qs(hex);
    if (!argument.isEmpty()) argument = "\"" + argument.replace("\"", "\"\"\"") + "\"";
    launch(qs(program_to_start(p.Edit_Corvix)), argument, false,
           "File > Settings General ..., page \"Corvix\", field \"Corvix (including full path)\"");
  });
}

void TForm_Benchora::sb_Corvix_connectedClick() {
  guarded([&] {
    QToolButton* button = buttons_["sb_Corvix_connected"];
    if (button->isChecked()) {
      if (link_.ide_linked) return;
      link_endpoint()->broadcast(InterProgramMessageId, link_.own_window, link_hello);
      wait_processing_events(1000, [this] { return link_.ide_linked; });
      if (link_.ide_linked) return;
      sb_CorvixClick();
      wait_processing_events(1000, [this] { return link_.ide_linked; });
      link_endpoint()->broadcast(InterProgramMessageId, link_.own_window, link_hello);
      // The button shows the link: nobody answered (yet), so it is up; a
      // late answer presses it again.
      if (!link_.ide_linked) link_.show_ide_linked(false);
    } else if (link_.ide_linked) {
      // The button follows the partner's answer (1202).
      link_endpoint()->post(link_.ide_window, InterProgramMessageId, 0, link_goodbye);
    }
  });
}

void TForm_Benchora::sb_BricxCCClick() {
  guarded([&] {
    const Tpreferences p = preferences();
    // A name relative to the program folder means that folder, as for the
    // other programs, whatever folder this program was started in.
    launch(qs(program_to_start(p.edit_bricxcc)), qs(p.edit_bricxCC_pars), false,
           "File > Settings General ..., page \"RCX\", field \"BricxCC (including full path)\"");
  });
}

void TForm_Benchora::Reset1Click() {
  guarded([&] {
    const Tpreferences p = preferences();
    const bool wait = p.cb_wait_until_runned;
    showMinimized();
    // Parameters keep their case: file names here are case-sensitive.
    launch(qs(program_to_start(p.Edit_progrun)), qs(p.Edit_parsrun).trimmed(), wait,
           "the key \"Edit_progrun\" of the section \"Programmer\" in " + settings_path().toStdString());
    showNormal();
    activateWindow();
    raise();
  });
}
