#pragma once
// The program around the engine: message boxes, questions, events, status
// texts. The Qt main window implements it with dialogs; the headless driver
// and the tests record. Engine code never tests for null: `host()` always
// returns a valid object.

#include <functional>
#include <string>
#include <vector>

enum class Tanswer { ok, cancel, yes, no };

class Ihost {
public:
  virtual ~Ihost() = default;
  // A message box with an OK button and the exact text.
  virtual void show_message(const std::string& text) { (void)text; }
  // A question with Yes and No (and Cancel when `with_cancel`); `def` is what a
  // non-interactive host answers.
  virtual Tanswer ask(const std::string& text, bool with_cancel, Tanswer def) {
    (void)text;
    (void)with_cancel;
    return def;
  }
  // Pending window messages; called by the tick loop every 10000 ticks.
  virtual void process_events() {}
  // Status bar panel 1 ("freq=" and the frequency).
  virtual void show_frequency(const std::string& text) { (void)text; }
  // The tool bar's edit field: elapsed wall-clock milliseconds of a run.
  virtual void show_elapsed(const std::string& text) { (void)text; }
  // Opens a document or URL in the desktop's viewer.
  virtual void open_url(const std::string& url) { (void)url; }
  // A fault that ended a run without a message (what the tick loop caught):
  // for the developer's eyes, on stderr and in the crash report's file.
  virtual void report_fault(const std::string& text) { (void)text; }
};

// Records everything; tests and the headless driver use it.
class Trecording_host : public Ihost {
public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> urls;
  std::vector<std::string> faults;
  std::string frequency_text, elapsed_text;
  Tanswer next_answer = Tanswer::yes;
  bool use_default_answer = true;
  int process_events_calls = 0;
  // Runs at every event poll after the count, with the new count (a test's
  // way to act in the middle of a run).
  std::function<void(int calls)> on_process_events;

  void show_message(const std::string& text) override { messages.push_back(text); }
  Tanswer ask(const std::string& text, bool, Tanswer def) override {
    questions.push_back(text);
    return use_default_answer ? def : next_answer;
  }
  void process_events() override {
    ++process_events_calls;
    if (on_process_events) on_process_events(process_events_calls);
  }
  void show_frequency(const std::string& text) override { frequency_text = text; }
  void show_elapsed(const std::string& text) override { elapsed_text = text; }
  void open_url(const std::string& url) override { urls.push_back(url); }
  void report_fault(const std::string& text) override { faults.push_back(text); }
};

Ihost& host();
// Installs h as the program's host (nullptr restores the silent default).
void set_host(Ihost* h);

// Opens a help page (a full path) through the host, or tells the user which
// file is missing when it is not there.
void open_help_file(const std::string& path);
