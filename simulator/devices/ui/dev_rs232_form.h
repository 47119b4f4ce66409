#pragma once
// TForm_dev_RS232: the terminal page (typed text on top, received text at
// the bottom), the settings page and the real-port page, with the bridge to
// a real serial port. Settings and received text live in the device.

#include "device_form.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class Tdevice_RS232;
class Tserial_port_qt;

class TForm_dev_RS232 : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_RS232(Tdevice_RS232& device, QMdiArea& area);
  ~TForm_dev_RS232() override;

  Tdevice_RS232* terminal() const;
  Tserial_port_qt* CommPortDriver = nullptr;

  // Reads the settings page into the device and applies them.
  void PageControlChanging();
  void FormResize();

public slots:
  void Edit_Baudrate2KeyDown();
  void Edit_deviationKeyDown();
  void UpDown_errorClick(int position);
  void sb_transmit_asciiClick();
  void rb_comm1Click(QRadioButton* button);
  void combo_baudrateClick();
  void knop_helpClick();

protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void read_settings_page();
  void show_receive();

  QTabWidget* PageControl = nullptr;
  QLineEdit* Edit_Baudrate2 = nullptr;
  QPlainTextEdit* Memo_transmit = nullptr;
  QPlainTextEdit* Memo_receive = nullptr;
  QSplitter* Splitter = nullptr;
  QToolButton* sb_transmit_ascii = nullptr;
  QToolButton* sb_transmit_hex = nullptr;
  QToolButton* sb_transmit_invert = nullptr;
  QToolButton* sb_receive_ascii = nullptr;
  QToolButton* sb_receive_hex = nullptr;
  QToolButton* sb_receive_invert = nullptr;
  std::array<QRadioButton*, 2> send_direct_{};
  std::array<QRadioButton*, 3> send_crlf_{};
  QWidget* rg_send_CRLF = nullptr;
  QLineEdit* Edit_Baudrate = nullptr;
  QLineEdit* Edit_deviation = nullptr;
  QSpinBox* UpDown_error = nullptr;
  std::array<QRadioButton*, 9> comm_{};
  QComboBox* combo_baudrate = nullptr;
  QLabel* status_[2] = {nullptr, nullptr};
  int settings_page_ = 1;
  int last_page_ = 0;
  size_t shown_lines_ = 0;
  int32_t splitter_shown_ = -1;
};
