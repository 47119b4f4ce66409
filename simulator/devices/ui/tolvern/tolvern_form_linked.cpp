// Linked in (the tests): the Tolvern devices' windows are made directly.

#include "dev_rs232_tolvern_form.h"
#include "device_forms.h"

namespace {
const Tdevice_form_registration registration(&benchora_tolvern_form);
}  // namespace
