/*
 * Reads secrets and the addresses they go to from the bundle settings, and hands out an address
 * only after checking its scheme and host.
 */
#include "online/BundleAddress.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"

#include <mutex>
#include <set>

bool isLoopbackHost(const std::string& hostAndPort)
{
    // The host without its port ("[::1]:10002" keeps its brackets).
    std::string name = hostAndPort;
    if (!name.empty() && name.front() == '[') {
        // Without a closing bracket, find gives npos, npos + 1 wraps to 0 and the name becomes
        // empty, which is no loopback host.
        name = name.substr(0, name.find(']') + 1);
    } else if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
        name.resize(colon);
    }
    return name == "localhost" || name == "[::1]" || name.rfind("127.", 0) == 0;
}

std::string bundleSecret(const std::string& key)
{
    Device* device = Device::instance();
    return device != nullptr ? device->getBundleValue(key) : std::string();
}

std::string bundleSecretAddress(const std::string& key)
{
    const std::string address = bundleSecret(key);
    if (address.empty())
        return address;
    std::string rest;
    bool secure = false;
    if (address.rfind("https://", 0) == 0) {
        rest = address.substr(8);
        secure = true;
    } else if (address.rfind("http://", 0) == 0) {
        rest = address.substr(7);
    }
    // "host:81/a?b" gives "host:81". Any other scheme leaves rest empty, so the host is empty too
    // and the address is refused.
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an "@" is user information and not the host: "localhost:1@other" would pass for
    // localhost once cut at its colon.
    const bool plain = host.find_first_of(" \t\r\n@\\") == std::string::npos;
    if (!host.empty() && plain && (secure || (!rest.empty() && isLoopbackHost(host))))
        return address;
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(key).second)
        ofLog(OF_ERROR,
              "Bundle settings: %s \"%s\" is not an https address (plain http only to this machine); "
              "nothing is sent there.",
              key.c_str(), address.c_str());
    return {};
}
