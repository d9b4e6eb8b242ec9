// The player's box about saves that could not be written: one while any save fails, again
// only once every failed save has landed.
#include "app/SaveFailureNotice.h"

#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct FateCase {
    const char* label;
    std::vector<std::pair<const char*, bool>> fates; // path, landed
    int boxes;
};

TEST(SaveFailureNotice, OneBoxPerStretchOfFailedSaves)
{
    const FateCase cases[] = {
        {"nothing failed", {{"a", true}}, 0},
        {"one failure", {{"a", false}}, 1},
        {"two files of one write", {{"a", false}, {"b", false}}, 1},
        {"landed, then failed again", {{"a", false}, {"a", true}, {"a", false}}, 2},
        {"one of two landed", {{"a", false}, {"b", false}, {"a", true}, {"a", false}}, 1},
        {"both landed, then one failed", {{"a", false}, {"b", false}, {"a", true}, {"b", true}, {"b", false}}, 2},
        {"a cache file", {{"/cache/a", false}}, 0},
    };
    for (const FateCase& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::FakeDevice& device = testsupport::FakeDevice::install();
        std::vector<std::pair<std::string, std::string>> shown;
        {
            SaveFailureNotice notice("/docs/", [&](const std::string& text, const std::string& button) {
                shown.emplace_back(text, button);
            });
            for (const auto& [path, landed] : c.fates)
                // As the device tells it on the main thread.
                device.notifyWriteFate(path[0] == '/' ? path : std::string("/docs/") + path, landed);
        }
        EXPECT_EQ(static_cast<int>(shown.size()), c.boxes);
        for (const auto& [text, button] : shown) {
            EXPECT_EQ(text, "SAVE_WRITE_FAILED");
            EXPECT_EQ(button, "DISMISS");
        }
        // Gone with the notice: the device tells nobody.
        device.notifyWriteFate("/docs/a", false);
        EXPECT_EQ(static_cast<int>(shown.size()), c.boxes);
        Device::setInstance(nullptr);
    }
}

// Regression: the start-up's writes fail before the notice exists; the box came only with a
// later file's failure, so a full disk at start was never told.
TEST(SaveFailureNotice, AFailureBeforeTheNoticeIsToldWhenItComes)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.notifyWriteFate("/docs/config.txt", false);
    device.notifyWriteFate("/docs/landed.xml", false);
    device.notifyWriteFate("/docs/landed.xml", true);
    int boxes = 0;
    {
        SaveFailureNotice notice("/docs/", [&](const std::string&, const std::string&) { ++boxes; });
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(notice.isShowing());
        device.notifyWriteFate("/docs/config.txt", true);
        EXPECT_FALSE(notice.isShowing()) << "the landing of the file told before";
    }
    Device::setInstance(nullptr);
}

} // namespace
