// The serial ports as the windowed program has them: from their module
// beside the program. This test program does not link them; it also runs
// the RS232 tests of the folder above (see CMakeLists.txt).
#include "dev_rs232.h"
#include "dev_rs232_form.h"
#include "form_fixture.h"
#include "serial_port_qt.h"

#include <QPlainTextEdit>
#include <QRadioButton>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Module_windows = Form_circuit;

TEST_F(Module_windows, ModulesThatCannotBeLoadedAreNamedOnceAndTheRestWorks) {
  set_serial_line_maker([](const Tserial_received& received, std::string* problem) {
    return serial_line_from_module("libbenchora_no_such_serial.so", received, problem);
  });
  auto [term, form] = add<Tdevice_RS232, TForm_dev_RS232>(5);
  add<Tdevice_RS232, TForm_dev_RS232>(5);
  set_serial_line_maker(nullptr);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_THAT(rec.messages[0], StartsWith("The RS232 Terminal's serial port module could not be loaded: "));
  EXPECT_THAT(rec.messages[0], HasSubstr("libbenchora_no_such_serial.so"));

  // The terminal without real ports: none to choose, a chosen one stays
  // closed, and the rest of the window works.
  for (int n = 1; n <= 8; ++n)
    EXPECT_FALSE(form->findChild<QRadioButton*>(QString("rb_comm%1").arg(n))->isEnabled()) << n;
  term->choose_port(2);
  EXPECT_FALSE(form->CommPortDriver->is_open());
  auto* memo = form->findChild<QPlainTextEdit*>("Memo_transmit");
  memo->setFocus();
  QTest::keyClicks(memo, "a");
  EXPECT_EQ(term->ring_write, (term->ring_read + 1) % Tdevice_RS232::ring_size);
}

}  // namespace
