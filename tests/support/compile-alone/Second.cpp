// Leans on First.hpp, which only First.cpp includes.
#include "Leaning.hpp"

std::string Twice() {
  return Shout(Whisper()) + Shout(Whisper());
}
