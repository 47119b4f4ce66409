#pragma once
// Full plug-in devices bring their own window. The library gets the
// application and the main window's MDI area as opaque handles; a library
// built with the same Qt may add its own sub-window there, any other draws
// nothing. Selecting the device's tab calls the library's focus export.

void register_plugin_full_form();
