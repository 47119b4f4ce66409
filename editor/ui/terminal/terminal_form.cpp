/*
 * Runs a modal serial terminal window over one QSerialPort. Bytes from the port pass through
 * Received to the terminal screen, whose parser cuts them into pieces that Apply turns into text
 * and cursor moves; typed keys leave the screen as a SendBytes signal and are written if the port
 * is open. The port settings are loaded on the first show, before any connection is made, and
 * written back by the serial settings dialog. The window's check boxes and the screen's own fields
 * hold the same three options and have to be kept in step. Whether the window counts as connected
 * is read from the port itself, so RefreshStatus follows an open or close.
 */
#include "terminal_form.h"

#include "dialog_exec.h"
#include "editor_prefs_dialog.h"
#include "form_placement.h"
#include "named_widgets.h"

#include "base/ini.h"
#include "qt/combo_completion.h"
#include "qt/qt_colour.h"
#include "logic/form_storage.h"
#include "logic/program_folder.h"
#include "qt/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QShortcutEvent>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString com_section = QStringLiteral("ComPort");

// Pairs a Qt enum value with the text that stands for it both in the settings file and in the
// dialogs. Changing a text therefore makes value_of miss entries already stored with the old one.
struct Tnamed {
  int value;
  const char* text;
};
// In each of these three tables the first entry is also the answer of name_of for a value not
// listed, so the order matters.
const Tnamed stop_names[] = {{QSerialPort::OneStop, "1"},
                             {QSerialPort::OneAndHalfStop, "1.5"},
                             {QSerialPort::TwoStop, "2"}};
const Tnamed parity_names[] = {{QSerialPort::NoParity, "None"},
                               {QSerialPort::OddParity, "Odd"},
                               {QSerialPort::EvenParity, "Even"},
                               {QSerialPort::MarkParity, "Mark"},
                               {QSerialPort::SpaceParity, "Space"}};
const Tnamed flow_names[] = {{QSerialPort::HardwareControl, "Hardware"},
                             {QSerialPort::SoftwareControl, "Software"},
                             {QSerialPort::NoFlowControl, "None"}};
// These rates are offered in the settings dialog and stored as plain numbers; other rates are
// stored as "Custom" with a second key.
const int standard_bauds[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                              19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Searches the table by value. A value that is not in it gets the text of the first entry, so the
// result is never empty.
template <size_t N>
QString name_of(const Tnamed (&table)[N], int value) {
  for (const Tnamed& n : table)
    if (n.value == value) return QString::fromLatin1(n.text);
  return QString::fromLatin1(table[0].text);
}

// The reverse of name_of, ignoring case: "even" gives EvenParity. An unknown text gives def, so a
// damaged settings entry still ends in a valid enum value.
template <size_t N>
int value_of(const Tnamed (&table)[N], const QString& text, int def) {
  for (const Tnamed& n : table)
    if (text.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0) return n.value;
  return def;
}

// Draws a lamp through its style sheet. An unlit lamp keeps its hue at a third of the brightness:
// green #00ff00 becomes #005500.
void set_led(QLabel* led, const QColor& on_colour, bool on) {
  led->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: 5px;")
                         .arg(on ? on_colour.name() : on_colour.darker(300).name()));
}

}  // namespace

QString stop_bits_text(QSerialPort::StopBits s) { return name_of(stop_names, s); }
QString parity_text(QSerialPort::Parity p) { return name_of(parity_names, p); }
QString flow_text(QSerialPort::FlowControl f) { return name_of(flow_names, f); }

// Reads each key by itself and falls back to a usable value when it is missing or out of range, so
// one bad entry does not spoil the others.
TComPortSettings load_com_port_settings(const QString& ini_path) {
  const base::Tini_document ini = base::Tini_file(ini_path.toStdString()).load();
  TComPortSettings s;
  s.Port = read_form_string(ini, com_section, QStringLiteral("Port"), s.Port);
  const QString baud = read_form_string(ini, com_section, QStringLiteral("BaudRate"), QStringLiteral("9600"));
  bool ok = false;
  const int b = baud.toInt(&ok);
  // A positive number is taken even if it is not a standard rate. "Custom" with CustomBaudRate
  // 250000 gives 250000; another text, or a number of zero or less, leaves the 9600 of the struct.
  if (ok && b > 0) s.BaudRate = b;
  else if (baud.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
    const int custom = read_form_integer(ini, com_section, QStringLiteral("CustomBaudRate"), 9600);
    s.BaudRate = custom > 0 ? custom : 9600;
  }
  const int data = read_form_integer(ini, com_section, QStringLiteral("DataBits"), 8);
  // The DataBits enum values equal the bit counts, so a number from 5 to 8 can be cast directly; a
  // stored 9 becomes Data8.
  s.DataBits = data >= 5 && data <= 8 ? QSerialPort::DataBits(data) : QSerialPort::Data8;
  s.StopBits = QSerialPort::StopBits(
      value_of(stop_names, read_form_string(ini, com_section, QStringLiteral("StopBits"), "1"), QSerialPort::OneStop));
  s.Parity = QSerialPort::Parity(value_of(parity_names,
                                          read_form_string(ini, com_section, QStringLiteral("Parity"), "None"),
                                          QSerialPort::NoParity));
  s.FlowControl = QSerialPort::FlowControl(
      value_of(flow_names, read_form_string(ini, com_section, QStringLiteral("FlowControl"), "Hardware"),
               QSerialPort::HardwareControl));
  return s;
}

// Writes what load_com_port_settings can read back: 115200 is stored as BaudRate "115200", while
// 250000 is stored as BaudRate "Custom" and CustomBaudRate 250000.
void save_com_port_settings(const QString& ini_path, const TComPortSettings& s) {
  TFormStorage(ini_path).update([&](base::Tini_document& ini) {
    write_form_string(ini, com_section, QStringLiteral("Port"), s.Port);
    const bool standard = std::find(std::begin(standard_bauds), std::end(standard_bauds), s.BaudRate) !=
                          std::end(standard_bauds);
    write_form_string(ini, com_section, QStringLiteral("BaudRate"),
                      standard ? QString::number(s.BaudRate) : QStringLiteral("Custom"));
    // For a standard rate this key is not written; loading looks at it only when BaudRate says
    // "Custom".
    if (!standard) write_form_integer(ini, com_section, QStringLiteral("CustomBaudRate"), s.BaudRate);
    write_form_string(ini, com_section, QStringLiteral("StopBits"), stop_bits_text(s.StopBits));
    write_form_integer(ini, com_section, QStringLiteral("DataBits"), int(s.DataBits));
    write_form_string(ini, com_section, QStringLiteral("Parity"), parity_text(s.Parity));
    write_form_string(ini, com_section, QStringLiteral("FlowControl"), flow_text(s.FlowControl));
  });
}

// ---- terminal screen ----

TComTerminal::TComTerminal(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("ComTerminal"));
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::black);
  p.setColor(QPalette::Text, Qt::white);
  setPalette(p);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  setFont(f);
  // The screen is fed by the port, so there is no user editing to undo.
  setUndoRedoEnabled(false);
  setMaximumBlockCount(100000);
  // Plain text is inserted with this explicit format; otherwise it could take on the bold code
  // colour of the text beside it.
  normal_.setForeground(Qt::white);
  SetWrapLines(true);
  // Makes the cursor one character cell wide. It measures the widget's current font, so it has to
  // come after setFont.
  setCursorWidth(fontMetrics().horizontalAdvance(QLatin1Char('_')));
  flush_timer_ = new QTimer(this);
  // Receive starts this timer when the parser still holds something back; if it runs out after 50
  // ms, FlushPending releases it.
  flush_timer_->setSingleShot(true);
  flush_timer_->setInterval(50);
  connect(flush_timer_, &QTimer::timeout, this, &TComTerminal::FlushPending);
}

// Sets the flag and the widget's wrap mode together. Writing WrapLines directly would change what
// the Terminal dialog shows but not the screen.
void TComTerminal::SetWrapLines(bool on) {
  WrapLines = on;
  setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// With "ABCDEF" and the cursor at column 2, room is 4; putting "xy" selects "CD" and replaces it,
// giving "ABxyEF" with the cursor at column 4. The length of a block counts its separator, hence
// the minus one.
void TComTerminal::PutText(const QString& text, const QTextCharFormat& format) {
  QTextCursor c = textCursor();
  // Overwrite what stands right of the cursor on its line, as a terminal does.
  const int room = c.block().length() - 1 - c.positionInBlock();
  // The selection is capped at the end of the line. Going further would take in the line break and
  // join the next line to this one.
  if (room > 0) c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, qMin(room, int(text.size())));
  c.insertText(text, format);
  setTextCursor(c);
}

void TComTerminal::MoveTo(int block, int column) {
  QTextCursor c(document());
  while (document()->blockCount() <= block) {
    c.movePosition(QTextCursor::End);
    c.insertBlock(QTextBlockFormat(), normal_);
  }
  c = QTextCursor(document()->findBlockByNumber(block));
  // Leaves out the block separator, so this is the number of characters on the line.
  const int length = c.block().length() - 1;
  if (length < column) {
    c.movePosition(QTextCursor::EndOfBlock);
    // Fills the gap so that the column really exists: on a line of 3 characters, column 5 adds two
    // blanks and leaves the cursor behind them.
    c.insertText(QString(column - length, QLatin1Char(' ')), normal_);
  } else {
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
  }
  setTextCursor(c);
}

// Carries out one parsed piece relative to the text cursor. Line and column are taken before
// anything changes, because the erase cases need them to put the cursor back.
void TComTerminal::Apply(const TTerminalPiece& piece, const QTextCharFormat& code_format) {
  QTextCursor c = textCursor();
  const int line = c.blockNumber();
  const int column = c.positionInBlock();
  // The screen is the last Rows lines of the document, and what lies above is scrollback. With 250
  // lines top is 150 and last_row 249; with 10 lines top is 0 and last_row 99.
  const int top = qMax(0, document()->blockCount() - Rows);
  // Cursor commands stop at the screen's edges, as a terminal's do: a garbled
  // line must not ask for millions of lines or blanks.
  const int last_row = top + Rows - 1;
  // Text may already run past the last screen column. At column 80 the limit becomes 80, so a
  // forward move stays put instead of jumping back; at column 70 a move of 10 is cut to 4 and ends
  // at 74.
  const int last_column = qMax(column, Columns - 1);
  switch (piece.kind) {
    case TTerminalPiece::Text: PutText(piece.text, normal_); break;
    case TTerminalPiece::Code: PutText(piece.text, code_format); break;
    case TTerminalPiece::CarriageReturn: MoveTo(line, 0); break;
    case TTerminalPiece::Backspace: MoveTo(line, qMax(0, column - 1)); break;
    // A line feed keeps the column: after "abc" the next line starts with three blanks unless a
    // carriage return came first.
    case TTerminalPiece::LineFeed: MoveTo(line + 1, column); break;
    case TTerminalPiece::CursorUp: MoveTo(qMax(top, line - piece.n), column); break;
    case TTerminalPiece::CursorDown: MoveTo(line + qMin(piece.n, qMax(0, last_row - line)), column); break;
    case TTerminalPiece::CursorForward: MoveTo(line, column + qMin(piece.n, last_column - column)); break;
    case TTerminalPiece::CursorBack: MoveTo(line, qMax(0, column - piece.n)); break;
    // Row and column count from 1 within the screen, so 1 and 1 mean line top, column 0, and row
    // 500 is cut to the last screen row.
    case TTerminalPiece::CursorPosition: MoveTo(top + qMin(piece.n, Rows) - 1, qMin(piece.m, Columns) - 1); break;
    case TTerminalPiece::EraseDisplay:
      if (piece.n == 2) {
        // This empties the whole document, scrollback included, and leaves the cursor at its
        // start.
        clear();
      } else if (piece.n == 0) {
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
      } else {
        c.setPosition(document()->findBlockByNumber(top).position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        MoveTo(line, column);
      }
      break;
    case TTerminalPiece::EraseLine: {
      QTextCursor e = textCursor();
      // Kind 0 erases from the cursor to the end of the line and keeps what stands to its left.
      if (piece.n == 0) e.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      else {
        e.movePosition(QTextCursor::StartOfBlock);
        e.movePosition(piece.n == 1 ? QTextCursor::Right : QTextCursor::EndOfBlock, QTextCursor::KeepAnchor,
                       piece.n == 1 ? column : 1);
      }
      e.removeSelectedText();
      // Erasing a whole line leaves it empty, so MoveTo pads it with blanks up to the old column
      // and the next text lands where it would have.
      MoveTo(line, column);
      break;
    }
  }
}

// The parser is a member and outlives the call, so a chunk boundary set by the port does not lose
// what it has pending.
void TComTerminal::Receive(const QByteArray& bytes, TControlCharDisplay mode, const QColor& code_colour) {
  QTextCharFormat code_format;
  code_format.setForeground(code_colour);
  code_format.setFontWeight(QFont::Bold);
  for (const TTerminalPiece& piece : parser_.Feed(bytes, mode, AppendLF)) Apply(piece, code_format);
  // A return at the end of a chunk waits briefly for its line feed.
  if (parser_.Pending()) flush_timer_->start();
  ensureCursorVisible();
}

// Runs from the timer, where no display mode or code colour is at hand, so the pieces are shown in
// the plain format.
void TComTerminal::FlushPending() {
  for (const TTerminalPiece& piece : parser_.Flush(AppendLF)) Apply(piece, normal_);
}

QString TComTerminal::ScreenText() const { return toPlainText(); }

// The base class is not called, so a typed key is not shown on the screen; it appears there only
// if the device echoes it. Keys that carry no text, such as the arrows, send nothing, and
// characters outside Latin-1 cannot be sent as they are.
void TComTerminal::keyPressEvent(QKeyEvent* e) {
  const bool ret = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  QByteArray bytes;
  if (ret) bytes = terminal_typed_bytes({}, true, SendLF);
  else if (e->key() == Qt::Key_Backspace) bytes = "\b";
  else if (e->key() == Qt::Key_Escape) bytes = "\x1b";
  else if (!e->text().isEmpty()) bytes = e->text().toLatin1();
  if (!bytes.isEmpty()) emit SendBytes(bytes);
  // Accepting keeps the key from the dialog, where Escape would close the window.
  e->accept();
}

// Scrolls a whole page for one wheel event, whatever the size of its delta; a negative y goes
// towards the newer text.
void TComTerminal::wheelEvent(QWheelEvent* e) {
  QScrollBar* bar = verticalScrollBar();
  bar->triggerAction(e->angleDelta().y() < 0 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
  e->accept();
}

// ---- the window ----

TfrmTerminal::TfrmTerminal(QWidget* parent) : QDialog(parent) {
  // The placement is loaded and stored under this name, so it must be set before LoadPlacement
  // runs and must not change without thought for stored settings.
  setObjectName(QStringLiteral("frmTerminal"));
  setWindowTitle(QStringLiteral("Quillbay Mini Terminal"));
  ComPort = new QSerialPort(this);
  ComPort->setObjectName(QStringLiteral("ComPort"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const char* caption) {
    auto* b = add_named<QPushButton>(buttons, this, name, caption);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
    // click one of them.
    b->setAutoDefault(false);
    return b;
  };
  btnConnect = button("btnConnect", "&Connect");
  btnSettings = button("btnSettings", "S&erial Settings.");
  btnTerminal = button("btnTerminal", "&Terminal..");
  btnFont = button("btnFont", "&Font..");
  btnSave = button("btnSave", "&Save");
  // Alt+C is Connect's alone.
  btnClear = button("btnClear", "C&lear");
  layout->addLayout(buttons);

  auto* status = new QHBoxLayout;
  lblStatus = new QLabel(QStringLiteral("Disconnected"), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  status->addWidget(lblStatus, 1);
  // Adds a lamp and its caption to the status row and returns both. Only the connection lamp's
  // caption is kept, since RefreshStatus rewrites it.
  const auto led = [&](const char* name, const char* caption) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFixedSize(10, 10);
    status->addWidget(l);
    auto* text = new QLabel(QString::fromLatin1(caption), this);
    status->addWidget(text);
    return std::pair{l, text};
  };
  ledTx = led("ledTx", "Transmit").first;
  ledRx = led("ledRx", "Receive").first;
  ledCTS = led("ledCTS", "CTS").first;
  ledDSR = led("ledDSR", "DSR").first;
  auto conn = led("ledConn", "Disonnected");
  ledConn = conn.first;
  lblConn = conn.second;
  lblConn->setObjectName(QStringLiteral("lblConn"));
  layout->addLayout(status);

  ComTerminal = new TComTerminal(this);
  ComTerminal->setMinimumSize(600, 300);
  layout->addWidget(ComTerminal, 1);

  auto* ascii = new QGroupBox(QStringLiteral(" ASCII Settings "), this);
  auto* al = new QGridLayout(ascii);
  // Received casts the chosen index straight to TControlCharDisplay, so the order of these
  // captions has to follow that enum.
  rgControlChars = new TRadioGroup(QStringLiteral("Control Character Display"),
                                   {QStringLiteral("Ignore"), QStringLiteral("As ASCII code "),
                                    QStringLiteral("As ASCII code except for CR and LF")},
                                   ascii);
  rgControlChars->setObjectName(QStringLiteral("rgControlChars"));
  rgControlChars->SetItemIndex(0);
  al->addWidget(rgControlChars, 0, 0, 4, 1);
  al->addWidget(new QLabel(QStringLiteral("Font Color of Hexadecimal display\nof Control Characters"), ascii), 0, 1);
  cmboCntrl = new TColorButton(ascii);
  cmboCntrl->setObjectName(QStringLiteral("cmboCntrl"));
  cmboCntrl->SetColorValue(clLime);
  // No default button: Return belongs to the terminal, never to the colour.
  cmboCntrl->setAutoDefault(false);
  al->addWidget(cmboCntrl, 0, 2);
  cbSendLF = new QCheckBox(QStringLiteral("Send line feeds with carriage return"), ascii);
  cbSendLF->setObjectName(QStringLiteral("cbSendLF"));
  cbWrapLines = new QCheckBox(QStringLiteral("Wrap lines that exceed terminal width"), ascii);
  cbWrapLines->setObjectName(QStringLiteral("cbWrapLines"));
  cbWrapLines->setChecked(true);
  cbAppendLF = new QCheckBox(QStringLiteral("Append line feeds to carriage return"), ascii);
  cbAppendLF->setObjectName(QStringLiteral("cbAppendLF"));
  al->addWidget(cbSendLF, 1, 1, 1, 2);
  al->addWidget(cbWrapLines, 2, 1, 1, 2);
  al->addWidget(cbAppendLF, 3, 1, 1, 2);
  layout->addWidget(ascii);
  cbAutoConnect = new QCheckBox(QStringLiteral("Auto Connect on Startup"), this);
  cbAutoConnect->setObjectName(QStringLiteral("cbAutoConnect"));
  layout->addWidget(cbAutoConnect);

  set_led(ledTx, Qt::green, false);
  set_led(ledRx, Qt::green, false);
  set_led(ledCTS, Qt::red, false);
  set_led(ledDSR, Qt::blue, false);
  set_led(ledConn, Qt::red, false);

  connect(btnConnect, &QPushButton::clicked, this, &TfrmTerminal::ConnectClick);
  // Lets eventFilter see the button's shortcut event before the button handles it.
  btnConnect->installEventFilter(this);
  connect(btnSettings, &QPushButton::clicked, this, &TfrmTerminal::SerialSettingsClick);
  connect(btnTerminal, &QPushButton::clicked, this, &TfrmTerminal::TerminalSettingsClick);
  connect(btnFont, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, ComTerminal->font(), this);
    if (ok) ComTerminal->setFont(f);
  });
  connect(btnSave, &QPushButton::clicked, this, [this] {
    QString name;
    // Without a user to ask, the name comes from a prepared answer, and an unconfirmed one counts
    // as a cancelled file dialog.
    if (pqt::noninteractive()) {
      const pqt::Ttext_answer a = pqt::take_text_answer(QStringLiteral("Save"));
      if (!a.confirmed) return;
      name = a.text;
    } else {
      name = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("capture.log"));
      if (name.isEmpty()) return;
    }
    SaveScreen(name);
  });
  connect(btnClear, &QPushButton::clicked, ComTerminal, &QPlainTextEdit::clear);
  // Uses clicked and not toggled on purpose of order: setChecked emits only toggled. When
  // TerminalSettingsClick updates the boxes one by one, a toggled handler would run ApplyOptions
  // after the first and put the old states of the other two back into the screen.
  for (QCheckBox* c : {cbSendLF, cbWrapLines, cbAppendLF})
    connect(c, &QCheckBox::clicked, this, [this] {
      ApplyOptions();
      ComTerminal->setFocus();
    });
  connect(ComPort, &QSerialPort::readyRead, this, &TfrmTerminal::Received);
  connect(ComPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // A vanished device closes the connection instead of spinning on errors;
    // what it sent before it went is still shown.
    if (e == QSerialPort::ResourceError && ComPort->isOpen()) {
      // Has to come before close, which discards the bytes still waiting in the buffer.
      Received();
      ComPort->close();
      RefreshStatus();
    }
  });
  connect(ComTerminal, &TComTerminal::SendBytes, this, [this](const QByteArray& bytes) {
    // Keys typed while the port is closed are dropped, not kept for the next connection.
    if (!ComPort->isOpen()) return;
    ComPort->write(bytes);
    Flash(ledTx);
  });
  LoadPlacement();
  // RefreshStatus and ConnectClick use this timer, so neither may run before it exists; Opening
  // calls them on the first show.
  lines_timer_ = new QTimer(this);
  lines_timer_->setInterval(200);
  // QSerialPort has no signal for changes of these lines, so they are polled five times a second
  // while connected. A pulse shorter than the interval can go unseen.
  connect(lines_timer_, &QTimer::timeout, this, [this] {
    if (!ComPort->isOpen()) return;
    const QSerialPort::PinoutSignals s = ComPort->pinoutSignals();
    set_led(ledCTS, Qt::red, s & QSerialPort::ClearToSendSignal);
    set_led(ledDSR, Qt::blue, s & QSerialPort::DataSetReadySignal);
  });
}

TfrmTerminal::~TfrmTerminal() {
  if (ComPort->isOpen()) ComPort->close();
}

void TfrmTerminal::LoadPlacement() {
  restore_placement(*this, base::Tini_file(settings_file_path().toStdString()).load(), objectName(), true);
}

void TfrmTerminal::SavePlacement() {
  try {
    TFormStorage(settings_file_path()).update([&](base::Tini_document& ini) {
      store_placement(*this, ini, objectName(), true);
    });
  } catch (const std::exception&) {
    // The placement is not worth a message on closing.
  }
}

void TfrmTerminal::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window restored from its minimised state gets a show event too, and the flag keeps that from
  // loading the settings and connecting again.
  if (!opened_) Opening();
}

void TfrmTerminal::Opening() {
  // Set first, because a failed auto connect shows a message whose event loop could deliver
  // another show event.
  opened_ = true;
  // Must precede ConnectClick, which takes the port name and line settings from here.
  Settings = load_com_port_settings(settings_file_path());
  if (cbAutoConnect->isChecked()) ConnectClick();
  ApplyOptions();
  RefreshStatus();
}

// Copies the boxes to the fields that key handling and Receive read. The opposite direction is at
// the end of TerminalSettingsClick.
void TfrmTerminal::ApplyOptions() {
  ComTerminal->SendLF = cbSendLF->isChecked();
  ComTerminal->SetWrapLines(cbWrapLines->isChecked());
  ComTerminal->AppendLF = cbAppendLF->isChecked();
}

// One button does both: an open port is closed, a closed one opened. A failed open reports the
// port name with the reason and leaves the window disconnected.
void TfrmTerminal::ConnectClick() {
  if (ComPort->isOpen()) {
    ComPort->close();
  } else {
    ComPort->setPortName(Settings.Port);
    if (ComPort->open(QIODevice::ReadWrite)) {
      ComPort->setBaudRate(Settings.BaudRate);
      ComPort->setDataBits(Settings.DataBits);
      ComPort->setParity(Settings.Parity);
      ComPort->setStopBits(Settings.StopBits);
      ComPort->setFlowControl(Settings.FlowControl);
      // The DTR line can only be set while the port is open, so this has to stay after open.
      ComPort->setDataTerminalReady(true);
      lines_timer_->start();
    } else {
      pqt::show_error(this, windowTitle(), Settings.Port + ": " + ComPort->errorString());
    }
  }
  RefreshStatus();
  // Typing can go on at once without a click into the screen, whether or not the port opened.
  ComTerminal->setFocus();
}

// Derives the button, texts and lamp from the port's real state and keeps none of its own, so it
// can be called at any time after construction. The status text comes from Settings, which is why
// the serial dialog calls it as well.
void TfrmTerminal::RefreshStatus() {
  const bool open = ComPort->isOpen();
  btnConnect->setText(open ? QStringLiteral("&Disconnect") : QStringLiteral("&Connect"));
  if (open)
    lblStatus->setText(terminal_status_text(Settings.Port, QString::number(Settings.BaudRate),
                                            stop_bits_text(Settings.StopBits), QString::number(int(Settings.DataBits)),
                                            parity_text(Settings.Parity), flow_text(Settings.FlowControl)));
  else lblStatus->setText(QStringLiteral("Disconnected"));
  lblConn->setText(open ? QStringLiteral("Connected") : QStringLiteral("Disonnected"));
  set_led(ledConn, Qt::red, open);
  // The counterpart of the start in ConnectClick.
  if (!open) lines_timer_->stop();
}

void TfrmTerminal::Received() {
  const QByteArray bytes = ComPort->readAll();
  // The error handler calls this without knowing whether bytes are left; with none the lamp stays
  // dark.
  if (bytes.isEmpty()) return;
  Flash(ledRx);
  // The index is limited to the three modes, so an index of -1 counts as 0, "Ignore".
  ComTerminal->Receive(bytes, TControlCharDisplay(qBound(0, rgControlChars->ItemIndex(), 2)),
                       pqt::to_qcolor(cmboCntrl->ColorValue()));
}

void TfrmTerminal::Flash(QLabel* led) {
  set_led(led, Qt::green, true);
  // The lamp is the timer's context object: if the window is destroyed within the 100 ms, the call
  // is dropped instead of reaching a deleted label.
  QTimer::singleShot(100, led, [led] { set_led(led, Qt::green, false); });
}

bool TfrmTerminal::SaveScreen(const QString& file_name) {
  // Written beside the old capture and renamed over it: a failed write
  // (a full disk) leaves the old one whole and is reported.
  const QByteArray bytes = ComTerminal->ScreenText().toLatin1();
  try {
    // The view only points into bytes, which must therefore stay alive until the write returns.
    base::write_file_atomic(QFile::encodeName(file_name).toStdString(),
                            std::string_view(bytes.constData(), size_t(bytes.size())));
  } catch (const base::Twrite_error& e) {
    pqt::show_error(this, windowTitle(),
                    QStringLiteral("Cannot save the screen to \"%1\": %2")
                        .arg(file_name, QString::fromLocal8Bit(e.reason.c_str())));
    return false;
  }
  return true;
}

// The dialog works on its own widgets and Settings changes only after OK. It is a stack object
// that owns its children, so their values must be read before the function ends.
void TfrmTerminal::SerialSettingsClick() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ComSetupDialog"));
  dialog.setWindowTitle(QStringLiteral("Serial Settings"));
  auto* form = new QFormLayout(&dialog);
  auto* port = new QComboBox(&dialog);
  port->setObjectName(QStringLiteral("cbPort"));
  // Editable, so a device path missing from the detected ports can still be entered and the stored
  // one shown.
  port->setEditable(true);
  pqt::offer_completion(*port);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) port->addItem(info.systemLocation());
  port->setCurrentText(Settings.Port);
  auto* baud = new QComboBox(&dialog);
  baud->setObjectName(QStringLiteral("cbBaud"));
  baud->setEditable(true);
  pqt::offer_completion(*baud);
  for (int b : standard_bauds) baud->addItem(QString::number(b));
  baud->setCurrentText(QString::number(Settings.BaudRate));
  auto* data = new QComboBox(&dialog);
  data->setObjectName(QStringLiteral("cbDataBits"));
  data->addItems({"5", "6", "7", "8"});
  data->setCurrentText(QString::number(int(Settings.DataBits)));
  auto* stop = new QComboBox(&dialog);
  stop->setObjectName(QStringLiteral("cbStopBits"));
  // The enum value travels as item data and is read back through currentData, so the text serves
  // only for display and for selecting the current entry.
  for (const Tnamed& n : stop_names) stop->addItem(QString::fromLatin1(n.text), n.value);
  stop->setCurrentText(stop_bits_text(Settings.StopBits));
  auto* parity = new QComboBox(&dialog);
  parity->setObjectName(QStringLiteral("cbParity"));
  for (const Tnamed& n : parity_names) parity->addItem(QString::fromLatin1(n.text), n.value);
  parity->setCurrentText(parity_text(Settings.Parity));
  auto* flow = new QComboBox(&dialog);
  flow->setObjectName(QStringLiteral("cbFlow"));
  for (const Tnamed& n : flow_names) flow->addItem(QString::fromLatin1(n.text), n.value);
  flow->setCurrentText(flow_text(Settings.FlowControl));
  form->addRow(QStringLiteral("Port"), port);
  form->addRow(QStringLiteral("Baud rate"), baud);
  form->addRow(QStringLiteral("Data bits"), data);
  form->addRow(QStringLiteral("Stop bits"), stop);
  form->addRow(QStringLiteral("Parity"), parity);
  form->addRow(QStringLiteral("Flow control"), flow);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(box);
  if (exec_dialog(dialog) == QDialog::Accepted) {
    Settings.Port = port->currentText().trimmed();
    bool ok = false;
    const int b = baud->currentText().toInt(&ok);
    // A rate that is not a positive number, such as "fast" or 0, leaves the previous one in force.
    if (ok && b > 0) Settings.BaudRate = b;
    Settings.DataBits = QSerialPort::DataBits(data->currentText().toInt());
    Settings.StopBits = QSerialPort::StopBits(stop->currentData().toInt());
    Settings.Parity = QSerialPort::Parity(parity->currentData().toInt());
    Settings.FlowControl = QSerialPort::FlowControl(flow->currentData().toInt());
    // An open connection takes the new line settings at once. The port name is not among them; it
    // is handed to the port in ConnectClick.
    if (ComPort->isOpen()) {
      ComPort->setBaudRate(Settings.BaudRate);
      ComPort->setDataBits(Settings.DataBits);
      ComPort->setParity(Settings.Parity);
      ComPort->setStopBits(Settings.StopBits);
      ComPort->setFlowControl(Settings.FlowControl);
    }
  }
  // As the set-up dialog of the port does: the settings are written afterwards either way.
  try {
    // Even after Cancel this writes the values now in use, so an entry that loading had replaced,
    // say DataBits 9 read as 8, is stored corrected.
    save_com_port_settings(settings_file_path(), Settings);
  } catch (const std::exception& e) {
    pqt::show_error(this, windowTitle(), QString::fromLocal8Bit(e.what()));
  }
  RefreshStatus();
}

// Edits the same three options as the boxes in the main window, starting from the screen's fields.
void TfrmTerminal::TerminalSettingsClick() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("TermSetupDialog"));
  dialog.setWindowTitle(QStringLiteral("Terminal"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* send = new QCheckBox(QStringLiteral("Send line feeds"), &dialog);
  send->setObjectName(QStringLiteral("cbTermSendLF"));
  send->setChecked(ComTerminal->SendLF);
  auto* wrap = new QCheckBox(QStringLiteral("Wrap lines"), &dialog);
  wrap->setObjectName(QStringLiteral("cbTermWrap"));
  wrap->setChecked(ComTerminal->WrapLines);
  auto* append = new QCheckBox(QStringLiteral("Append line feeds"), &dialog);
  append->setObjectName(QStringLiteral("cbTermAppendLF"));
  append->setChecked(ComTerminal->AppendLF);
  layout->addWidget(send);
  layout->addWidget(wrap);
  layout->addWidget(append);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(box);
  if (exec_dialog(dialog) == QDialog::Accepted) {
    ComTerminal->SendLF = send->isChecked();
    ComTerminal->SetWrapLines(wrap->isChecked());
    ComTerminal->AppendLF = append->isChecked();
  }
  RefreshStatus();
  // Brings the main window's boxes back in step. Otherwise the next click on one of them would run
  // ApplyOptions with outdated states of the others.
  cbSendLF->setChecked(ComTerminal->SendLF);
  cbWrapLines->setChecked(ComTerminal->WrapLines);
  cbAppendLF->setChecked(ComTerminal->AppendLF);
}

bool TfrmTerminal::eventFilter(QObject* watched, QEvent* event) {
  // Alt+C connects at once, not after a button's pressed look: the keys
  // typed right after it go out through the open port.
  if (watched == btnConnect && event->type() == QEvent::Shortcut && btnConnect->isEnabled() &&
      !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    // click() runs ConnectClick before it returns, whereas the button's own shortcut handling
    // delays the click for its animation.
    btnConnect->click();
    // Stops the event here; passed on, it would click the button again and undo the connection.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmTerminal::closeEvent(QCloseEvent* e) {
  if (ComPort->isOpen()) ComPort->close();
  // For a visible dialog QDialog turns the close into a reject, which leads to done(); the port is
  // already closed by then.
  QDialog::closeEvent(e);
}

// Accept, reject and Escape all end here, so this is the common place for releasing the port and
// storing the placement.
void TfrmTerminal::done(int r) {
  // Closing releases the port at once, so another program can open it.
  if (ComPort->isOpen()) ComPort->close();
  RefreshStatus();
  // Stored before QDialog::done hides the window, while its geometry is still that of the visible
  // window.
  SavePlacement();
  QDialog::done(r);
}

// C linkage keeps the name unmangled and default visibility keeps it exported, so a loader can
// find it by name. The window lives on the stack for one run, so the next call starts disconnected
// and reads the settings anew.
extern "C" __attribute__((visibility("default"))) void quillbay_terminal(QWidget* owner) {
  TfrmTerminal terminal(owner);
  exec_dialog(terminal);
}
