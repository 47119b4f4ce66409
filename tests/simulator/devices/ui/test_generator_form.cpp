#include "dev_generator.h"
#include "dev_generator_form.h"
#include "form_fixture.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using GeneratorForm = Form_circuit;

TEST_F(GeneratorForm, ButtonsAndEditSetTheModel) {
  auto [dev, form] = add<Tdevice_generator, TForm_dev_Generator>(4);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Oscil [1]");
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_sinus")->isChecked());
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_duty1")->isChecked());
  click(form->findChild<QToolButton*>("knop_blok"));
  EXPECT_EQ(dev->shape, Tdevice_generator::shape_block);
  click(form->findChild<QToolButton*>("knop_duty3"));
  EXPECT_DOUBLE_EQ(dev->duty, 1.0 / 101);
  click(form->findChild<QToolButton*>("knop_inverted"));
  EXPECT_TRUE(dev->inverted);
  auto* edit = form->findChild<QLineEdit*>("Edit_frequency");
  edit->clear();
  QTest::keyClicks(edit, "250");
  EXPECT_DOUBLE_EQ(dev->frequency, 0);  // only Enter takes it
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(dev->frequency, 250);
  edit->clear();
  QTest::keyClicks(edit, "fast");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(dev->frequency, 1000);
}

TEST_F(GeneratorForm, LoadingShowsTheParametersAndTheMarkerFollowsTheModel) {
  auto [dev, form] = add<Tdevice_generator, TForm_dev_Generator>(4);
  dev->presets_from_file({"20", "30", "12.5", "T2I"});
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_frequency")->text(), "12.5");
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_triangle")->isChecked());
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_duty2")->isChecked());
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_inverted")->isChecked());
  TShapemore* out = form->marker("Shape_IO0");
  EXPECT_EQ(out->brush_colour(), colour_blue);
  EXPECT_EQ(hint(out), "NOT connected");
  dev->update_connection(0, -1, 0);
  form->refresh_now();
  EXPECT_EQ(out->brush_colour(), colour_navy);
}

}  // namespace
