// The tick loop calls a device's phase only in the ticks it declares; the
// circuit must end exactly where calling every phase in every tick ends.
#include "circuit.h"
#include "dev_7segment.h"
#include "dev_ledbar.h"
#include "dev_push_switch.h"
#include "device_factory.h"
#include "host.h"
#include "pic14_coreform.h"
#include "run_control.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

enum : int32_t {
  t_divider = 1,
  t_628 = 2,
  t_generator = 4,
  t_ledbar = 6,
  t_keymatrix = 7,
  t_lcd = 8,
  t_dip = 9,
  t_stepper = 11,
  t_rcv = 18,
  t_net = 19,
  t_adapter = 20,
  t_amp = 21,
  t_byte_ledbar = 22,
  t_byte4 = 23,
  t_7segment = 28,
  t_i2c = 29,
  t_push = 30
};
constexpr int32_t rb0 = 8;

// Builds one of the circuits: with a 16F628 counting on PORTB, or with a
// signal generator as the only source.
void build(Tcircuit& c, bool with_pic) {
  auto add = [&](int32_t type) {
    EXPECT_TRUE(create_device(c, type));
    return c.device_count;
  };
  auto wire = [&](int32_t d, int32_t p, int32_t sd, int32_t sp) {
    c.connect_input(c.devices[d]->pins[size_t(p)], sd, sp);
  };
  int32_t src = 0, first = 0;
  if (with_pic) {
    src = add(t_628);
    auto& pic = dynamic_cast<tPIC_14_coreform&>(*c.devices[src]);
    // TRISB := 0; loop: incf PORTB,f; a 256-pass delay; goto loop
    const uint16_t words[] = {0x1683, 0x0186, 0x1283, 0x0A86, 0x0BA0, 0x2804, 0x2803};
    for (size_t i = 0; i < std::size(words); ++i) pic.program[i] = words[i];
    pic.predecode();
    first = rb0;
  } else {
    src = add(t_generator);
    c.devices[src]->presets_from_file({"0", "0", "2000", "B1U"});
    const int32_t div = add(t_divider);
    wire(div, 0, src, 0);
  }
  // Sources for the inputs: PORTB bits, or the generator and the divider.
  auto source = [&](int32_t k) -> std::pair<int32_t, int32_t> {
    if (with_pic) return {src, first + k % 8};
    return k % 2 ? std::pair{src + 1, 1} : std::pair{src, 0};
  };
  const int32_t bar = add(t_ledbar);
  for (int32_t k = 0; k < 8; ++k) wire(bar, k, source(k).first, source(k).second);
  const int32_t seg = add(t_7segment);
  for (int32_t k = 0; k < 10; ++k) wire(seg, k, source(k).first, source(k).second);
  const int32_t dip = add(t_dip);
  wire(dip, 1, source(3).first, source(3).second);
  const int32_t push = add(t_push);
  dynamic_cast<Tdevice_PUSH_switch&>(*c.devices[push]).click(0);
  if (with_pic) {
    wire(src, 0, dip, 2);
    wire(src, 1, push, 2);
  }
  const int32_t keys = add(t_keymatrix);
  for (int32_t k = 0; k < 4; ++k) wire(keys, k, source(k).first, source(k).second);
  const int32_t stepper = add(t_stepper);
  for (int32_t k = 0; k < 4; ++k) wire(stepper, k, source(k + 4).first, source(k + 4).second);
  for (int32_t type : {t_lcd, t_i2c, t_rcv, t_net, t_adapter, t_amp, t_byte_ledbar, t_byte4}) add(type);
}

std::string snapshot(const Tcircuit& c) {
  std::ostringstream s;
  for (int32_t i = 1; i <= c.device_count; ++i) {
    const Tdevice& d = *c.devices[i];
    s << i << ':' << d.error_text << '|';
    for (const tio_pin& p : d.pins) s << p.state << ',' << p.drive << ',' << p.node_value << ' ';
    for (int32_t v : d.next_outputs) s << v << ' ';
    if (auto* bar = dynamic_cast<const Tdevice_LEDbar*>(&d))
      for (int32_t v : bar->shown) s << v << ' ';
    if (auto* seg = dynamic_cast<const Tdevice_7segment*>(&d))
      for (uint8_t v : seg->lit) s << int(v) << ' ';
    if (auto* pic = dynamic_cast<const tPIC_14_coreform*>(&d)) s << "cycles " << pic->cycle_count;
    s << '\n';
  }
  return s.str();
}

void reset_time() {
  tick_count = 0;
  tick_100us_count = ms_count = 0;
  flag_100us = flag_1ms = flag_10ms = false;
  stop_request = step_request = loop_request = false;
}

// Every phase of every device in every tick, as the loop did before it
// knew what devices need.
void run_every_phase(Tcircuit& c, Trun_control& run, uint64_t ticks) {
  run.apply_frequency();
  run.call_timing_changed();
  ticks_per_100us = int32_t(simulation_frequency / 10000);
  simulation_running = true;
  for (uint64_t k = 0; k < ticks; ++k) {
    for (int32_t i = 1; i <= c.device_count; ++i) c.devices[i]->execute1();
    for (int32_t i = 1; i <= c.device_count; ++i) c.devices[i]->execute2();
    ++tick_count;
    flag_100us = flag_1ms = flag_10ms = false;
    if (uint32_t(tick_count) % uint32_t(ticks_per_100us) == 0) {
      ++tick_100us_count;
      flag_100us = true;
      flag_1ms = tick_100us_count % 10 == 0;
      if (flag_1ms) flag_10ms = ++ms_count % 10 == 0;
    }
  }
  simulation_running = false;
  for (int32_t i = 1; i <= c.device_count; ++i) c.devices[i]->stopped();
}

TEST(Tick_needs, DevicesEndWhereEveryPhaseInEveryTickEnds) {
  Trecording_host host;
  set_host(&host);
  for (bool with_pic : {true, false}) {
    SCOPED_TRACE(with_pic ? "with a PIC" : "with a generator");
    // Several runs, so that runs start and end between flagged ticks.
    const uint64_t runs[] = {1, 499, 12345, 100000, 7, 60000};
    std::vector<std::string> want, got;
    // The devices connect through the program's circuit.
    Tcircuit& c = circuit();
    {
      reset_time();
      c.free_devices();
      build(c, with_pic);
      Trun_control run(c);
      for (uint64_t n : runs) {
        run_every_phase(c, run, n);
        want.push_back(snapshot(c));
      }
    }
    {
      reset_time();
      c.free_devices();
      build(c, with_pic);
      Trun_control run(c);
      for (uint64_t n : runs) {
        run.stop_at_tick = tick_count + n;
        run.sb_startClick();
        got.push_back(snapshot(c));
      }
    }
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << "after run " << k + 1;
    // The PIC and the LED bar really moved.
    EXPECT_NE(want.front(), want.back());
    c.free_devices();
  }
  reset_time();
  stop_request = true;
  set_host(nullptr);
}

}  // namespace
