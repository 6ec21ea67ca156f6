#pragma once

// Leans on <string> from whoever includes it first.
inline std::string Whisper() {
  return "psst";
}
