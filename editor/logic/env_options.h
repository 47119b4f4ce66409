#pragma once
// What the environment options check and offer without their window.

#include <QString>
#include <QStringList>

// Defaults of the fields: the compiler "jalv2" found on PATH (else in
// ~/jalv2), the library folder ~/jalv2/chipdef, the browse start
// ~/jalv2/chipdefs.
QString env_default_compiler();
QString env_default_library_path();
QString env_library_browse_start();
inline QString env_default_programmer_params() { return QStringLiteral("%F "); }

// The messages that keep the dialog open, in the order shown; empty when it
// may close.
QStringList env_options_close_messages(const QString& compiler_text, const QString& library_text);

// The keys that the dialog keeps in the section "Compiler" (besides the
// recent programmers).
QStringList env_option_keys();

// Recent programmers: "ProgrammerMRU1" ... newest first, without repeats.
inline constexpr int programmer_mru_size = 8;
QString programmer_mru_key(int number);
void add_recent_programmer(QStringList& list, const QString& file);
