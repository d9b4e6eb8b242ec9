// The reaction screens in the running application on our own content: a combination of
// Earth and Fire in the first main game is queued as the play screen queues it, "Reaction"
// shows Lava in the centre, then "ReactionResult" shows Lava, its group's tile, the turning
// light, the title and the quote; the frames are read back from a headless window (1024 ×
// 768 virtual at half size).
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/events/MessageQueue.h"
#include "core/localization/Localization.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/ReactionSource.h"
#include "play/reaction/BaseLayoutReaction.h"
#include "play/reaction/LayoutReactionResult.h"
#include "play/reaction/QuoteWidget.h"
#include "play/reaction/ReactionRecord.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "support/FakeDevice.h"
#include "support/KeyColours.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 384;

using testsupport::keyColours;

bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class ReactionApp : public testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        if (!window)
            GTEST_SKIP() << "no GL context";
        device = &testsupport::FakeDevice::install();
        const std::filesystem::path resources = testsupport::resourcesDir();
        device->addFilesFrom(resources, resources.string());
        device->addFilesFrom(resources / "data", "data");
        Application::setTypeRegistrations({registerApplicationTypes});
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder(documents.str() + "/");
        application->setResourceFolder(resources.string());
        ScreenMetrics::instance().reset();
        ScreenMetrics::instance().setScreenSize(kWidth, kHeight);
        frame = std::make_unique<AppFrame>(*application, false);
        application->firstStageSetup();
        application->backgroundSetup();
        for (int i = 0; i < 600 && !application->isSetupComplete(); ++i)
            application->update(ZTime::fromMilliseconds(16));
        ASSERT_TRUE(application->isSetupComplete());
        const std::string set = frame->imageDirectory(0).value_or("");
        colours = keyColours(resources / "resolution" / set / "elements/elements.xml");
        groupColours = keyColours(resources / "resolution" / set / "groups/groups.xml");
    }
    void TearDown() override
    {
        frame.reset();
        Application::setInstance(nullptr);
        application.reset();
        Application::setTypeRegistrations({});
        XmlDocumentCache::instance().clear();
        ScreenMetrics::instance().reset();
        Device::setInstance(nullptr);
    }
    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.016)
            application->update(ZTime::fromMilliseconds(16));
    }
    host::Pixels frameDrawn(const std::string& name)
    {
        for (int i = 0; i < 2; ++i) {
            testsupport::beginPixelFrame(kWidth, kHeight);
            application->draw();
        }
        glFinish();
        host::Pixels pixels = window->readPixels();
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR")) {
            EXPECT_TRUE(host::writePng(std::string(dir) + "/" + name, pixels));
        }
        return pixels;
    }
    // Pixels near the colour in the virtual rectangle.
    static int count(const host::Pixels& pixels, float x0, float y0, float x1, float y1, std::uint32_t colour,
                     int tolerance)
    {
        int n = 0;
        for (int y = static_cast<int>(y0 / 2); y < static_cast<int>(y1 / 2); ++y)
            for (int x = static_cast<int>(x0 / 2); x < static_cast<int>(x1 / 2); ++x)
                n += near(pixels.at(x, y) >> 8, colour, tolerance) ? 1 : 0;
        return n;
    }
    std::string currentName() const { return frame->currentScreenName(); }
    template <class T> T* current() const { return dynamic_cast<T*>(frame->currentScreen()); }

    std::unique_ptr<host::HostWindow> window;
    testsupport::FakeDevice* device = nullptr;
    testsupport::TempDir documents;
    std::unique_ptr<Application> application;
    std::unique_ptr<AppFrame> frame;
    std::map<std::string, std::uint32_t> colours;
    std::map<std::string, std::uint32_t> groupColours;
};

TEST_F(ReactionApp, EarthAndFireShowLavaThenItsResultPage)
{
    GameFlow& flow = *frame->getGameFlow();
    flow.switchToGame("main_game_1");
    ASSERT_EQ(flow.getCurrentGameName(), "main_game_1");
    Game& game = *flow.getGame("main_game_1");
    const ReactionSource sources("Earth", "Fire");
    const ReactionRecord record = ReactionRecord::performCombination(flow, {"Earth", ofRectangle(600, 500, 88, 64)},
                                                                     {"Fire", ofRectangle(100, 500, 88, 64)}, sources,
                                                                     game.findReactionResult(sources));
    ASSERT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Lava", true}}));
    record.post(application->getMessageQueue());
    application->changeLayout("Reaction", "");
    run(0.1);
    ASSERT_EQ(currentName(), "Reaction");
    auto* reaction = current<BaseLayoutReaction>();
    ASSERT_NE(reaction, nullptr);
    EXPECT_EQ(reaction->getGameName(), "main_game_1");

    // After the flight Lava stands in the centre (512, 400) in its key colour.
    // The results show in the update that reaches the reaction's time; the hand-over comes
    // two updates later.
    for (int i = 0; i < 1000 && reaction->getElapsed() < reaction->getDuration(); ++i)
        application->update(ZTime::fromMilliseconds(16));
    ASSERT_EQ(currentName(), "Reaction");
    const host::Pixels flight = frameDrawn("reaction.png");
    const std::uint32_t lava = colours.at("Lava");
    EXPECT_GT(count(flight, 472, 370, 552, 430, lava, 24), 100);
    EXPECT_EQ(count(flight, 40, 370, 120, 430, lava, 24), 0);

    // Then the result page: Lava in the middle of "elements", the Land tile above it, the
    // light behind, the title and the quote below.
    run(3.0);
    ASSERT_EQ(currentName(), "ReactionResult");
    auto* page = current<LayoutReactionResult>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTitleName(), "Lava");
    run(1.0);
    const host::Pixels result = frameDrawn("reaction_result.png");
    EXPECT_GT(count(result, 462, 250, 562, 350, lava, 24), 100);
    EXPECT_GT(count(result, 470, 130, 554, 206, groupColours.at("Land"), 40), 40);
    auto* title = dynamic_cast<Label*>(page->findChild("title_element", true));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), Localization::instance()->getText("Lava"));
    EXPECT_GT(count(result, 300, 384, 724, 424, 0xFFFFFF, 40), 20);
    auto* quote = dynamic_cast<QuoteWidget*>(page->findChild("quote", true));
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->getQuote().getText(), "Held in the fire long enough, the ground gives up what it was hiding.");
    EXPECT_GT(count(result, 112, 500, 912, 650, 0xFFFFFF, 40), 40);
    // The turning light between the tile and the result (virtual 430..600 by 208..234): warm
    // pixels, where the backdrop and the rainbow alone are blue.
    int warm = 0;
    for (int y = 104; y < 117; ++y)
        for (int x = 215; x < 300; ++x) {
            const std::uint32_t c = result.at(x, y) >> 8;
            warm += static_cast<int>((c >> 16) & 0xFF) > static_cast<int>(c & 0xFF) ? 1 : 0;
        }
    EXPECT_GT(warm, 40);

    // Back goes to the game's play screen once.
    EXPECT_TRUE(page->processCommand("back", {}));
    run(1.0);
    EXPECT_NE(currentName(), "ReactionResult");
}

} // namespace
