/* A small full plug-in for the host tests. It builds no real window (it
   hands back a token the host must only keep), drives "Bus" with the level
   of "In", keeps the parameter items and connection texts it is given, and
   counts its calls. SAMPLE_MINIMAL leaves all but four exports out. */
#include "plugin_interface.h"

#include <stdio.h>
#include <string.h>

enum { c_create, c_destroy, c_exec1, c_exec2, c_focus, c_go_fast, c_reset, c_update, c_deleted, c_presets_in, c_kinds };
static int calls[9][c_kinds];
static char window_token[9];
static char docs[9][256];
static char presets_in[9][256];
static int presets_in_count[9];
static char connection[9][3][128];
#ifndef SAMPLE_MINIMAL
static char presets_out[9][256] = {"", "a,b", "a,b", "a,b", "a,b", "a,b", "a,b", "a,b", "a,b"};
#endif

static int ok(int instance) { return instance >= 1 && instance <= 8; }

int sample_full_calls(int instance, int what) { return ok(instance) ? calls[instance][what] : -1; }
const char* sample_full_docs(int instance) { return ok(instance) ? docs[instance] : ""; }
const char* sample_full_presets_in(int instance, int* count) {
  *count = ok(instance) ? presets_in_count[instance] : -1;
  return ok(instance) ? presets_in[instance] : "";
}
const char* sample_full_connection(int instance, int pin) { return ok(instance) && pin >= 0 && pin < 3 ? connection[instance][pin] : ""; }
void* sample_full_window(int instance) { return ok(instance) ? &window_token[instance] : 0; }

void DLL_DEV_CREATE(int32_t instance, void* application, void* main_window, void** window, T_DLL_create_record* r) {
  (void)application;
  (void)main_window;
  if (!ok(instance)) return;
  calls[instance][c_create]++;
  snprintf(docs[instance], sizeof docs[instance], "%s", r->help_or_docs ? r->help_or_docs : "");
  *window = &window_token[instance];
  static const char* const names[3] = {"In", "Bus", "Ain"};
  static const uint8_t kinds[3] = {DLL_PIN_DIGITAL_IN, DLL_PIN_TRISTATE, DLL_PIN_ANALOG_IN};
  r->device_name = "Sample full";
  r->param_description = "a, b";
  r->own_param_count = 2;
  r->pin_count = 3;
  for (int i = 0; i < 3; ++i) {
    r->pin_name[i] = names[i];
    r->pin_kind[i] = kinds[i];
  }
  r->pin_driven[1] = 1;
}

void DLL_DEV_DESTROY(int32_t instance) {
  if (ok(instance)) calls[instance][c_destroy]++;
}

void DLL_DEV_EXECUTE1(int32_t instance, T_DLL_exchange_record* x) {
  (void)x;
  if (ok(instance)) calls[instance][c_exec1]++;
}

void DLL_DEV_EXECUTE2(int32_t instance, T_DLL_exchange_record* x) {
  if (!ok(instance)) return;
  calls[instance][c_exec2]++;
  x->value[1] = x->value[0] ? 1 : 0;
}

#ifndef SAMPLE_MINIMAL
void DLL_DEV_FOCUS(int32_t instance) {
  if (ok(instance)) calls[instance][c_focus]++;
}
void DLL_DEV_GO_FAST(int32_t instance) {
  if (ok(instance)) calls[instance][c_go_fast]++;
}
void DLL_DEV_DO_RESET(int32_t instance) {
  if (ok(instance)) calls[instance][c_reset]++;
}
void DLL_DEV_PRESETS_TO_FILE(int32_t instance, int32_t* count, const char** text) {
  if (!ok(instance)) return;
  *count = 2;
  *text = presets_out[instance];
}
void DLL_DEV_PRESETS_FROM_FILE(int32_t instance, int32_t* count, const char** text) {
  if (!ok(instance)) return;
  calls[instance][c_presets_in]++;
  presets_in_count[instance] = *count;
  snprintf(presets_in[instance], sizeof presets_in[instance], "%s", *text ? *text : "");
}
void DLL_DEV_UPDATE_CONNECTION(int32_t instance, int32_t pin, const char* text) {
  if (!ok(instance)) return;
  calls[instance][c_update]++;
  if (pin >= 0 && pin < 3) snprintf(connection[instance][pin], sizeof connection[instance][pin], "%s", text ? text : "");
}
void DLL_DEV_UPDATE_DEVICE_DELETED(int32_t instance) {
  if (ok(instance)) calls[instance][c_deleted]++;
}
#endif
