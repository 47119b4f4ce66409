// The device kinds in a simulation file: written and read back through the
// program's reader, with their parameters and connections.
#include "dev_ads1211.h"
#include "dev_dac1220.h"
#include "dev_data2file.h"
#include "dev_divider.h"
#include "dev_file2data.h"
#include "dev_generator.h"
#include "probe_bench.h"
#include "sim_file.h"

#include "base/ini.h"

namespace {

class Sources_circuit_file : public Tdevice_bench {};

TEST_F(Sources_circuit_file, KindsRoundTripWithTheirParametersAndConnections) {
  auto& g = add<Tdevice_generator>(4);
  g.presets_from_file({"11", "12", "440", "B3I"});
  auto& d = add<Tdevice_divider>(1);
  d.presets_from_file({"13", "14", "6", "SF"});
  connect(2, 0, 1, 0);
  auto& r = add<Tdevice_data2file>(15);
  r.names[0] = "a,b";  // the separator must not reach the file
  r.filename = "rec.dat";
  connect(3, 8, 2, 1);
  connect(3, 0, 1, 0);
  r.names[0] = "a,b";  // (the connection filled in an empty name only)
  add<Tdevice_file2data>(16).clock_text = "77";
  add<Tdevice_ADS1211>(13).crystal = 4000000;
  add<Tdevice_DAC1220>(10).active_page = 2;

  base::Tini_document doc;
  write_circuit(doc, circuit());
  const std::string text = doc.text();
  circuit().free_devices();

  base::Tini_document again;
  again.parse(text);
  const Tcircuit_read result = read_circuit(again, circuit(), [](int32_t t) { return create_device(circuit(), t); });
  EXPECT_TRUE(result.complete);
  ASSERT_EQ(circuit().device_count, 6);
  auto& g2 = dynamic_cast<Tdevice_generator&>(*circuit().devices[1]);
  EXPECT_DOUBLE_EQ(g2.frequency, 440);
  EXPECT_EQ(g2.shape, Tdevice_generator::shape_block);
  EXPECT_TRUE(g2.inverted);
  EXPECT_EQ(g2.window_top, 11);
  auto& d2 = dynamic_cast<Tdevice_divider&>(*circuit().devices[2]);
  EXPECT_EQ(d2.preset, 6);
  EXPECT_TRUE(d2.falling);
  EXPECT_FALSE(d2.fast);
  EXPECT_EQ(d2.pins[0].connection, &circuit().devices[1]->pins[0]);
  auto& r2 = dynamic_cast<Tdevice_data2file&>(*circuit().devices[3]);
  EXPECT_EQ(r2.names[0], "ab");
  EXPECT_EQ(r2.names[1], "");  // an unconnected input shows no name
  EXPECT_EQ(r2.filename, "rec.dat");
  EXPECT_EQ(r2.pins[8].connection, &circuit().devices[2]->pins[1]);
  EXPECT_EQ(r2.markers[8].brush, colour_light_green);
  EXPECT_EQ(dynamic_cast<Tdevice_file2data&>(*circuit().devices[4]).clock_text, "77");
  EXPECT_EQ(dynamic_cast<Tdevice_ADS1211&>(*circuit().devices[5]).crystal, 4000000u);
  EXPECT_EQ(dynamic_cast<Tdevice_DAC1220&>(*circuit().devices[6]).active_page, 2);
}

}  // namespace
