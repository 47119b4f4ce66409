/* A plug-in that answers with nonsense: too many pins, unknown pin kinds,
   texts at addresses nothing is mapped at, and (as a full plug-in) a
   negative item count and unreadable parameter texts. SAMPLE_FULL builds the
   full kind. The host must take none of it for real. */
#include "plugin_interface.h"

#include <stdint.h>

static const char* bad(uintptr_t at) { return (const char*)at; }

static void fill(T_DLL_create_record* r) {
  r->pin_count = 5000;
  r->device_name = bad(16);
  r->help_or_docs = bad(32);
  r->param_description = bad(48);
  r->own_param_count = -7;
  for (int i = 0; i < DLL_MAX_PINS; ++i) {
    r->pin_kind[i] = (uint8_t)(6 + i);
    r->pin_name[i] = i == 1 ? "Named" : bad(64 + (uintptr_t)i);
  }
}

#ifdef SAMPLE_FULL
void DLL_DEV_CREATE(int32_t instance, void* application, void* main_window, void** window, T_DLL_create_record* r) {
  (void)instance;
  (void)application;
  (void)main_window;
  *window = (void*)bad(80);
  fill(r);
}
void DLL_DEV_PRESETS_TO_FILE(int32_t instance, int32_t* count, const char** text) {
  (void)instance;
  *count = 2000000000;
  *text = bad(96);
}
#else
void DLL_DEV_CREATE(int32_t instance, T_DLL_create_record* r) {
  (void)instance;
  fill(r);
}
#endif

void DLL_DEV_DESTROY(int32_t instance) { (void)instance; }
void DLL_DEV_EXECUTE2(int32_t instance, T_DLL_exchange_record* x) {
  (void)instance;
  x->settings_changed = 1;
  x->resistance[0] = -5;
}
