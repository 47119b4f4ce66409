// A PIC window waits out its reset processing events. A partner program's
// link message that closes the simulator arrives meanwhile: the close waits
// for the reset to end instead of freeing the chip under it.
#include "circuit.h"
#include "main_window.h"
#include "pic14_coreform.h"
#include "pic14_form.h"
#include "qt/link.h"
#include "sim_values.h"
#include "support/modal_answer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Pic_reset_wait, ACloseFromAPartnerWaitsUntilTheResetIsOver) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("BENCHORA_HOME", home.path().toLocal8Bit());
  qputenv("BENCHORA_LINK_DIR", home.filePath("link").toLocal8Bit());
  ASSERT_TRUE(QFile::copy(DEVICES_INI, home.filePath("devices.ini")));
  closing_down = false;
  auto window = std::make_unique<TForm_Benchora>(QStringList());
  window->show();
  // The first activation (it reads the catalogue) makes a close free the circuit.
  ASSERT_TRUE(test_support::wait_until([&] { return !window->catalogue().type_definitions.empty(); }));
  ASSERT_TRUE(window->create_device(2));
  window->refresh_circuit();
  auto* chip = dynamic_cast<tPIC_14_coreform*>(circuit().device(1));
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(dynamic_cast<Tform_PIC14*>(chip->window), nullptr);

  bool close_handled = false, chip_kept = false;
  QTimer::singleShot(0, window.get(), [&] {
    // Code 1 asks the simulator to close; the sender is gone before the
    // message is handled.
    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    sender.start(LINK_SENDER, {QString::number(window->link_endpoint()->handle()), "1", "0"});
    ASSERT_TRUE(sender.waitForFinished(10000));
    ASSERT_EQ(sender.exitCode(), 0);
    close_handled = test_support::wait_until([] { return closing_down; }, 5000);
    chip_kept = circuit().device(1) == chip;
  });
  // A chip freed under the wait takes the wait's timer with it: the loops
  // end here then, and the test fails instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(15000);
  Tform_PIC14::reset_wait_ms = 2000;
  chip->do_reset();
  Tform_PIC14::reset_wait_ms = 0;

  EXPECT_TRUE(close_handled);
  EXPECT_TRUE(chip_kept);
  // The reset ran to its end on the chip that started it.
  EXPECT_EQ(circuit().device(1), chip);
  // Then the queued close is carried out.
  EXPECT_TRUE(test_support::wait_until([&] { return !window->isVisible(); }, 5000));
  window.reset();
  circuit().free_devices();
  closing_down = false;
  qunsetenv("BENCHORA_LINK_DIR");
}

}  // namespace
