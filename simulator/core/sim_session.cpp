/*
 * Keeps one circuit and its file in step: wiring, link and delete commands change the circuit and
 * then save it, while opening and closing save before the devices are freed. A save renders the
 * circuit over the file's present text and turns to settle_changed_on_disk when known_ reports
 * other bytes. An open runs clear_circuit, then load_simulation, which fills the empty circuit and
 * sets read_incomplete; that flag holds back automatic saves until a commanded one succeeds.
 */
#include "sim_session.h"

#include "base/ini.h"
#include "base/paths.h"
#include "device_file_guard.h"
#include "host.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

// Both handlers act at once; open_file here would queue the request again while simulation_running
// is set. They capture this, so the run control must not call them once the session is gone.
Tsim_session::Tsim_session(Tcircuit& c, Trun_control& r) : circuit_(c), run_(r) {
  run_.on_open = [this](const std::string& file) { do_open(file); };
  run_.on_delete = [this](int32_t i, bool restart) { delete_device(i, restart); };
}

void Tsim_session::note_circuit_directory() const {
  std::error_code ec;
  circuit_file = current_file.empty() ? std::string() : std::filesystem::absolute(current_file, ec).string();
  circuit_directory = base::folder_of(circuit_file);
}

bool Tsim_session::save_simulation(bool on_command) {
  if (current_file.empty()) return false;
  // Only a command may overwrite a file read in part. The change is just remembered, which makes
  // unsaved_changes() true and lets clear_circuit and close ask.
  if (read_incomplete && !on_command) {
    changed_since_read_ = true;
    return false;
  }
  note_circuit_directory();
  const auto render = [this](base::Tini_document& doc) {
    write_circuit(doc, circuit_);
    scope_sections_->save_settings(doc);
  };
  try {
    // As Tini_file::update does: what else the file holds stays.
    std::string error;
    const std::optional<std::string> on_disk = base::read_file(current_file, &error);
    // An unreadable file must not pass for a missing one: doc would stay empty and the write would
    // drop every section the circuit does not render.
    if (!on_disk && std::filesystem::exists(current_file))
      throw std::runtime_error("Cannot read " + current_file + ": " + error);
    base::Tini_document doc;
    if (on_disk) doc.parse(*on_disk);
    render(doc);
    const std::string text = doc.text();
    // Tested before any write. The text is already rendered over the other program's content, so
    // an overwrite keeps the sections the render leaves alone.
    if (known_.changed(current_file, on_disk)) return settle_changed_on_disk(render, text, on_command);
    if (!on_disk || text != *on_disk) base::write_file_atomic(current_file, text);
    known_.note(current_file, text);
  } catch (const std::exception& e) {
    host().show_message("The simulation file \"" + current_file + "\" could not be written:\n" + e.what());
    return false;
  }
  read_incomplete = false;
  read_problem.clear();
  changed_since_read_ = false;
  return true;
}

bool Tsim_session::settle_changed_on_disk(const std::function<void(base::Tini_document&)>& render,
                                          const std::string& text, bool on_command) {
  // This circuit rendered over what was read or written here: when that
  // gives the same text, the circuit adds nothing, and an automatic save
  // leaves the other program's file as it is, unasked.
  if (!on_command && known_.bytes()) {
    base::Tini_document ours;
    ours.parse(*known_.bytes());
    render(ours);
    if (ours.text() == *known_.bytes()) return false;
  }
  const std::optional<Tdisk_change_choice> choice = ask_changed_on_disk ? ask_changed_on_disk(closed_) : std::nullopt;
  if (!choice) {
    host().show_message("The simulation file \"" + current_file +
                        "\" was changed by another program since it was read here; it is not written.");
    return false;
  }
  switch (choice->answer) {
    case Tdisk_change_choice::overwrite:
      base::write_file_atomic(current_file, text);
      known_.note(current_file, text);
      read_incomplete = false;
      read_problem.clear();
      changed_since_read_ = false;
      return true;
    case Tdisk_change_choice::reload:
      // Queued: the save may come from a device window's wiring, whose
      // device the reload frees.
      if (!closed_) {
        reload_pending_ = true;
        run_.request_open(current_file);
      }
      return false;
    // May nest inside an outer save_as: the inner call leaves its own name in current_file, or
    // restores the outer one on failure, so the outer call announces the name really written.
    case Tdisk_change_choice::save_as: return save_as(choice->file);
    case Tdisk_change_choice::leave: return false;
  }
  return false;
}

void Tsim_session::load_simulation() {
  base::Tini_document doc;
  Tcircuit_read result;
  // A missing file, or one with nothing in it, is a new circuit.
  bool is_new = true;
  std::string error;
  known_.forget();
  if (auto text = base::read_file(current_file, &error)) {
    known_.note(current_file, *text);
    // A byte-order mark before the first section would hide it.
    std::string_view body = *text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    // Blank text counts as new, so what read_circuit reports about it is ignored below.
    is_new = body.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (const std::string problem = circuit_text_problem(body); !problem.empty()) {
      result.complete = false;
      result.problems.push_back(problem);
    }
    doc.parse(body);
  } else {
    std::error_code ec;
    if (std::filesystem::exists(current_file, ec)) {
      result.complete = false;
      result.problems.push_back("the file cannot be opened: " + error);
    } else {
      known_.note(current_file, std::nullopt);
    }
  }
  note_circuit_directory();
  try {
    Tcircuit_read r = read_circuit(
        doc, circuit_, create_device ? create_device : [](int32_t) { return false; });
    if (!is_new) {
      result.complete = result.complete && r.complete;
      result.declares_circuit = r.declares_circuit;
      result.problems.insert(result.problems.end(), r.problems.begin(), r.problems.end());
    }
  } catch (const std::exception& e) {
    result.complete = false;
    result.problems.push_back(std::string("reading stopped: ") + e.what());
  }
  refresh_circuit();
  scope_sections_->commit_breakpoint_grid();
  const std::vector<std::string> scope_problems = scope_sections_->load_settings(doc);
  if (!is_new && !scope_problems.empty()) {
    result.complete = false;
    result.problems.insert(result.problems.end(), scope_problems.begin(), scope_problems.end());
  }
  scope_sections_->rebuild_header();
  read_incomplete = !result.complete;
  read_problem.clear();
  if (read_incomplete) {
    std::string text = "The simulation file \"" + current_file + "\" " +
                       (result.declares_circuit ? "was read only in part:" : "cannot be read as a circuit:");
    for (const std::string& line : result.problems) text += "\n" + line;
    text += "\nIt is not rewritten automatically; Save or Save As store the circuit as it is now.";
    host().show_message(text);
    read_problem = text;
  }
  // Cleared only here because refresh_circuit above set it; a file just read in part would
  // otherwise count as changed.
  changed_since_read_ = false;
  if (on_file_named) on_file_named(current_file);
}

void Tsim_session::clear_circuit() {
  // A reload the user chose drops this circuit unwritten.
  if (!std::exchange(reload_pending_, false)) {
    // The question comes first, since the automatic save below skips a file read in part. If the
    // handler saves on command, read_incomplete is cleared and that save runs normally.
    if (unsaved_changes() && before_losing_changes) before_losing_changes();
    save_simulation();
  }
  circuit_.free_devices();
  refresh_circuit();
}

void Tsim_session::open_file(const std::string& file) {
  if (!file_name_fits_settings(file)) return;
  if (simulation_running) run_.request_open(file);
  else do_open(file);
}

void Tsim_session::do_open(const std::string& file) {
  // Runs while current_file still names the old file; after the switch, its save would write the
  // old circuit under the new name.
  clear_circuit();
  current_file = file;
  read_incomplete = false;
  load_simulation();
}

bool Tsim_session::save_as(const std::string& file) {
  if (simulation_running) run_.sb_stopClick();
  if (!file_name_fits_settings(file)) return false;
  const std::string old_file = current_file;
  // save_simulation writes to current_file, so the name is switched for the attempt and put back
  // on failure.
  current_file = file;
  if (!save_simulation(true)) {
    current_file = old_file;
    return false;
  }
  if (on_file_named) on_file_named(current_file);
  return true;
}

void Tsim_session::connect_input(tio_pin& pin, int32_t d, int32_t p) {
  if (circuit_.connect_input(pin, d, p) == Tcircuit::Tconnect::done) save_simulation();
}

void Tsim_session::link_input_by_name(Tdevice& device, int32_t pin, int32_t m, const std::string& name) {
  circuit_.link_input_by_name(device, pin, m, name);
  save_simulation();
}

void Tsim_session::delete_device(int32_t i, bool restart) {
  // A refused delete saves and refreshes nothing. Otherwise the save is tried before a restart
  // begins the next run.
  if (!circuit_.delete_device(i)) return;
  save_simulation();
  scope_->remove_device_signals(i);
  refresh_circuit();
  if (restart) run_.sb_startClick();
  else scope_->redraw();
}

void Tsim_session::refresh_circuit() {
  changed_since_read_ = true;
  if (on_circuit_changed) on_circuit_changed();
  run_.apply_frequency();
  run_.call_timing_changed();
}

void Tsim_session::close() {
  if (closed_) return;
  // Set before the save, so a repeated call returns above, and settle_changed_on_disk tells the
  // user's question that this is the close and queues no reload.
  closed_ = true;
  if (unsaved_changes() && before_losing_changes) before_losing_changes();
  save_simulation();
  circuit_.free_devices();
}
