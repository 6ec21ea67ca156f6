#pragma once

#include <string>

namespace sharesheet {

// What the system's share dialog is opened with, in the order the share sheet takes the values.
struct ShareRequest {
  std::string body;
  std::string filePath;  // a file to attach; empty for none
  std::string link;
  std::string subject;
  std::string mimeType;
  bool chooser = false;  // whether the system lets the player choose the app to share with
  std::string chooserTitle;

  bool operator==(const ShareRequest&) const = default;
};

}  // namespace sharesheet
