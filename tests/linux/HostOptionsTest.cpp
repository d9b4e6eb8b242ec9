#include "linux/HostOptions.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~EnvGuard()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(HostOptions, ParsesFlags)
{
    std::string error;
    auto options =
        host::parseHostOptions({"--headless", "--frames", "60", "--screenshot", "out.png", "--resources", "/r",
                                "--documents", "/d", "--cache", "/c", "--size", "800x600", "--draw-shots-only"},
                               error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 60);
    EXPECT_EQ(options->screenshotPath, "out.png");
    EXPECT_EQ(options->resourcesDir, "/r");
    EXPECT_EQ(options->documentsDir, "/d");
    EXPECT_EQ(options->cacheDir, "/c");
    EXPECT_EQ(options->width, 800);
    EXPECT_EQ(options->height, 600);
    EXPECT_TRUE(options->drawShotsOnly);
}

TEST(HostOptions, RefusesBadFlags)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-3"},
        {"--frames", "5x"},
        {"--size", "800"},
        {"--size", "0x600"},
        {"--bogus"},
        {"--screenshot"},
        // Numbers are whole, finite, in range and signed only where a sign makes sense.
        {"--frames", "nan"},
        {"--frames", "1e3"},
        {"--frames", "99999999999"},
        {"--frames", ""},
        {"--seed", "-1"},
        {"--seed", "0x10"},
        {"--size", "800x600x"},
        {"--size", "800x-600"},
        {"--screenshot-at", "5x:a.png"},
        {"--screenshot-at", "inf:a.png"},
        // A window's frames are seen, so each one is drawn whole.
        {"--draw-shots-only"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(host::parseHostOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostOptions, DefaultFoldersFollowXdg)
{
    EnvGuard data("XDG_DATA_HOME", "/xdg/data");
    EnvGuard cache("XDG_CACHE_HOME", "/xdg/cache");
    host::HostOptions options;
    host::applyDefaultFolders(options, "/builtin");
    EXPECT_EQ(options.resourcesDir, "/builtin");
    EXPECT_EQ(options.documentsDir, "/xdg/data/vimble-yorn");
    EXPECT_EQ(options.cacheDir, "/xdg/cache/vimble-yorn");

    // A relative XDG value is ignored, as the XDG rules say.
    EnvGuard relative("XDG_DATA_HOME", "relative");
    EnvGuard home("HOME", "/home/player");
    host::HostOptions other;
    other.documentsDir = "/kept";
    host::applyDefaultFolders(other, "/builtin");
    EXPECT_EQ(other.documentsDir, "/kept");
    host::HostOptions third;
    host::applyDefaultFolders(third, "/builtin");
    EXPECT_EQ(third.documentsDir, "/home/player/.local/share/vimble-yorn");
}

// Without HOME the account's own home folder holds the documents, never a folder in /tmp
// that another user could have made first.
TEST(HostOptions, WithoutHomeTheAccountsHomeFolderIsUsed)
{
    EnvGuard data("XDG_DATA_HOME", "relative");
    EnvGuard cache("XDG_CACHE_HOME", "relative");
    EnvGuard home("HOME", "");
    host::HostOptions options;
    host::applyDefaultFolders(options, "/builtin");
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(options.documentsDir, std::string(account->pw_dir) + "/.local/share/vimble-yorn");
    EXPECT_EQ(options.cacheDir.rfind("/tmp/", 0), std::string::npos) << options.cacheDir;
}

// Fault guarded: a relative "--resources" folder was put before paths that already began with
// it ("resources/resources/..."). Every folder is made absolute from the working directory.
TEST(HostOptions, RelativeFoldersBecomeAbsoluteFromTheWorkingDirectory)
{
    const std::string here = std::filesystem::current_path().string();
    host::HostOptions options;
    options.resourcesDir = "resources";
    options.documentsDir = "./saves/../docs";
    options.cacheDir = "/abs/cache";
    host::applyDefaultFolders(options, "/builtin");
    EXPECT_EQ(options.resourcesDir, here + "/resources");
    EXPECT_EQ(options.documentsDir, here + "/docs");
    EXPECT_EQ(options.cacheDir, "/abs/cache");
}
