/* The calling interface between Benchora and a plug-in device library.

   A plug-in is a shared object named in section "DLL files" of "devices.ini"
   (key: the type number; a name ending ".dll" is looked up as the same base
   name ending ".so") in the program folder. Types 1001..1999 are full
   plug-ins, which bring their own window; types 2001..2999 simple ones,
   whose window the simulator draws from the pin list.

   The records are owned by the simulator; a library reads and writes them
   only during a call. Texts handed to the simulator in the create record are
   copied right after DLL_DEV_CREATE returns. Every export takes the plug-in
   instance number (1..8 per kind, never reused in a program run) first.
   Fields follow the natural alignment of the platform. */
#ifndef BENCHORA_PLUGIN_INTERFACE_H
#define BENCHORA_PLUGIN_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DLL_MAX_PINS 100

/* Pin kinds and digital values, on the simulator's scale. */
enum {
  DLL_PIN_DIGITAL_IN = 0,
  DLL_PIN_DIGITAL_OUT = 1,
  DLL_PIN_TRISTATE = 2,
  DLL_PIN_ANALOG_IN = 3,
  DLL_PIN_ANALOG_OUT = 4,
  DLL_PIN_ANALOG_BIDIR = 5
};

typedef struct T_DLL_create_record {
  int32_t device_index;          /* host to library */
  int32_t type_number;           /* host to library */
  int32_t pin_count;             /* library to host, 0..100 */
  const char* help_or_docs;      /* simple: help page name (to host); full: documentation folder (to library) */
  const char* device_name;       /* library to host */
  int32_t own_param_count;       /* full: number of the device's own parameter items */
  const char* param_description; /* full: heading of the parameter line */
  uint8_t pin_kind[DLL_MAX_PINS];
  const char* pin_name[DLL_MAX_PINS];
  uint8_t pin_driven[DLL_MAX_PINS]; /* non-zero: the library writes this pin's value */
} T_DLL_create_record;

typedef struct T_DLL_exchange_record {
  uint8_t flag_1ms;    /* host to library: a simulated millisecond ends in this tick */
  uint8_t flag_100us;  /* host to library: 0.1 ms ends in this tick */
  uint8_t step_failed; /* library to host: non-zero makes the step fail */
  uint8_t padding;
  int32_t value[DLL_MAX_PINS]; /* both: pin state or the state of its source */
  int32_t reserved[DLL_MAX_PINS];
  int32_t resistance[DLL_MAX_PINS];      /* library to host, ohm */
  double capacitance[DLL_MAX_PINS];      /* library to host, nF */
  int32_t drive[DLL_MAX_PINS];           /* library to host, 0..1024 */
  int32_t peer_resistance[DLL_MAX_PINS]; /* host to library; 0 when unconnected */
  double peer_capacitance[DLL_MAX_PINS]; /* host to library; 0 when unconnected */
  int32_t peer_drive[DLL_MAX_PINS];      /* host to library; 0 when unconnected */
  double filtered[DLL_MAX_PINS];         /* both */
  uint8_t valid[DLL_MAX_PINS];           /* both: non-zero when the pin's node is up to date */
  uint8_t settings_changed;              /* both: non-zero asks the host to take R, C, drive */
} T_DLL_exchange_record;

/* Simple plug-in (types 2001..2999). DLL_DEV_CREATE, DLL_DEV_DESTROY and
   DLL_DEV_EXECUTE2 are required; DLL_DEV_EXECUTE1 and DLL_DEV_DO_RESET optional. */
typedef void (*T_DLL_simple_create)(int32_t instance, T_DLL_create_record* create);

/* Full plug-in (types 1001..1999): all eleven exports are expected. The
   application and main window are opaque handles of the host's toolkit (a
   QApplication and the QMdiArea of the main window); a library that builds
   no window leaves *window null. The host never frees that window. */
typedef void (*T_DLL_full_create)(int32_t instance, void* application, void* main_window, void** window,
                                  T_DLL_create_record* create);

typedef void (*T_DLL_instance_call)(int32_t instance); /* DESTROY, DO_RESET, FOCUS, GO_FAST, UPDATE_DEVICE_DELETED */
typedef void (*T_DLL_execute)(int32_t instance, T_DLL_exchange_record* exchange);
/* PRESETS_TO_FILE: the library sets *count and *text ("a,b,c").
   PRESETS_FROM_FILE: the host gives *count and *text, each item followed by ",". */
typedef void (*T_DLL_presets)(int32_t instance, int32_t* count, const char** text);
/* "NOT connected", or source device name, "(", its index, ") - ", source pin name. */
typedef void (*T_DLL_update_connection)(int32_t instance, int32_t pin, const char* connection);

#ifdef __cplusplus
}
#endif

#endif
