#pragma once
// The open circuit and its simulation file: when it is read and written
// (after connection and link changes, after a delete, before clear or open,
// on close, Save and Save As), and the container commands that go with a
// save. Owned by the main window or the headless driver; the circuit and the
// run control are borrowed.

#include "known_file.h"
#include "run_control.h"
#include "sim_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What to do with a circuit file that another program changed since this
// one read or wrote it.
struct Tdisk_change_choice {
  enum Tanswer { overwrite, reload, save_as, leave } answer = leave;
  std::string file;  // for save_as
};

class Tsim_session {
public:
  Tsim_session(Tcircuit& circuit, Trun_control& run);

  void set_scope(Iscope_link* scope) { scope_ = scope ? scope : &no_scope; }
  void set_scope_sections(Iscope_file_sections* s) { scope_sections_ = s ? s : &no_scope_sections; }

  // The open simulation file ("" when none).
  std::string current_file;
  // The file was read only in part (a refused device, a skipped entry):
  // the automatic saves leave it alone so that nothing of it is lost;
  // Save and Save As still write it on the user's command.
  bool read_incomplete = false;
  // What the message at load said of such a file ("" for a whole one).
  std::string read_problem;
  // Such a file's circuit changed since it was read (wiring, a link, a
  // device added or deleted): closing now would lose that without a word.
  bool unsaved_changes() const { return read_incomplete && changed_since_read_; }

  // Makes a device of a type as the circuit's next entry (the factory).
  std::function<bool(int32_t type)> create_device;
  // The views of the circuit (tree, tabs, processor buttons) need a rebuild.
  std::function<void()> on_circuit_changed;
  // Such changes are about to go (the close, another file): the user may
  // still write them (the window's question).
  std::function<void()> before_losing_changes;
  // current_file was opened or saved under a new name.
  std::function<void(const std::string& file)> on_file_named;
  // The file changed on disk since it was read or written here, and the
  // circuit holds changes of its own: the user's choice (`closing` at the
  // close, when a reload has nothing to go on with). Unset, or nullopt (no
  // one to ask), leaves the file as it is and says so.
  std::function<std::optional<Tdisk_change_choice>(bool closing)> ask_changed_on_disk;

  // Writes the circuit into current_file. `on_command` for Save and Save As;
  // an automatic save skips a file that was read only in part. A file that
  // another program changed since it was read or written here is not
  // overwritten unasked (ask_changed_on_disk), nor by an automatic save
  // when this circuit adds nothing to what was read or written. A failed write says so
  // through the host. True when the file holds this circuit.
  bool save_simulation(bool on_command = false);
  // Reads current_file into the empty circuit; a missing or blank file is
  // an empty circuit under that name. A file that does not yield the
  // circuit it declares (no circuit text, a count or type that is no
  // number, a missing or refused entry) is read as far as it goes, says
  // what is wrong and is marked read_incomplete.
  void load_simulation();
  // Saves (asking first about changes a file read in part would lose),
  // then frees every device but the power supply.
  void clear_circuit();
  // Opens `file` now (clears the circuit first) or, during a run, stops it
  // and queues the open.
  void open_file(const std::string& file);
  void do_open(const std::string& file);
  // Stops a run (without waiting) and writes the circuit under `file`. A
  // name the files cannot keep, or a failed write, leaves the old name in
  // place (caption, project group, later saves).
  bool save_as(const std::string& file);

  void connect_input(tio_pin& pin, int32_t d, int32_t p);
  void link_input_by_name(Tdevice& device, int32_t pin, int32_t m, const std::string& name);
  // Stops a run and queues the delete; run control calls delete_device.
  void request_delete_device(int32_t i) { run_.request_delete(i); }
  void delete_device(int32_t i, bool restart);
  void refresh_circuit();
  // The main window's close: writes the file (asking as clear_circuit does)
  // and frees the devices, once.
  void close();

private:
  // The devices' files may lie beside the circuit (device_file_guard.h).
  void note_circuit_directory() const;
  // What to do when the file changed on disk; true when it was written.
  bool settle_changed_on_disk(const std::function<void(base::Tini_document&)>& render, const std::string& text,
                              bool on_command);
  Tcircuit& circuit_;
  Trun_control& run_;
  // The file as it was last read or written here.
  Tknown_file known_;
  // The next open reads the file again without writing this circuit first.
  bool reload_pending_ = false;
  Iscope_link* scope_ = &no_scope;
  Iscope_file_sections* scope_sections_ = &no_scope_sections;
  bool closed_ = false;
  bool changed_since_read_ = false;
};
