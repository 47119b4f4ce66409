#include "dev_rs232_tolvern_form.h"

#include "sim_file.h"
#include "base/ini.h"
#include "base/paths.h"
#include "circuit.h"
#include "device_common.h"
#include "device_forms.h"
#include "host.h"
#include "keylist_lexer.h"
#include "main_window.h"
#include "pin_levels.h"
#include "qt/message_box.h"
#include "shapemore.h"
#include "sim_values.h"
#include "tolvern_prefs.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* title = "Tolvern Terminal (V0.5xx)   ";
constexpr const char* section = "Main form";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// An optional answer of a file dialog; in the non-interactive mode the
// queued answer stands in for the user.
QString ask_file_name(QWidget* parent, bool save, const QString& start) {
  const QString filter = save ? "Tolvern Files (*.qzw);;All files (*)" : "Tolvern Files (*.qzw);;All Files (*)";
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer(save ? "Save File" : "Open File");
    return a.confirmed ? a.text : QString();
  }
  QFileDialog dialog(parent, save ? "Save File" : "Open File", start, filter);
  dialog.setDefaultSuffix("qzw");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) dialog.selectFile(start);
  else dialog.setFileMode(QFileDialog::ExistingFile);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace

Tform_tolvern::Tform_tolvern(Tdevice_RS232_tolvern& device, TForm_Benchora* main_window)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), device_(&device), main_(main_window) {
  setObjectName("form_tolvern");
  setWindowTitle(QString(title) + "...");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar2");
  struct Tbutton {
    const char* name;
    const char* hint;
    const char* caption;
    void (Tform_tolvern::*click)();
  };
  const Tbutton buttons[] = {
      {"sb_openfile", "Open File", "Open", &Tform_tolvern::sb_openfileClick},
      {"sb_savefile", "Save File", "Save", &Tform_tolvern::sb_savefileClick},
      {"sb_reset", "Hardware Reset", "RST", nullptr},
      {"sb_fromPIC", "Read form PIC", "<-", &Tform_tolvern::sb_fromPICClick},
      {"sb_toPIC", "Write to PIC", "->", &Tform_tolvern::sb_toPICClick},
      {"sb_vars", "Get Variables", "Vars", &Tform_tolvern::sb_varsClick},
      {"sb_toPIC_andRUN", "Write to PIC & RUN", "->Run", &Tform_tolvern::sb_toPIC_andRUNClick},
      {"sb_run", "Run", "Run", &Tform_tolvern::sb_runClick},
      {"sb_single_step", "Single Step", "Step", &Tform_tolvern::sb_single_stepClick},
      {"sb_stop", "Stop", "Stop", &Tform_tolvern::sb_stopClick},
      {"sb_help", "Program Help", "?", &Tform_tolvern::sb_helpClick},
      {"sb_settings", "Settings", "Settings", &Tform_tolvern::sb_settingsClick},
      {"sb_erase", "Erase", "Erase", nullptr},
      {"sb_email", "Report a Problem", "Report", nullptr},
  };
  for (const Tbutton& b : buttons) {
    auto* button = new QToolButton(bar);
    button->setObjectName(b.name);
    button->setToolTip(b.hint);
    button->setText(b.caption);
    const std::string name = b.name;
    // From "Read form PIC" to "Stop": one group, the last pressed stays down.
    const bool grouped = name == "sb_fromPIC" || name == "sb_toPIC" || name == "sb_vars" || name == "sb_toPIC_andRUN" ||
                         name == "sb_run" || name == "sb_single_step" || name == "sb_stop";
    if (grouped) {
      button->setCheckable(true);
      button->setAutoExclusive(true);
    }
    if (b.click) connect(button, &QToolButton::clicked, this, [this, click = b.click] { (this->*click)(); });
    QAction* action = bar->addWidget(button);
    if (name == "sb_reset" || name == "sb_email") action->setVisible(false);
    if (name == "sb_erase") button->setEnabled(false);
    if (name == "sb_stop") button->setChecked(true);
  }
  layout->addWidget(bar);

  splitter_ = new QSplitter(this);
  auto* panel2 = new QWidget(splitter_);
  panel2->setObjectName("Panel2");
  auto* p2 = new QVBoxLayout(panel2);
  p2->setContentsMargins(0, 0, 0, 0);
  Label_editor = new QLabel("Editor", panel2);
  Label_editor->setObjectName("Label_editor");
  Label_editor->setAutoFillBackground(true);
  Editor_main = new QsciScintilla(panel2);
  Editor_main->setObjectName("Editor_main");
  Editor_main->setIndentationsUseTabs(true);
  Editor_main->setMarginsFont(QFont("Terminal"));
  lexer_ = new Tkeylist_lexer(synQzwsyn1, Editor_main);
  Editor_main->setLexer(lexer_);
  Editor_main->installEventFilter(this);
  p2->addWidget(Label_editor);
  p2->addWidget(Editor_main, 1);

  auto* panel1 = new QWidget(splitter_);
  panel1->setObjectName("Panel1");
  panel1->setMinimumWidth(60);
  auto* p1 = new QVBoxLayout(panel1);
  p1->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  Label_terminal = new QLabel("Terminal", panel1);
  Label_terminal->setObjectName("Label_terminal");
  Label_terminal->setAutoFillBackground(true);
  auto* clear = new QPushButton("clear", panel1);
  clear->setObjectName("SpeedButton1");
  head->addWidget(Label_terminal, 1);
  head->addWidget(clear);
  terminal = new QPlainTextEdit(panel1);
  terminal->setObjectName("terminal");
  terminal->setLineWrapMode(QPlainTextEdit::NoWrap);
  terminal->installEventFilter(this);
  connect(clear, &QPushButton::clicked, terminal, &QPlainTextEdit::clear);
  p1->addLayout(head);
  p1->addWidget(terminal, 1);

  auto* panel4 = new QWidget(splitter_);
  panel4->setObjectName("Panel4");
  auto* p4 = new QVBoxLayout(panel4);
  p4->setContentsMargins(0, 0, 0, 0);
  auto* vars = new QLabel("Variables", panel4);
  vars->setObjectName("Label3");
  Memo_variables = new QPlainTextEdit(panel4);
  Memo_variables->setObjectName("Memo_variables");
  Memo_variables->setReadOnly(true);
  auto* pins = new QWidget(panel4);
  pins->setObjectName("Panel_iopins");
  auto* pl = new QHBoxLayout(pins);
  Shape_IO0 = new TShapemore(pins);
  Shape_IO0->setObjectName("Shape_IO0");
  Shape_IO0->SetShape(sttriangle_up);
  Shape_IO1 = new TShapemore(pins);
  Shape_IO1->setObjectName("Shape_IO1");
  Shape_IO1->SetShape(sttriangle_down);
  for (TShapemore* s : {Shape_IO0, Shape_IO1}) s->setFixedSize(14, 14);
  Shape_IO0->set_brush_colour(32768);
  Shape_IO1->set_brush_colour(255);
  connect(Shape_IO0, &TShapemore::mouse_down, this, [this](TShapemore*, QMouseEvent*) { Shape_IO0MouseDown(); });
  pl->addWidget(new QLabel("RxD", pins));
  pl->addWidget(Shape_IO0);
  pl->addWidget(new QLabel("TxD", pins));
  pl->addWidget(Shape_IO1);
  pl->addStretch();
  p4->addWidget(vars);
  p4->addWidget(Memo_variables, 1);
  p4->addWidget(pins);
  layout->addWidget(splitter_, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  const char* texts[3] = {"commport=", "xx", ""};
  const int widths[3] = {80, 150, 50};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(texts[i], StatusBar1);
    l->setMinimumWidth(widths[i]);
    StatusBar1->addWidget(l);
  }
  layout->addWidget(StatusBar1);

  apply_editor_settings();
  device_->terminal = this;
  device_->window = this;
  setWindowTitle(qs(device_->caption()));
  apply_placement();
  refresh();
}

Tform_tolvern::~Tform_tolvern() {
  if (device_) {
    device_->terminal = &no_terminal;
    device_->window = &no_window;
  }
}

QString Tform_tolvern::settings_file() const {
  const QString folder = QFileInfo(program_settings_file()).absolutePath() + "/";
  return folder + "benchora_tolvern_" + QString::number(device_ ? device_->index : 0) + ".ini";
}

QString Tform_tolvern::program_settings_file() const {
  return main_ ? main_->settings_path() : qs(app_directory) + "benchora.ini";
}

void Tform_tolvern::apply_editor_settings(QsciScintilla& e, Tkeylist_lexer& lexer, Ttolvern_editor_settings& into) {
  const base::Tini_document doc = base::Tini_file(program_settings_file().toStdString()).load();
  read_editor_settings(doc, into, synQzwsyn1);
  load_word_lists(user_directory(), synQzwsyn1);
  apply_to_editor(e, lexer, into);
}

void Tform_tolvern::apply_editor_settings() { apply_editor_settings(*Editor_main, *lexer_, settings_); }

// The device's side

void Tform_tolvern::changed() {
  if (!device_) return;
  apply_placement();
  refresh();
}

void Tform_tolvern::apply_placement() {
  const QPoint at(device_->window_left, device_->window_top);
  const QSize size(std::max(device_->terminal_width, 1), std::max(device_->terminal_height, 1));
  if (pos() == at && this->size() == size) return;
  placing_ = true;
  move(at);
  resize(size);
  placing_ = false;
}

void Tform_tolvern::store_placement() {
  if (!device_ || placing_) return;
  device_->window_left = x();
  device_->window_top = y();
  device_->terminal_width = width();
  device_->terminal_height = height();
}

void Tform_tolvern::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  store_placement();
}

void Tform_tolvern::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  store_placement();
}

void Tform_tolvern::refresh() {
  Shape_IO0->set_brush_colour(connection_colour(device_->pins[0]));
  Shape_IO0->setToolTip(qs(connection_hint(device_->pins[0])));
  Shape_IO1->setToolTip("TxD");
}

void Tform_tolvern::set_caption(const std::string& caption) { setWindowTitle(qs(caption)); }

void Tform_tolvern::device_destroyed() {
  device_ = nullptr;
  hide();
  deleteLater();
}

void Tform_tolvern::show_character(uint8_t c) {
  QTextCursor cursor(terminal->document());
  cursor.movePosition(QTextCursor::End);
  if (c == 8) {
    if (cursor.positionInBlock() > 0) cursor.deletePreviousChar();
    last_was_cr_ = false;
    return;
  }
  // CR, LF and CR LF each end a line.
  if (c == 10 && last_was_cr_) {
    last_was_cr_ = false;
    return;
  }
  last_was_cr_ = c == 13;
  if (c == 13 || c == 10) cursor.insertBlock();
  else cursor.insertText(QString(QChar(c)));
  terminal->ensureCursorVisible();
}

QString Tform_tolvern::terminal_text() const { return terminal->toPlainText(); }

void Tform_tolvern::editor_cleared() {
  Editor_main->clear();
  Editor_main->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  Editor_main->markerDeleteAll();
  Editor_main->setModified(true);
  editor_lines_added_ = 0;
}

void Tform_tolvern::editor_line(const std::string& line) {
  Editor_main->append((editor_lines_added_++ > 0 ? "\n" : "") + qs(line));
}

void Tform_tolvern::variables_cleared() { Memo_variables->clear(); }

void Tform_tolvern::variables_line(const std::string& line) { Memo_variables->appendPlainText(qs(line)); }

void Tform_tolvern::read_back_ended() {
  const int last = std::max(Editor_main->lines() - 1, 0);
  const int length = Editor_main->text(last).length();
  Editor_main->setCursorPosition(last, length);
  Editor_main->setSelection(last, length, last, length);
  Editor_main->ensureLineVisible(last);
}

std::vector<std::string> Tform_tolvern::editor_lines() const {
  std::vector<std::string> lines;
  const QStringList list = Editor_main->text().split('\n');
  for (QString l : list) {
    if (l.endsWith('\r')) l.chop(1);
    lines.push_back(l.toStdString());
  }
  // The control's text has no line after a final line break.
  if (!lines.empty() && lines.back().empty() && list.size() > 1) lines.pop_back();
  return lines;
}

// Settings file of the window

void Tform_tolvern::write_settings() {
  if (!device_) return;
  // A hidden window hears of its moves only when shown again.
  store_placement();
  try {
    base::Tini_file(settings_file().toStdString()).update([&](base::Tini_document& doc) {
      doc.erase_section(section);
      doc.write_string(section, "version", title);
      doc.write_integer(section, "left", x());
      doc.write_integer(section, "top", y());
      doc.write_integer(section, "width", width());
      doc.write_integer(section, "height", height());
      const QList<int> sizes = splitter_->sizes();
      doc.write_integer(section, "Panel1", sizes.value(1));
      doc.write_integer(section, "Panel2", sizes.value(0));
      doc.write_string(section, "filename", device_->file_name);
      doc.write_integer(section, "commport", device_->port_number);
      doc.write_integer(section, "baudrate", device_->baud_rate);
      doc.write_bool(section, "DTR", device_->dtr_inverting);
    });
  } catch (const std::exception& e) {
    host().show_message("Cannot write " + settings_file().toStdString() + ": " + e.what());
  }
}

void Tform_tolvern::read_settings() {
  if (!device_) return;
  const base::Tini_document doc = base::Tini_file(settings_file().toStdString()).load();
  auto number = [&](const char* key, int def) {
    const int64_t v = doc.read_integer(section, key, def);
    return v >= INT32_MIN && v <= INT32_MAX ? int(v) : def;
  };
  // The placement goes through the device, whose items may then override the size.
  device_->window_left = number("left", device_->window_left);
  device_->window_top = number("top", device_->window_top);
  device_->terminal_width = number("width", device_->terminal_width);
  device_->terminal_height = number("height", device_->terminal_height);
  apply_placement();
  QList<int> sizes = splitter_->sizes();
  if (sizes.size() >= 2) {
    sizes[1] = std::max(number("Panel1", sizes[1]), 60);
    sizes[0] = std::max(number("Panel2", sizes[0]), 0);
    splitter_->setSizes(sizes);
  }
  const std::string stored = doc.read_string(section, "filename", "");
  if (!stored.empty()) load_program(stored);
  device_->port_number = number("commport", -1);
  const int baud = number("baudrate", 1200);
  device_->baud_rate = baud < 0 ? 1200 : baud;
  device_->dtr_inverting = doc.read_bool(section, "DTR", true);
}

// Program files

bool Tform_tolvern::load_program(const std::string& stored) {
  const std::string file = absolute_path(stored);
  const auto text = base::read_file(file);
  if (!text) return false;
  device_->file_name = stored;
  setWindowTitle(QString(title) + qs(stored));
  Editor_main->setText(QString::fromUtf8(text->data(), qsizetype(text->size())));
  Editor_main->setModified(false);
  return true;
}

bool Tform_tolvern::save_program(const QString& file) {
  if (!file_name_fits_parameters(file.toStdString())) return false;
  try {
    base::write_file_atomic(file.toStdString(), Editor_main->text().toStdString());
  } catch (const std::exception& e) {
    host().show_message("Cannot write " + file.toStdString() + ": " + e.what());
    return false;
  }
  device_->file_name = relative_path(file.toStdString());
  setWindowTitle(QString(title) + qs(device_->file_name));
  Editor_main->setModified(false);
  return true;
}

void Tform_tolvern::sb_openfileClick() {
  if (!device_) return;
  const QString file = ask_file_name(this, false, qs(app_directory));
  if (file.isEmpty()) return;
  if (!load_program(relative_path(file.toStdString()))) host().show_message("Cannot read " + file.toStdString());
}

void Tform_tolvern::sb_savefileClick() {
  if (!device_) return;
  const QString start = device_->file_name.empty() ? qs(app_directory) : qs(absolute_path(device_->file_name));
  const QString file = ask_file_name(this, true, start);
  if (!file.isEmpty()) save_program(file);
}

// Commands

void Tform_tolvern::sb_fromPICClick() {
  if (device_) device_->read_from_pic();
}
void Tform_tolvern::sb_toPICClick() {
  if (device_) device_->write_to_pic(editor_lines());
}
void Tform_tolvern::sb_varsClick() {
  if (device_) device_->get_variables();
}
void Tform_tolvern::sb_toPIC_andRUNClick() {
  if (device_) device_->write_and_run(editor_lines());
}
void Tform_tolvern::sb_runClick() {
  if (device_) device_->run_program();
}
void Tform_tolvern::sb_single_stepClick() {
  if (device_) device_->single_step();
}
void Tform_tolvern::sb_stopClick() {
  if (device_) device_->stop_program();
}
void Tform_tolvern::sb_helpClick() {
  if (device_) device_->show_help("Tolvern__Terminal.htm");
}

void Tform_tolvern::sb_settingsClick() {
  if (!device_) return;
  if (!prefs_) prefs_ = new Tform_editor_tolvern_prefs(*this);
  prefs_->open_on_colours();
}

void Tform_tolvern::Shape_IO0MouseDown() {
  if (!device_) return;
  int32_t d = -1, p = -1;
  shape_source(*device_, "Shape_IO0", d, p);
  ::select_source(device_->pins[0], d, p);
  if (d == -2) return;
  // Without the main window (tests) the circuit applies the choice and nothing is saved.
  if (main_) main_->connect_input(device_->pins[0], d, p);
  else circuit().connect_input(device_->pins[0], d, p);
}

// Keys, focus and closing

bool Tform_tolvern::eventFilter(QObject* watched, QEvent* event) {
  if (watched == terminal && event->type() == QEvent::KeyPress && device_) {
    // What the terminal shows is the interpreter's echo: every key is queued
    // and consumed.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      device_->type_enter();
    } else {
      for (QChar c : key->text())
        if (c.unicode() > 0 && c.unicode() < 256) device_->type_character(uint8_t(c.unicode()));
    }
    return true;
  }
  if ((watched == terminal || watched == Editor_main) && event->type() == QEvent::FocusIn) {
    QPalette on = Label_editor->palette(), off = on;
    on.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
    off.setColor(QPalette::Window, palette().color(QPalette::Button));
    Label_editor->setPalette(watched == Editor_main ? on : off);
    Label_terminal->setPalette(watched == terminal ? on : off);
  }
  return QWidget::eventFilter(watched, event);
}

void Tform_tolvern::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!first_activation_) return;
  first_activation_ = false;
  if (device_) {
    read_settings();
    device_->reading = false;
    device_->variables_mode = false;
  }
}

void Tform_tolvern::closeEvent(QCloseEvent* event) {
  if (device_ && Editor_main->isModified()) sb_savefileClick();
  write_settings();
  // The window is hidden, never freed, by its close.
  hide();
  event->ignore();
}

// A top-level window of its own, outside the main window's area.
extern "C" __attribute__((visibility("default"))) QWidget* benchora_tolvern_form(Tdevice& device, QMdiArea& area) {
  auto* d = dynamic_cast<Tdevice_RS232_tolvern*>(&device);
  if (!d) return nullptr;
  auto* form = new Tform_tolvern(*d, qobject_cast<TForm_Benchora*>(area.window()));
  form->show();
  return form;
}
