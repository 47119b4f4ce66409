#pragma once
// A JAL source of the given length for the editor's benchmarks, with the usual mix of
// declarations, code, comments and blank lines: about 26 bytes a line, a million lines in 26 MB.

#include <QByteArray>

inline QByteArray jal_source(int lines) {
  QByteArray text;
  int n = 0;
  const auto add = [&](const QByteArray& line) {
    text += line;
    text += '\n';
    ++n;
  };
  for (int block = 0; n < lines; ++block) {
    const QByteArray b = QByteArray::number(block);
    add("-- block " + b + ": what this part of the program does");
    if (block % 50 == 0) add("include lib_" + b);
    add("const byte LIMIT_" + b + " = " + QByteArray::number(block % 250));
    add("var byte count_" + b + " = 0");
    add("var word total_" + b);
    add("procedure step_" + b + "(byte in value) is");
    add("   if value > LIMIT_" + b + " then");
    add("      count_" + b + " = count_" + b + " + 1   ; counted");
    add("   else");
    add("      total_" + b + " = total_" + b + " + value");
    add("   end if");
    add("end procedure");
    add("function twice_" + b + "(byte in x) return word is");
    add("   return word(x) * 2");
    add("end function");
    add("");
  }
  return text;
}
