// The one-line disassembly of the PIC window's program list and trace.
#include "pic14_core.h"

#include "pic_text.h"

namespace {

const char* const f_form_names[32] = {
    nullptr,    "MOVWF\t",  nullptr,    "CLRF\t",   "SUBWFw\t", "SUBWFf\t", "DECFw\t",   "DECFf\t",
    "IORWFw\t", "IORWFf\t", "ANDWFw\t", "ANDWFf\t", "XORWFw\t", "XORWFf\t", "ADDWFw\t",  "ADDWFf\t",
    "MOVFw\t",  "MOVFf\t",  "COMFw\t",  "COMFf\t",  "INCFw\t",  "INCFf\t",  "DECFSZw\t", "DECFSZf\t",
    "RRFw\t",   "RRFf\t",   "RLFw\t",   "RLFf\t",   "SWAPFw\t", "SWAPFf\t", "INCFSZw\t", "INCFSZf\t",
};

const char* class0_text(uint8_t f) {
  switch (f) {
    case 0x00:
    case 0x20:
    case 0x40:
    case 0x60: return "NOP\t";
    case 0x08: return "RETURN\t";
    case 0x09: return "RETFIE\t";
    case 0x62: return "OPTION\t";
    case 0x63: return "SLEEP\t";
    case 0x64: return "CLRWDT\t";
    case 0x65: return "TRIS\tA";
    case 0x66: return "TRIS\tB";
    default: return "UNKNOWN Command\t";
  }
}

}  // namespace

std::string tPIC_14_core::disassemble() { return disassemble_at(current_address); }

std::string tPIC_14_core::disassemble_at(int32_t address, const uint8_t* decfsz_value) {
  if (address < 0 || address >= program_store) address = 0;
  const uint16_t w = program[size_t(address)];
  const uint8_t cls = uint8_t((w >> 7) & 0x7F);
  const uint8_t f = uint8_t(w & 0x7F);
  std::string line = hex_digits(uint32_t(address), 4) + ":\t";
  if (cls == 0) return line + class0_text(f);
  if (cls == 2) return line + "CLRW\t";
  if (cls < 32) {
    line += f_form_names[cls];
    line += hex_digits(f, 2);
    if (cls == 23) {
      const uint8_t v = decfsz_value ? *decfsz_value : peek_register(current_bank, f);
      line += " / " + hex_digits(v, 2);
    }
    return line;
  }
  if (cls < 64) {
    static const char* const names[4] = {"BCF\t", "BSF\t", "BTFSC\t", "BTFSS\t"};
    return line + names[(cls - 32) >> 3] + hex_digits(f, 2) + "," + char('0' + (cls & 7));
  }
  if (cls < 80) return line + "CALL\tx" + hex_digits(w & 0x7FFu, 3);
  if (cls < 96) return line + "GOTO\tx" + hex_digits(w & 0x7FFu, 3);
  const char* text = nullptr;
  if (cls < 104) text = "MOVLW\t";
  else if (cls < 112) text = "RETLW\t";
  else if (cls < 114) text = "IORLW\t";
  else if (cls < 116) text = "ANDLW\t";
  else if (cls < 118) text = "XORLW\t";
  else if (cls < 120) return line + "Command " + hex_digits(w, 4) + " not known for this PIC";
  else if (cls < 124) text = "SUBLW\t";
  else text = "ADDLW\t";
  return line + text + hex_digits(w & 0xFFu, 2);
}
