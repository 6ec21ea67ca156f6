// Every target that runs the engine starts with the game's log muted: libFuzzer runs an input many
// thousand times, and the log lines of bad input would bury its own report (SKIRMISH_FUZZ_LOG=1
// shows them).
#include "support/FuzzWorld.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MuteLogUnlessAsked();
  return 0;
}
