// The Tolvern windows and the serial ports as the windowed program has them:
// from their modules beside the program. This test program links neither
// and exports its symbols, as Benchora does; it also runs the RS232 tests
// and the every-kind window test of the folder above (see CMakeLists.txt).
#include "dev_rs232.h"
#include "dev_rs232_form.h"
#include "dev_rs232_tolvern.h"
#include "form_fixture.h"
#include "serial_port_qt.h"
#include "tolvern_form_loader.h"

#include <QPlainTextEdit>
#include <QRadioButton>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Module_windows = Form_circuit;

TEST_F(Module_windows, TolvernWindowsComeFromTheirModuleAndServeTheirDevices) {
  for (int32_t i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(create_device(circuit(), 31));
    auto* device = dynamic_cast<Tdevice_RS232_tolvern*>(circuit().devices[i]);
    ASSERT_NE(device, nullptr);
    QWidget* form = make_device_form(*device, *area);
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form->metaObject()->className(), "Tform_tolvern");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(device->window->exists());
    EXPECT_STREQ(form->findChild<QWidget*>("Editor_main")->metaObject()->className(), "QsciScintilla");
    // The interpreter's echo shows; what the user types is queued.
    for (char c : std::string("ok")) device->received(uint8_t(c));
    auto* terminal = form->findChild<QPlainTextEdit*>("terminal");
    EXPECT_EQ(terminal->toPlainText(), "ok");
    QTest::keyClicks(terminal, "x");
    ASSERT_EQ(device->write_index, device->read_index + 1);
    EXPECT_EQ(device->queue_characters[size_t(device->read_index)], 'x');
  }
  // Other kinds never load it.
  EXPECT_EQ(tolvern_form_from_module("libbenchora_no_such_terminal.so", circuit().power_supply(), *area), nullptr);
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(Module_windows, ModulesThatCannotBeLoadedAreNamedOnceAndTheRestWorks) {
  ASSERT_TRUE(create_device(circuit(), 31));
  Tdevice& tolvern = *circuit().devices[1];
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(tolvern_form_from_module("libbenchora_no_such_terminal.so", tolvern, *area), nullptr);
  EXPECT_FALSE(tolvern.window->exists());

  set_serial_line_maker([](const Tserial_received& received, std::string* problem) {
    return serial_line_from_module("libbenchora_no_such_serial.so", received, problem);
  });
  auto [term, form] = add<Tdevice_RS232, TForm_dev_RS232>(5);
  add<Tdevice_RS232, TForm_dev_RS232>(5);
  set_serial_line_maker(nullptr);
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_THAT(rec.messages[0], StartsWith("The Tolvern Serial Device's window module could not be loaded: "));
  EXPECT_THAT(rec.messages[0], HasSubstr("libbenchora_no_such_terminal.so"));
  EXPECT_THAT(rec.messages[1], StartsWith("The RS232 Terminal's serial port module could not be loaded: "));
  EXPECT_THAT(rec.messages[1], HasSubstr("libbenchora_no_such_serial.so"));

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
  // The real modules are still there for the windows made after.
  EXPECT_NE(make_device_form(tolvern, *area), nullptr);
  EXPECT_EQ(rec.messages.size(), 2u);
}

}  // namespace
