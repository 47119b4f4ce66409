// The RS232 terminal window.
#include "dev_rs232.h"
#include "dev_rs232_form.h"
#include "form_fixture.h"
#include "serial_port_qt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace {
using Rs232Form = Form_circuit;

std::vector<uint8_t> ring_bytes(const Tdevice_RS232& d) {
  std::vector<uint8_t> out;
  for (int32_t i = d.ring_read; i != d.ring_write; i = (i + 1) % Tdevice_RS232::ring_size)
    out.push_back(d.ring[size_t(i)]);
  return out;
}

TEST_F(Rs232Form, TypingQueuesAndReceivedTextShows) {
  auto [term, form] = add<Tdevice_RS232, TForm_dev_RS232>(5);
  EXPECT_EQ(form->sub_window()->windowTitle(), "RS232 Terminal [1]");
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), 255);
  auto* memo = form->findChild<QPlainTextEdit*>("Memo_transmit");
  memo->setFocus();
  QTest::keyClicks(memo, "ok");
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(ring_bytes(*term), (std::vector<uint8_t>{'o', 'k', 13}));
  EXPECT_EQ(memo->toPlainText(), "ok\n");

  term->receive_lines = {"line one", "tw"};
  form->refresh_now();
  term->receive_lines.back() += "o";
  term->receive_lines.push_back("3");
  form->refresh_now();
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("Memo_receive")->toPlainText(), "line one\ntwo\n3");
}

TEST_F(Rs232Form, LeavingTheSettingsPageAppliesThem) {
  auto [term, form] = add<Tdevice_RS232, TForm_dev_RS232>(5);
  auto* pages = form->findChild<QTabWidget*>("PageControl");
  pages->setCurrentIndex(1);
  click(form->findChild<QToolButton*>("sb_receive_hex"));
  click(form->findChild<QToolButton*>("sb_transmit_invert"));
  auto* baud = form->findChild<QLineEdit*>("Edit_Baudrate");
  baud->setText("2400");
  QTest::keyClick(baud, Qt::Key_Return);
  EXPECT_EQ(term->baud_rate, 2400);
  EXPECT_EQ(term->ticks_per_bit, 42);
  pages->setCurrentIndex(0);
  EXPECT_TRUE(term->receive_hex);
  EXPECT_TRUE(term->transmit_inverted);
  form->refresh_now();
  auto labels = form->findChild<QStatusBar*>("StatusBar")->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), "TxD:  ASCII Invert top");
  EXPECT_EQ(labels[1]->text(), "RxD:  HEX bottom");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_Baudrate2")->text(), "2400");
}

TEST_F(Rs232Form, PortButtonsAndTheBridge) {
  auto [term, form] = add<Tdevice_RS232, TForm_dev_RS232>(5);
  // No /dev/ttyS* of the test machine can be assumed usable.
  EXPECT_TRUE(form->findChild<QRadioButton*>("RB_comm0")->isChecked());
  EXPECT_EQ(&term->port(), static_cast<Iserial_port*>(form->CommPortDriver));
  const uint8_t data[1] = {0x41};
  term->port_received(data, 1);
  form->refresh_now();
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("Memo_transmit")->toPlainText(), " $41");
  EXPECT_TRUE(term->transmit_echo.empty());
}

TEST_F(Rs232Form, ResizingSetsTheLineWidthAndTheStoredSize) {
  auto [term, form] = add<Tdevice_RS232, TForm_dev_RS232>(5);
  EXPECT_EQ(form->sub_window()->size(), QSize(220, 230));
  const int narrow = term->chars_per_line;
  form->sub_window()->resize(440, 300);
  QApplication::processEvents();
  EXPECT_EQ(term->window_width, 440);
  EXPECT_EQ(term->window_height, 300);
  EXPECT_GT(term->chars_per_line, narrow);
  std::vector<std::string> list;
  term->presets_to_file(list);
  EXPECT_EQ(list[2], "440");
}
}  // namespace
