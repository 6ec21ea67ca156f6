/*
 * Serves a share request with whichever of two desktop programs is installed, started through the
 * world's Platform. Share tries the mail composer first and hands it the whole message; failing
 * that, it gives the opener one file or link. When neither can serve the request, only a log line
 * remains. The caller gets no result on any of these paths.
 */
#include "services/sharesheet/DesktopShareSheet.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/World.hpp"

namespace sharesheet {
namespace {

constexpr std::string_view kShareOperation = "share sheet";

}  // namespace

void DesktopShareSheet::Share(const ShareRequest& request) {
  if (engine::Platform::FindsProgram(programs_.mailComposer)) {
    Compose(request);
    return;
  }
  // The opener takes a single target, so a file wins over a link, and the subject and body are
  // dropped. With neither file nor link the target is empty and the log line below is reached.
  const std::string& target = !request.filePath.empty() ? request.filePath : request.link;
  if (!target.empty() && engine::Platform::FindsProgram(programs_.opener)) {
    Open(target);
    return;
  }
  engine::Log::Info("share sheet: neither " + programs_.mailComposer + " nor " + programs_.opener +
                    " can share here; nothing was shared" +
                    (request.filePath.empty() ? "" : " (the picture is " + request.filePath + ")"));
}

void DesktopShareSheet::Compose(const ShareRequest& request) {
  std::vector<std::string> arguments{programs_.mailComposer, "--utf8"};
  if (!request.subject.empty()) arguments.insert(arguments.end(), {"--subject", request.subject});
  std::string body = request.body;
  // Body "Hi" and link "L" give "Hi", a line break and "L"; with an empty body the link stands
  // alone.
  if (!request.link.empty()) body += (body.empty() ? "" : "\n") + request.link;
  if (!body.empty()) arguments.insert(arguments.end(), {"--body", body});
  if (!request.filePath.empty()) arguments.insert(arguments.end(), {"--attach", request.filePath});
  world_.Get<engine::Platform>().StartProgram(
      arguments, kShareOperation,
      "share sheet: " + programs_.mailComposer + " could not open a message to share");
}

// The target must not be empty, since front() has no meaning on an empty string; Share checks this
// before calling.
void DesktopShareSheet::Open(const std::string& target) {
  // The opener would read a leading "-" as an option of its own.
  if (target.front() == '-') {
    engine::Log::Error("share sheet: refused " + engine::Quoted(target) +
                       ": it starts with '-' and would be read as an option");
    return;
  }
  world_.Get<engine::Platform>().StartProgram(
      {programs_.opener, target}, kShareOperation,
      "share sheet: " + programs_.opener + " could not open " + target);
}

}  // namespace sharesheet
