// Our episode tiles in the running application: the start-up stages on our own content, the
// tiles of "layouts/episodes/episodes.xml" as the screen, touches through the application's
// routing and the frame read back from a headless window (1024 × 768 virtual at half size);
// and the play menu's main game pages, which are episode tiles too.
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/localization/Localization.h"
#include "game/GameFlow.h"
#include "play/episodes/EpisodeButton.h"
#include "play/pictures/ElementImagesManager2.h"
#include "play/pictures/ElementWidget.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "screens/menus/GalleryWidget.h"
#include "support/FakeDevice.h"
#include "support/KeyColours.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

class CommandLog : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        std::string call = command;
        for (const std::string& param : params)
            call += " " + param;
        calls.push_back(call);
        return true;
    }
    std::vector<std::string> calls;
};

using testsupport::keyColours;

int channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance)
            return false;
    return true;
}

class EpisodeMenu : public testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(512, 384);
        if (!window)
            GTEST_SKIP() << "no GL context";
        device = &testsupport::FakeDevice::install();
        const std::filesystem::path resources = testsupport::resourcesDir();
        device->addFilesFrom(resources, resources.string());
        // The game model reads its data by paths relative to the resources.
        device->addFilesFrom(resources / "data", "data");
        Application::setTypeRegistrations({registerApplicationTypes});
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder(documents.str() + "/");
        application->setResourceFolder(resources.string());
        ScreenMetrics::instance().reset();
        ScreenMetrics::instance().setScreenSize(512, 384);
        frame = std::make_unique<AppFrame>(*application, false);
        application->firstStageSetup();
        application->backgroundSetup();
        for (int i = 0; i < 600 && !application->isSetupComplete(); ++i)
            application->update(ZTime::fromMilliseconds(16));
        ASSERT_TRUE(application->isSetupComplete());
        CommandHandlerRegistry::instance().registerHandler("", &appCommands);

        screen = std::make_unique<Widget>("episodes_screen");
        screen->setRect(ofRectangle(0, 0, 1024, 768));
        auto list = std::make_unique<Widget>();
        list->loadXmlFile("layouts/episodes/episodes.xml");
        list->setPosition(56, 120);
        screen->addOwnedChild(std::move(list));
        screen->onShow();
        screen->onActivate();
        frame->setCurrentScreen(screen.get(), "Episodes");
        colours =
            keyColours(resources / "resolution" / frame->imageDirectory(0).value_or("") / "elements/elements.xml");
    }
    void TearDown() override
    {
        CommandHandlerRegistry::instance().unregisterHandler("", &appCommands);
        if (frame)
            frame->setCurrentScreen(nullptr, "");
        screen.reset();
        frame.reset();
        Application::setInstance(nullptr);
        application.reset();
        Application::setTypeRegistrations({});
        XmlDocumentCache::instance().clear();
        ScreenMetrics::instance().reset();
        Device::setInstance(nullptr);
    }
    host::Pixels frameDrawn()
    {
        for (int i = 0; i < 3; ++i)
            application->update(ZTime::fromMilliseconds(16));
        testsupport::beginPixelFrame(512, 384);
        application->draw();
        glFinish();
        host::Pixels pixels = window->readPixels();
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR")) {
            EXPECT_TRUE(host::writePng(std::string(dir) + "/episodes.png", pixels));
        }
        return pixels;
    }
    // The pixel at a virtual point of the screen.
    static std::uint32_t at(const host::Pixels& pixels, float x, float y)
    {
        return pixels.at(static_cast<int>(x / 2), static_cast<int>(y / 2)) >> 8;
    }
    // A point of the tile of index i (four tiles to a row), in the tile's own coordinates.
    static ofPoint onTile(int i, float x, float y)
    {
        return ofPoint(56.0f + 232.0f * static_cast<float>(i % 4) + x, 120.0f + 272.0f * static_cast<float>(i / 4) + y,
                       0);
    }
    Widget* tile(const std::string& name) { return screen->findChild(name, true); }

    std::unique_ptr<host::HostWindow> window;
    testsupport::FakeDevice* device = nullptr;
    testsupport::TempDir documents;
    std::unique_ptr<Application> application;
    std::unique_ptr<AppFrame> frame;
    std::unique_ptr<Widget> screen;
    // Stands in for the application's commands, which start episodes.
    CommandLog appCommands;
    std::map<std::string, std::uint32_t> colours;
};

// Each tile shows its episode's element in its key colour: bright on the unlocked episodes,
// under the dark veil with the lock on the locked ones; the unlocked tiles count their
// found elements; a tap on an unlocked tile starts its episode.
TEST_F(EpisodeMenu, TilesShowTheirElementLockAndCount)
{
    ASSERT_NE(application->getElementImagesManager(), nullptr);
    EXPECT_FALSE(application->getElementImagesManager()->records().empty());
    ASSERT_EQ(colours.size(), application->getElementImagesManager()->records().size());
    const host::Pixels pixels = frameDrawn();

    const std::vector<std::pair<std::string, std::string>> tiles = {
        {"main_game_1", "Water"}, {"main_game_2", "Iceberg"}, {"quest_1", "Beacon"},   {"puzzle_1", "Rainbow"},
        {"snow", "Snowflake"},    {"xmastree", "Xmas tree"},  {"firework", "Firework"}};
    const GameFlow& flow = *frame->getGameFlow();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto& [game, element] = tiles[i];
        SCOPED_TRACE(game);
        const bool unlocked = flow.getGame(game)->isUnlocked();
        // The element's 88 × 64 cell sits at (56, 54) of the tile: left of the lock, above the
        // caption.
        const ofPoint plate = onTile(static_cast<int>(i), 64, 90);
        const std::uint32_t key = colours.at(element);
        const std::uint32_t seen = at(pixels, plate.x, plate.y);
        if (unlocked) {
            EXPECT_TRUE(near(seen, key, 4)) << std::hex << seen << " " << key;
        } else {
            // The veil (0xC0 of 101020) over the key colour.
            const std::uint32_t veiled = (((channel(key, 16) * 63 + 0x10 * 192) / 255) << 16) |
                                         (((channel(key, 8) * 63 + 0x10 * 192) / 255) << 8) |
                                         ((channel(key, 0) * 63 + 0x20 * 192) / 255);
            EXPECT_TRUE(near(seen, veiled, 6)) << std::hex << seen << " " << veiled;
            // The lock in the middle of the tile.
            const ofPoint lock = onTile(static_cast<int>(i), 90, 100);
            EXPECT_GT(channel(at(pixels, lock.x, lock.y), 8), 0xC0);
        }
        auto* count = dynamic_cast<Label*>(tile(game)->findChild("statsElements", true));
        ASSERT_NE(count, nullptr);
        const Game* episode = flow.getGame(game);
        const std::string expected = Localization::instance()->getText("TITLE_EPISODE_ELEMENTS");
        EXPECT_EQ(count->getText(), ofFormatStringChecked(expected.c_str(), episode->getOpenedElements().size(),
                                                          episode->getVisibleElements().size()));
        EXPECT_EQ(count->isVisibleInTree(), unlocked);
    }
    EXPECT_TRUE(flow.getGame("main_game_1")->isUnlocked());
    EXPECT_FALSE(flow.getGame("main_game_2")->isUnlocked());
    // The count of the first tile, white on its band below the icon.
    int bright = 0;
    for (int y = 316; y < 350; y += 2)
        for (int x = 66; x < 246; x += 2)
            bright += at(pixels, static_cast<float>(x), static_cast<float>(y)) > 0xE0E0E0u ? 1 : 0;
    EXPECT_GT(bright, 20);

    // A tap on the locked second tile does nothing; one on the first starts its episode.
    for (const ofPoint& point : {ofPoint(56 + 232 + 100, 220, 0), ofPoint(156, 220, 0)}) {
        application->touchDown(point);
        application->touchUp(point);
    }
    EXPECT_EQ(appCommands.calls, std::vector<std::string>{"play_episode main_game_1 crossfade 1"});
}

// The play menu's main games are pages of the carousel, each an episode tile named after a
// game of our data: its element is one of that game's, its title the game's name, and its
// start button, shown only while the game is open, plays it.
TEST_F(EpisodeMenu, MainGamePagesAreEpisodeTilesThatPlayTheirGames)
{
    auto pane = std::make_unique<Widget>();
    pane->loadXmlFile("layouts/screens/main_game_menu.xml");
    pane->onShow();
    pane->onActivate();
    auto* gallery = dynamic_cast<GalleryWidget*>(pane->findChild("episodes", true));
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->elementCount(), 2);

    const GameFlow& flow = *frame->getGameFlow();
    std::vector<std::string> expected;
    for (Widget* page : gallery->getElements()) {
        SCOPED_TRACE(page->getName());
        EXPECT_NE(dynamic_cast<EpisodeButton*>(page), nullptr);
        const Game* game = flow.getGame(page->getName());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getGameType(), "main");
        auto* element = dynamic_cast<ElementWidget*>(page->findChild("element"));
        ASSERT_NE(element, nullptr);
        EXPECT_NE(game->findElement(element->getElementName()), nullptr) << element->getElementName();
        auto* title = dynamic_cast<Label*>(page->findChild("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getText(), game->getEpisode()->getString("gameName", ""));
        auto* play = dynamic_cast<ZButton*>(page->findChild("play"));
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->isVisible(), game->isUnlocked());
        play->click();
        expected.push_back("play_episode " + page->getName() + " crossfade 1");
    }
    EXPECT_EQ(appCommands.calls, expected);
    pane->onDeactivate();
    pane->onHide();
}

} // namespace
