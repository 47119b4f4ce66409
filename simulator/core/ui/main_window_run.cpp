// The main window's run commands: Run, Single Step, Loop and Stop, handed to
// the run control.
#include "main_window.h"

void TForm_Benchora::sb_startClick() {
  guarded([&] { run_.sb_startClick(); });
}
void TForm_Benchora::sb_single_stepClick() {
  guarded([&] { run_.sb_single_stepClick(); });
}
void TForm_Benchora::sb_loopClick() {
  guarded([&] { run_.sb_loopClick(); });
}
void TForm_Benchora::sb_stopClick() {
  guarded([&] { run_.sb_stopClick(); });
}
