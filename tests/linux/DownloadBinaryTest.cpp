// The game binary resumes the download queue it finds in its cache folder: a download cut at
// 1000 bytes continues from there against our server on loopback (a range request) and lands
// under its save path, and the queue file is left empty. The downloads wait for a link other
// than the loopback; on a machine without one the test is skipped.

#include "GameRunSupport.h"
#include "OutsideLink.h"

#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::GameServer;

class DownloadBinaryTest : public testing::TestWithParam<const char*> { };

TEST_P(DownloadBinaryTest, TheStartResumesACutDownload)
{
    if (!gamerun::hasOutsideLink())
        GTEST_SKIP() << "no link but the loopback: the downloads wait for one";
    std::string body(6000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('A' + i % 23);
    GameServer server("key");
    GameServer::Script file{200, body};
    file.servesRanges = true;
    server.script("/promo/banner.png", file);
    testsupport::TempDir dir;
    const std::filesystem::path cache = dir.path() / "cache";
    testsupport::writeFileBytes(cache / "download_manager_temp/promo/banner.dtemp", body.substr(0, 1000));
    testsupport::writeFileBytes(
        cache / "download_manager_settings.xml",
        "<DownloadQueue>\n\t<QueueElement downloadUrlPath=\"" + server.url("/promo/") +
            "\" downloadFileName=\"banner\" downloadFileExt=\"png\" savePathRelative=\"promo/\" "
            "saveFileName=\"banner\" bytesLoaded=\"1000\" bytesExpected=\"6000\" />\n"
            "</DownloadQueue>\n");
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 150 --seed 1 --log notice --size ") + GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto requests = server.requests("/promo/banner.png");
    ASSERT_EQ(requests.size(), 1u) << run.output;
    bool ranged = false;
    for (const auto& [name, value] : requests[0].headers)
        ranged = ranged || (name == "Range" && value == "bytes=1000-");
    EXPECT_TRUE(ranged);
    EXPECT_EQ(testsupport::readFileBytes(cache / "promo/banner.png"), body);
    EXPECT_EQ(testsupport::readFileBytes(cache / "download_manager_settings.xml"), "<DownloadQueue />\n");
    EXPECT_TRUE(std::filesystem::is_directory(cache / "download_manager_temp"));
    EXPECT_FALSE(std::filesystem::exists(cache / "download_manager_temp/promo"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, DownloadBinaryTest, testing::Values("1024x768", "768x1024"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "1024x768" ? "Landscape" : "Portrait";
                         });

} // namespace
