#pragma once

#include <string>

namespace host {

// True for an address the host hands to the desktop, without control characters or blanks:
// an "http" or "https" URL (scheme in any case) of a host on the web (not this machine, its
// local network or a name without a dot), or a "mailto" URL that attaches no file.
bool isOpenableUrl(const std::string& url);

// Starts `program` (looked up on PATH) with the URL as its one argument; no shell is
// involved, so nothing in the URL is ever interpreted as a command. The child is reaped in
// the background. False when the URL is refused or the program cannot be started.
bool launchUrl(const std::string& url, const std::string& program = "xdg-open");

// Whether an executable of that name is found on PATH (or at that path when it holds a "/").
bool programAvailable(const std::string& program);

} // namespace host
