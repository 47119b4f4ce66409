#pragma once
// The question when the circuit file changed on disk since this window read
// or wrote it (another Benchora on the same file): Save As (the default),
// Overwrite, Reload, or Cancel, which writes nothing now; at the close Leave
// It (the file stays as the other program wrote it) in place of the last two.

#include "sim_session.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// nullopt when not interactive (BENCHORA_NONINTERACTIVE): no one to ask.
// `choose_name` is the Save As dialog ("" when cancelled, which asks again).
std::optional<Tdisk_change_choice> ask_changed_on_disk(QWidget* parent, const QString& file, bool closing,
                                                       const std::function<QString()>& choose_name);
