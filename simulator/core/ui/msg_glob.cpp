#include "msg_glob.h"

#include "qt/link.h"

uint32_t register_inter_program_message() {
  if (InterProgramMessageId == 0) InterProgramMessageId = pqt::register_link_message("Dralvey message");
  return InterProgramMessageId;
}
