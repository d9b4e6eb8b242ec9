#include "GameRunSupport.h"

#include "linux/HostWindow.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using gamerun::GameRun;
using gamerun::runGame;
using testsupport::readFileBytes;
using testsupport::TempDir;
using testsupport::writeFileBytes;

// A link put where the screenshot's temporary file goes is removed, never written through.
TEST(HostFileSafety, ScreenshotTemporaryNeverFollowsALink)
{
    TempDir dir;
    const fs::path victim = dir.path() / "victim.txt";
    writeFileBytes(victim, "not yours");
    const fs::path shot = dir.path() / "shot.png";
    fs::create_symlink(victim, shot.string() + ".tmp");
    host::Pixels pixels;
    pixels.width = 2;
    pixels.height = 2;
    pixels.rgba.assign(16, 0xff);
    ASSERT_TRUE(host::writePng(shot.string(), pixels));
    EXPECT_EQ(readFileBytes(victim), "not yours");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shot)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(shot.string() + ".tmp")));
}

// Under a file-size limit the writes fail and are logged; the game is not killed halfway
// through one, and no file is left part-written.
TEST(HostFileSafety, FileSizeLimitFailsWritesWithoutKillingTheGame)
{
    if (::access("/usr/bin/prlimit", X_OK) != 0)
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    TempDir dir;
    const GameRun run = runGame(dir, "--frames 20 --seed 1", "", "/usr/bin/prlimit --fsize=1500 ");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
    for (const auto& entry : fs::directory_iterator(dir.path() / "docs")) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
        if (!name.ends_with(".xml"))
            continue;
        TiXmlDocument document;
        document.Parse(readFileBytes(entry.path()).c_str());
        EXPECT_FALSE(document.Error()) << name << " is part-written";
    }
}

} // namespace
