/* A small simple plug-in for the host tests: "Out" follows the level of
   "In", "Aout" drives half the value read on "Ain", and a value of 999 on
   "Ain" fails the step. Variants leave exports out or declare no pins. */
#include "plugin_interface.h"

#include <string.h>

enum { calls_create, calls_destroy, calls_execute1, calls_execute2, calls_reset, calls_kinds };
static int calls[9][calls_kinds];

int sample_calls(int instance, int what) { return instance >= 1 && instance <= 8 ? calls[instance][what] : -1; }

static int ok(int instance) { return instance >= 1 && instance <= 8; }

void DLL_DEV_CREATE(int32_t instance, T_DLL_create_record* r) {
  if (!ok(instance)) return;
  calls[instance][calls_create]++;
  r->device_name = "Sample simple";
  r->help_or_docs = "sample_help.htm";
#ifdef SAMPLE_NO_PINS
  r->pin_count = 0;
#else
  static const char* const names[5] = {"In", "Out", "Ain", "Aout", "Bus"};
  static const uint8_t kinds[5] = {DLL_PIN_DIGITAL_IN, DLL_PIN_DIGITAL_OUT, DLL_PIN_ANALOG_IN, DLL_PIN_ANALOG_OUT,
                                   DLL_PIN_ANALOG_BIDIR};
  r->pin_count = 5;
  for (int i = 0; i < 5; ++i) {
    r->pin_name[i] = names[i];
    r->pin_kind[i] = kinds[i];
  }
  r->pin_driven[1] = 1;
  r->pin_driven[3] = 1;
#endif
}

#ifndef SAMPLE_WITHOUT_REQUIRED
void DLL_DEV_DESTROY(int32_t instance) {
  if (ok(instance)) calls[instance][calls_destroy]++;
}
#endif

void DLL_DEV_EXECUTE1(int32_t instance, T_DLL_exchange_record* x) {
  (void)x;
  if (ok(instance)) calls[instance][calls_execute1]++;
}

#ifndef SAMPLE_WITHOUT_REQUIRED
void DLL_DEV_EXECUTE2(int32_t instance, T_DLL_exchange_record* x) {
  if (!ok(instance)) return;
  calls[instance][calls_execute2]++;
  x->value[1] = x->value[0] ? 1 : 0;
  const int32_t half = x->value[2] / 2;
  if (x->drive[3] != half || x->resistance[3] != 100) {
    x->drive[3] = half;
    x->resistance[3] = 100;
    x->valid[3] = 0;
    x->settings_changed = 1;
  }
  x->value[3] = half;
  x->valid[1] = 1;
  if (x->value[2] == 999) x->step_failed = 1;
}
#endif

void DLL_DEV_DO_RESET(int32_t instance) {
  if (ok(instance)) calls[instance][calls_reset]++;
}
