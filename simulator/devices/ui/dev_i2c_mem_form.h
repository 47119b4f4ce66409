#pragma once
// TForm_dev_I2Cmem: the setting page (markers, device, file, write delay),
// the memory listing and the command log. Everything shown lives in the
// device.

#include "device_form.h"

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Tdevice_I2C_mem;

class TForm_dev_I2Cmem : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_I2Cmem(Tdevice_I2C_mem& device, QMdiArea& area);

  Tdevice_I2C_mem* memory() const;
  // The save dialog of the browse button: the proposed path in, true and
  // the chosen path out. Replaceable for tests.
  static std::function<bool(QString& path)> choose_file;

public slots:
  void combo_deviceChange(int index);
  void rb_ASCIIClick();
  void pagecontrolChange(int index);
  void knop_clearClick();
  void knop_browse_prog_docClick();
  void knop_helpClick();

protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QTabWidget* pagecontrol = nullptr;
  QComboBox* combo_device = nullptr;
  QLineEdit* Edit_filnam = nullptr;
  QLabel* label_answers = nullptr;  // the address the chip answers to
  std::array<QRadioButton*, 3> delays_{};
  QListWidget* lb_mem = nullptr;
  QListWidget* lb = nullptr;
  QPushButton* knop_clear = nullptr;
  QWidget* Panel_format = nullptr;
  QRadioButton* rb_ASCII = nullptr;
  QRadioButton* RB_hex = nullptr;
  size_t logged_ = 0;
  std::vector<std::string> shown_listing_;
};
