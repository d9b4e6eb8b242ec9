#pragma once

#include <functional>
#include <string>

namespace host {

// The rule isOpenableUrl applies, in words for the log of a refused address.
inline constexpr char kOpenableRule[] =
    "only an http or https address of a host on the web, or a mailto address that asks to attach no file, is "
    "opened, with no blank or control character; the host is read as a browser reads it (percent-decoded, then "
    "mapped as international names are) and refused when it does not map, when it is this machine or on its local "
    "network, or when it is a name without a dot";

// True for an address the host hands to the desktop, without control characters or blanks:
// an "http" or "https" URL (scheme in any case) of a host on the web (not this machine, its
// local network or a name without a dot), or a "mailto" URL that attaches no file. The host
// is checked as a browser will read it: 127.0.0.1 in full-width digits or with U+3002 as a
// dot is this machine.
bool isOpenableUrl(const std::string& url);

// The host of an http or https URL as a browser reads it: percent-decoded and mapped as
// international names are (UTS #46: lower case, full-width forms and ideographic dots made
// ASCII, other scripts as "xn--" labels). Empty for another scheme or a host that does not map.
std::string browserHostOf(const std::string& url);

// The log sentence for a refused address: the address, its host as a browser reads it when
// that is not how it is written, and the rule.
std::string refusalMessage(const std::string& url);

// Whether the launcher showed the page: told from the thread that reaps it, true when it ended
// with status 0.
using LaunchEnded = std::function<void(bool opened)>;

// Starts `program` (looked up on PATH) with the URL as its one argument; no shell is
// involved, so nothing in the URL is ever interpreted as a command. The child is reaped in
// the background, and `ended` (when set) hears how it ended. False when the URL is refused or
// the program cannot be started; `ended` is not called then.
bool launchUrl(const std::string& url, const std::string& program = "xdg-open", LaunchEnded ended = {});

// Whether an executable of that name is found on PATH (or at that path when it holds a "/").
bool programAvailable(const std::string& program);

} // namespace host
