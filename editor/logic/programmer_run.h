#pragma once
// The chip programmer's command: the device guess from the main file's
// includes and the placeholders of the parameter template.
//
// The template is split into arguments first (blanks separate, double quotes
// group and are removed), then each placeholder is replaced inside its
// argument, so a hex file name with blanks stays one argument and a value is
// never scanned for further placeholders.

#include <QString>
#include <QStringList>

// "piclist.txt" of the program folder, one name a line, or the built-in list;
// upper case, in order of preference.
QStringList programmer_device_list(const QString& program_folder);

// The first listed device found in the prefix (before the first "_") of an
// include name, trying the includes in order; empty when none.
QString FindDeviceName(const QStringList& include_names, const QStringList& devices);

// The template's arguments with "%F", "%f", "%N", "%n" (first of each, exact
// case) and "%D" (first, either case) replaced. On this system a file has one
// name, so the long and the short forms are the same text.
QStringList programmer_arguments(const QString& template_text, const QString& hex_file, const QString& device);

// "Execute Programmer Application with hex file %s ?" with the name part.
QString programmer_question(const QString& hex_file);
QString programmer_missing_message();
