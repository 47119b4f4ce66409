#pragma once
// The "Quillbay Mini Terminal": one serial port, a terminal screen that
// shows what arrives (control characters in the chosen mode) and sends what
// is typed, the line lamps, and saving the screen to a file. It lives in a
// module beside the program with Qt Serial Port (ui/CMakeLists.txt).

#include "logic/terminal_rules.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QSerialPort>

class QTimer;

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class TColorButton;
class TRadioGroup;

// The terminal screen: received text at the cursor, typed keys go out.
class TComTerminal : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TComTerminal(QWidget* parent);
  bool SendLF = false;    // Return also sends a line feed
  bool AppendLF = false;  // a received CR also moves down
  bool WrapLines = true;
  void SetWrapLines(bool on);
  // Shows received bytes; counted control characters also as codes in code_colour.
  void Receive(const QByteArray& bytes, TControlCharDisplay mode, const QColor& code_colour);
  // A carriage return held back for a following line feed takes effect.
  void FlushPending();
  // The screen as text, one line per screen line.
  QString ScreenText() const;
  static constexpr int Rows = 100;
  static constexpr int Columns = 75;

signals:
  void SendBytes(const QByteArray& bytes);

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

private:
  void PutText(const QString& text, const QTextCharFormat& format);
  void Apply(const TTerminalPiece& piece, const QTextCharFormat& code_format);
  // Moves the cursor to a line and column, adding lines and blanks as needed.
  void MoveTo(int block, int column);
  TTerminalParser parser_;
  QTimer* flush_timer_;
  QTextCharFormat normal_;
};

struct TComPortSettings {
  QString Port = QStringLiteral("/dev/ttyS0");
  qint32 BaudRate = 9600;
  QSerialPort::DataBits DataBits = QSerialPort::Data8;
  QSerialPort::Parity Parity = QSerialPort::NoParity;
  QSerialPort::StopBits StopBits = QSerialPort::OneStop;
  QSerialPort::FlowControl FlowControl = QSerialPort::HardwareControl;
};
// Section "ComPort" of the settings file, keys "Port", "BaudRate",
// "StopBits", "DataBits", "Parity", "FlowControl" (and "CustomBaudRate").
TComPortSettings load_com_port_settings(const QString& ini_path);
void save_com_port_settings(const QString& ini_path, const TComPortSettings& s);
QString stop_bits_text(QSerialPort::StopBits s);
QString parity_text(QSerialPort::Parity p);
QString flow_text(QSerialPort::FlowControl f);

class TfrmTerminal : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTerminal(QWidget* parent);
  ~TfrmTerminal() override;

  TComPortSettings Settings;
  QSerialPort* ComPort;
  TComTerminal* ComTerminal;
  QPushButton* btnConnect;
  QPushButton* btnSettings;
  QPushButton* btnTerminal;
  QPushButton* btnFont;
  QPushButton* btnSave;
  QPushButton* btnClear;
  QLabel* lblStatus;
  QLabel* lblConn;
  QLabel* ledTx;
  QLabel* ledRx;
  QLabel* ledCTS;
  QLabel* ledDSR;
  QLabel* ledConn;
  TRadioGroup* rgControlChars;
  TColorButton* cmboCntrl;
  QCheckBox* cbSendLF;
  QCheckBox* cbWrapLines;
  QCheckBox* cbAppendLF;
  QCheckBox* cbAutoConnect;

  // Opening: the stored port settings, auto connect, the three options.
  void Opening();
  void ConnectClick();
  bool Connected() const { return ComPort->isOpen(); }
  void RefreshStatus();
  // "&Save" to a chosen file; false when it could not be written.
  bool SaveScreen(const QString& file_name);
  void SerialSettingsClick();
  void TerminalSettingsClick();
  // Closing releases the port at once.
  void done(int r) override;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Section "frmTerminal" of the settings file.
  void LoadPlacement();
  void SavePlacement();
  void ApplyOptions();
  void Received();
  void Flash(QLabel* led);
  QTimer* lines_timer_;
  bool opened_ = false;
};

// The module's one entry point (the program loads it for the Terminal
// command): runs the terminal as a modal dialog of `owner`.
extern "C" void quillbay_terminal(QWidget* owner);
