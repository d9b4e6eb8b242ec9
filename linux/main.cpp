#include "linux/HostOptions.h"
#include "linux/HostShell.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = host::parseHostOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), host::hostUsage().c_str());
        return 2;
    }
    host::applyDefaultFolders(*options, VY_BUILTIN_RESOURCES);
    return host::runHostShell(*options, {});
}
