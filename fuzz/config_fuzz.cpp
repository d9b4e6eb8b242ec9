// Arbitrary text into the configuration file reader: it must never crash, every entry it
// stores must be writable as one "key value" line, and writing the stored values back in
// the file format and reading them again must give the same values.
#include "core/config/Config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Config config;
    config.setDefault("inapp1", "{}");
    config.parse(text, true);

    std::string written;
    for (const auto& [key, value] : config.storedValues()) {
        if (key.empty())
            std::abort();
        for (char c : key) {
            if (isSpace(c))
                std::abort();
        }
        if (!value.empty() && (isSpace(value.front()) || isSpace(value.back())))
            std::abort();
        if (value.find('\n') != std::string::npos)
            std::abort();
        written += key + " " + value + "\n";

        // The typed readers and the decipher take any text.
        (void)config.getULong(key);
        (void)config.getLong(key);
        (void)config.getBool(key);
        (void)config.getLongPair(key);
        (void)config.getDecrypted(key);
    }

    Config reread;
    reread.parse(written, false);
    if (reread.storedValues() != config.storedValues())
        std::abort();

    std::vector<std::string> keys;
    config.collectKeys(keys, text.substr(0, 4), false);
    config.getKeysWithNumberSuffix(keys, text.substr(0, 3));
    return 0;
}
