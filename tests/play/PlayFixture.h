#pragma once

#include "game/GameFlowFixture.h"
#include "render/FontTestSupport.h"
#include "render/RenderTestSupport.h"

#include "animation/ActionLoader.h"
#include "core/app/ApplicationFrame.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/MessageQueue.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "play/PlayRegistration.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"
#include "support/FakeWidgetServices.h"
#include "support/ScopedPictureImages.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace playtest {

// Colours of the test image set (0xRRGGBB).
inline constexpr std::uint32_t kSolidRing = 0xFFFFFF;
inline constexpr std::uint32_t kGhostRing = 0xFF9A1F;
inline constexpr std::uint32_t kFinalRing = 0x808080;
inline constexpr std::uint32_t kShadow = 0x404040;
inline constexpr std::uint32_t kOverflow = 0x0000FF;
inline constexpr std::uint32_t kSelect = 0x00FF00;
inline constexpr std::uint32_t kAddition = 0xFFFF00;
inline constexpr std::uint32_t kFireKey = 0xE04020;
inline constexpr std::uint32_t kWaterKey = 0x2060E0;
inline constexpr std::uint32_t kSolidCaption = 0x00FFFF;
inline constexpr std::uint32_t kGhostCaption = 0xFF8000;

// A 64 × 64 tile: a 3-unit ring of the state's border; the shadow, overflow, selection and
// addition pictures each a block in a corner of their own; element cells of 40 × 24.
inline constexpr float kTile = 64.0f;

// The element description of the test image set: Fire and Water (Water with the quest
// addition), and every state but Substrate's caption colour.
inline const char* const kElementsXml = R"(<Background><Size width="40" height="24"/>
    <Layer name="Fire" path="atlas.png" x="0" y="0"/>
    <Layer name="Water" path="atlas.png" x="1" y="0" addition="quest.png"/>
  </Background>
  <Layout color="FF00FFFF">
    <Solid image="elements/border_solid.png"/>
    <Dublicate image="elements/border_gray.png"/>
    <Substrate image="elements/substrate.png"/>
    <Final image="elements/border_gray.png"/>
    <Ghost image="elements/border_orange.png" color="FFFF8000"/>
    <Shadow image="elements/border_shadow.png"/>
    <SelectBorder image="elements/border_select.png"/>
    <Transparency/>
    <Overflow image="elements/border_overflow.png"/>
  </Layout>)";

// The element pictures and group pictures the widgets reach through the application.
class PlayFrame : public ApplicationFrame {
public:
    ElementImagesManager2* getElementImagesManager() const override { return atlas; }
    GroupImagesManager* getGroupImagesManager() const override { return groups; }
    ElementImagesManager2* atlas = nullptr;
    GroupImagesManager* groups = nullptr;
};

// Widget services that answer the fixture's game flow.
class PlayWidgetServices : public testsupport::FakeWidgetServices {
public:
    GameFlow* getGameFlow() override { return flow; }
    Widget* getCurrentLayout() override { return currentLayout; }
    GameFlow* flow = nullptr;
    Widget* currentLayout = nullptr;
};

// Screen services with a message queue, a screen list (landscape or not) and a sound log.
class PlayScreenServices : public ScreenServices {
public:
    PlayScreenServices() { setScreenServices(this); }
    ~PlayScreenServices() override { setScreenServices(nullptr); }
    MessageQueue& messageQueue() override { return queue; }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void changeLayout(const std::string& name, const std::string& transition) override { changes.push_back(name); }
    LayoutManager* layoutManager() override { return layouts.get(); }
    void setLandscape(bool landscape)
    {
        layouts = std::make_unique<LayoutManager>();
        (void)layouts->loadConfigText(landscape ? "<Layouts aspect=\"landscape\"/>" : "<Layouts aspect=\"portrait\"/>");
    }
    MessageQueue queue;
    std::vector<std::string> sounds;
    std::vector<std::string> changes;
    std::unique_ptr<LayoutManager> layouts;
};

// Writes the test image set "set" below the folder.
void writeTestPictures(const std::filesystem::path& root);

// A game flow over the fixture games, the widgets' services answering it, the test image set
// with its element atlas and group pictures, caption fonts, and a headless 128 × 128 frame.
class PlayTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string setPath(const std::string& name) const { return root.str() + "/resolution/set/" + name; }
    // Reads the element description (the fixture's own by default) into the atlas.
    void loadAtlas(const std::string& text = kElementsXml);
    void loadGroups();
    // The fonts "small", "verysmall" and "veryverysmall" (or only those named).
    void loadFonts(const std::vector<std::string>& names = {"small", "verysmall", "veryverysmall"});
    // The fixture games with the first one current.
    // A language "EN" with the texts (and the alphabet file when given) as the current one.
    void useTexts(const std::map<std::string, std::string>& texts, const std::string& alphabet = "");
    GameFlow& startWorld(const std::vector<gameflow::PackageText>& packages = {
                             gameflow::PackageText("a", "unlocked=\"1\"")});

    // Clears the frame, draws the widget and reads the pixels back.
    host::Pixels drawn(Widget& widget);
    static std::uint32_t rgb(const host::Pixels& pixels, int x, int y) { return pixels.at(x, y) >> 8; }
    // Each channel within the tolerance.
    static bool near(std::uint32_t a, std::uint32_t b, int tolerance = 12);
    // Pixels of the region (x0 ≤ x < x1, y0 ≤ y < y1) whose colour is near the one given.
    static int count(const host::Pixels& pixels, int x0, int y0, int x1, int y1, std::uint32_t colour,
                     int tolerance = 40);

    testsupport::TempDir root;
    host::HostWindow* window = nullptr;
    std::unique_ptr<ImageManager> images;
    std::unique_ptr<testsupport::ScopedPictureImages> pictures;
    PlayFrame frame;
    PlayWidgetServices widgets;
    PlayScreenServices screens;
    ElementImagesManager2 atlas;
    GroupImagesManager groups;
    fonttest::Mapper mapper{uniMapper::defaultCharset()};
    FontManager fonts;
    std::unique_ptr<Localization> localization;
    CharsetRetriever charset;
};

} // namespace playtest
