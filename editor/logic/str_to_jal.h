#pragma once
// The text-to-JAL converter: one JAL statement per character of a text.

#include <QString>
#include <QStringList>

enum class TStrToJALFormat { Assignment = 0, Call = 1 };

// The output memo's lines: with one_per_line the statements (pieces between
// tabs, empty ones left out), otherwise one line with the tabs as blanks.
// The input loses leading and trailing blanks and control characters first.
QStringList convert_text_to_jal(const QString& input, const QString& name, TStrToJALFormat format, bool one_per_line);

// The names the list starts with each time the dialog opens.
QStringList default_procedure_names();
