#include "linux/UrlLauncher.h"

#include "core/text/OfUtils.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <idn2.h>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace host {

namespace {

std::string lowerScheme(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return "";
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Loopback, private, link-local, shared and unspecified IPv4 networks: pages of this machine
// or its local network (a printer's or a router's admin page), never a page of the web.
bool isLocalIpv4(std::uint32_t address)
{
    const auto in = [address](std::uint32_t network, int bits) {
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
        return (address & mask) == network;
    };
    return in(0x00000000, 8) || in(0x0A000000, 8) || in(0x64400000, 10) || in(0x7F000000, 8) || in(0xA9FE0000, 16) ||
           in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0xE0000000, 3);
}

bool isLocalIpv6(const unsigned char* bytes)
{
    static constexpr unsigned char kZero[16] = {};
    if (std::memcmp(bytes, kZero, 15) == 0 && (bytes[15] == 0 || bytes[15] == 1))
        return true; // unspecified, loopback
    if ((bytes[0] & 0xfe) == 0xfc || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) || bytes[0] == 0xff)
        return true; // unique local, link-local, multicast
    // An IPv4 address mapped or embedded in IPv6.
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(bytes, kMapped, 12) == 0 || std::memcmp(bytes, kZero, 12) == 0) {
        const std::uint32_t v4 = (std::uint32_t{bytes[12]} << 24) | (std::uint32_t{bytes[13]} << 16) |
                                 (std::uint32_t{bytes[14]} << 8) | bytes[15];
        return isLocalIpv4(v4);
    }
    return false;
}

// The host, as a browser reads it, is on the web: a name with a dot that is not this
// machine's or the local network's, or a public IP address. Browsers read numbers in any IPv4
// form ("127.1", "0x7f.0.0.1", "2130706433"), so inet_aton decides what is a number.
bool isWebHost(std::string host)
{
    if (host.empty())
        return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']')
            return false;
        unsigned char bytes[16];
        const std::string inside = host.substr(1, host.size() - 2);
        return ::inet_pton(AF_INET6, inside.c_str(), bytes) == 1 && !isLocalIpv6(bytes);
    }
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    in_addr v4{};
    if (::inet_aton(host.c_str(), &v4) != 0)
        return !isLocalIpv4(ntohl(v4.s_addr));
    // A name without a dot is resolved on the local network ("printer", "router").
    if (host.find('.') == std::string::npos)
        return false;
    const auto endsWith = [&host](std::string_view tail) {
        return host.size() >= tail.size() && host.compare(host.size() - tail.size(), tail.size(), tail) == 0;
    };
    return !endsWith(".localhost") && !endsWith(".local") && !endsWith(".localdomain") && !endsWith(".internal") &&
           !endsWith(".lan") && !endsWith(".home.arpa");
}

// The host of "scheme://[user@]host[:port]/...", as a browser splits it (a backslash ends it too).
std::string hostOf(const std::string& url, std::size_t authorityBegin)
{
    std::size_t end = url.find_first_of("/?#\\", authorityBegin);
    if (end == std::string::npos)
        end = url.size();
    std::string authority = url.substr(authorityBegin, end - authorityBegin);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(0, close + 1);
    }
    const std::size_t colon = authority.find(':');
    return colon == std::string::npos ? authority : authority.substr(0, colon);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// An ASCII name without an "xn--" label maps to itself in lower case (browsers skip the
// mapping for it, so a label such as "ab--cd" that the library refuses stays openable).
bool mapsToLowerCase(std::string_view host)
{
    for (const char c : host)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    std::size_t begin = 0;
    while (begin <= host.size()) {
        const std::size_t end = std::min(host.find('.', begin), host.size());
        if (end - begin >= 4 && lowered(std::string(host.substr(begin, 4))) == "xn--")
            return false;
        begin = end + 1;
    }
    return true;
}

// The host as a browser reads it: percent-decoded, then mapped as international names are
// (UTS #46, nontransitional, without the STD3 rules, which browsers do not apply and which the
// library applies by dropping characters). Full-width digits and letters become ASCII and
// U+3002, U+FF0E and U+FF61 become dots. A host that does not map, or maps to a character no
// host may hold ("a\uFF0Fb" is "a/b"), gives nothing. A bracketed IPv6 address is read as written.
std::optional<std::string> mappedHost(const std::string& host)
{
    if (host.empty())
        return std::nullopt;
    if (host.front() == '[')
        return lowered(host);
    const std::string decoded = percentDecoded(host);
    for (const char c : decoded) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return std::nullopt;
    }
    std::string mapped;
    if (mapsToLowerCase(decoded)) {
        mapped = lowered(decoded);
    } else {
        char* lookup = nullptr;
        const int status =
            ::idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(decoded.c_str()),
                             reinterpret_cast<std::uint8_t**>(&lookup), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
        if (status == IDN2_OK && lookup != nullptr)
            mapped = lookup;
        ::idn2_free(lookup);
        if (status != IDN2_OK)
            return std::nullopt;
    }
    for (const char c : mapped) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || std::strchr("#%/:<>?@[\\]^|", c) != nullptr)
            return std::nullopt;
    }
    return mapped;
}

// The host of an http or https URL as written, or nothing for another address.
std::optional<std::string> writtenHostOf(const std::string& url)
{
    const std::string scheme = lowerScheme(url);
    if ((scheme != "http" && scheme != "https") || url.size() <= scheme.size() + 3 ||
        url.compare(scheme.size(), 3, "://") != 0)
        return std::nullopt;
    return hostOf(url, scheme.size() + 3);
}

// A mail composer may attach a file of this machine named in the address: no field of the
// query may ask for one.
bool asksForAttachment(const std::string& url)
{
    const std::size_t query = url.find('?');
    if (query == std::string::npos)
        return false;
    std::size_t begin = query + 1;
    while (begin <= url.size()) {
        std::size_t end = url.find('&', begin);
        if (end == std::string::npos)
            end = url.size();
        const std::string_view field(url.data() + begin, end - begin);
        const std::string name = lowered(percentDecoded(field.substr(0, field.find('='))));
        if (name.find("attach") != std::string::npos)
            return true;
        begin = end + 1;
    }
    return false;
}

} // namespace

bool isOpenableUrl(const std::string& url)
{
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    const std::string scheme = lowerScheme(url);
    if (scheme == "http" || scheme == "https") {
        const std::optional<std::string> written = writtenHostOf(url);
        const std::optional<std::string> mapped = written ? mappedHost(*written) : std::nullopt;
        return mapped && isWebHost(*mapped);
    }
    if (scheme == "mailto")
        return url.size() > scheme.size() + 1 && !asksForAttachment(url);
    return false;
}

std::string browserHostOf(const std::string& url)
{
    const std::optional<std::string> written = writtenHostOf(url);
    return written ? mappedHost(*written).value_or("") : "";
}

std::string refusalMessage(const std::string& url)
{
    std::string message = "Not opening \"" + url + "\"";
    const std::optional<std::string> written = writtenHostOf(url);
    const std::string mapped = browserHostOf(url);
    if (written && !mapped.empty() && mapped != lowered(*written))
        message += ", its host reads as \"" + mapped + "\"";
    return message + ": " + kOpenableRule;
}

bool programAvailable(const std::string& program)
{
    if (program.empty())
        return false;
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string folders(path);
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        std::string candidate = end > start ? folders.substr(start, end - start) : std::string(".");
        candidate += '/';
        candidate += program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool launchUrl(const std::string& url, const std::string& program, LaunchEnded ended)
{
    if (!isOpenableUrl(url)) {
        ofLog(OF_WARNING, "%s", refusalMessage(url).c_str());
        return false;
    }
    std::string programArg = program;
    std::string urlArg = url;
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};
    pid_t pid = 0;
    const int status = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (status != 0) {
        ofLog(OF_WARNING, "Cannot start %s to open an address: %s", program.c_str(), std::strerror(status));
        return false;
    }
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended)
            ended(reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }).detach();
    return true;
}

} // namespace host
