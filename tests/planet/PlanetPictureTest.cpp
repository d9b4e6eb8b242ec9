/*
 * Checks how a planet widget builds its pictures from the planet file and the meta file, ties them
 * to the elements in PlanetLogic, and sets up its clouds and its centring on first show. The
 * fixture writes the files to the fake device and loads the main game before a widget is made,
 * because the widget picks up its layers and scale while it loads its layout. Visibility and
 * centring are checked after onShow, clouds after initClouds. Tests that loop over worlds drop the
 * widgets and the logic after each case. The last two tests call the layer file functions directly
 * and need no world.
 */
#include "PlanetFixture.h"
#include "PlanetPictureSupport.h"

#include "planet/PlanetImage.h"
#include "planet/PlanetLayerFile.h"
#include "planet/PlanetWidget.h"
#include "render/GlContextProvider.h"
#include "render/image/ImageLoaderThread.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ZImage.h"
#include "support/ScopedPictureImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using planettest::PlanetTest;

// Adds to the planet world a 1024 x 768 screen geometry and a parent widget for the planets under
// test.
class PlanetPictureTest : public PlanetTest {
protected:
    void SetUp() override
    {
        PlanetTest::SetUp();
        planetServices.geometry = PlanetScreenGeometry{1024.0f, 768.0f, 1024.0f, 768.0f, 1.0f, 1.0f};
    }

    std::string imageSetFile(const char* name) const { return application->imageSetPath(name, 0); }

    // The planet file's text; the world's main game loaded with it.
    void loadWorldWithPlanet(const std::string& layers)
    {
        // The file has to be in place before the main game loads, since the world is loaded with
        // it.
        device->setFile(imageSetFile(PlanetLogic::kPlanetFile), layers);
        loadMainGame();
    }

    PlanetWidget& makePlanet(const std::string& layout = "<PlanetWidget name=\"Planet\" width=\"400\" height=\"300\"/>")
    {
        return planettest::addPlanetWidget(screen, layout);
    }

    // Owns the planets from makePlanet. The references that makePlanet returns end when its
    // children are removed.
    Widget screen{"screen"};
};

TEST_F(PlanetPictureTest, EveryLayerBecomesAPictureUnderRootScaledByTheMetaFile)
{
    // The layers cover a path without a name, a name that matches an element, a load priority and
    // a path without a slash.
    loadWorldWithPlanet("<Layer path=\"/art/sky\"/><Layer path=\"/art/fire\" name=\"fire\"/>"
                        "<Layer path=\"/art/steam\" name=\"steam\" prior=\"3\"/><Layer path=\"plain\" name=\"lava\"/>");
    device->setFile(imageSetFile(PlanetWidget::kMetaFile), "<Planet scale=\"0.5\"/>");
    PlanetWidget& planet = makePlanet();
    Widget* root = planet.findChild("root");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getScale().x, 0.5f);
    ASSERT_EQ(root->getChildren().size(), 4u);
    // The folder in the layer's path is dropped: /art/sky becomes /planet/images/sky.png. The
    // children keep the order of the file.
    const std::vector<std::string> paths = {"/planet/images/sky.png", "/planet/images/fire.png",
                                            "/planet/images/steam.png", "/planet/images/plain.png"};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto* picture = dynamic_cast<PlanetImage*>(root->getChildren()[i]);
        ASSERT_NE(picture, nullptr) << i;
        EXPECT_EQ(picture->getImagePath(), paths[i]);
        // White, kept as signed decimal ARGB.
        EXPECT_EQ(picture->getString(PlanetImage::kColorProperty, ""), "-1");
    }
    EXPECT_EQ(static_cast<ZImage*>(root->getChildren()[2])->getLoadPriority(), 3);
    PlanetLogic& logic = PlanetLogic::instance();
    // Named layers are bound to their elements, so the logic can reach the picture directly.
    EXPECT_EQ(logic.find("fire")->getWidget(), root->getChildren()[1]);
    EXPECT_EQ(logic.find("steam")->getWidget(), root->getChildren()[2]);
}

TEST_F(PlanetPictureTest, PicturesShowExactlyWhileTheirElementIsOpenedAndShown)
{
    loadWorldWithPlanet("<Layer path=\"/a/sky\"/><Layer path=\"/a/fire\" name=\"Fire\"/>"
                        "<Layer path=\"/a/steam\" name=\"steam\"/><Layer path=\"/a/lava\" name=\"lava\"/>");
    // The elements are opened as "Steam" and "Lava" while the layers are in lower case: names
    // match without regard to case.
    game("main_game_1").openElement("Steam", 0, false);
    game("main_game_1").openElement("Lava", 0, false);
    PlanetLogic& logic = PlanetLogic::instance();
    // The logic has to take over the opened elements before lava can be marked as shown. Steam is
    // left unmarked on purpose, to stay hidden.
    logic.updateOpenedElements(false);
    logic.find("lava")->markShown();
    PlanetWidget& planet = makePlanet();
    planet.onShow();
    const std::vector<Widget*>& pictures = planet.findChild("root")->getChildren();
    // A decoration always; the start element "Fire" (capital in the file) shown; steam opened
    // but waiting for the cinema; lava opened and shown.
    EXPECT_TRUE(pictures[0]->isVisible());
    EXPECT_TRUE(pictures[1]->isVisible());
    EXPECT_FALSE(pictures[2]->isVisible());
    EXPECT_TRUE(pictures[3]->isVisible());
    EXPECT_EQ(logic.find("fire")->getWidget(), pictures[1]);
}

// One layer's placement attributes, the screen's content scale, and the rectangle and auto size
// flag the picture should end up with.
struct PlacementCase {
    const char* layer;
    float contentScale;
    ofRectangle rect;
    bool autoSize;
};

TEST_F(PlanetPictureTest, PositionsAreDividedByTheContentScaleAndSizesKeptWhenBothAreGiven)
{
    // Only positions are divided: at scale 2, x 40 becomes 20 while width 30 stays 30. A scale of
    // 0 acts like 1, which avoids a division by zero. A width without a height is dropped, and the
    // picture then sizes itself.
    const PlacementCase cases[] = {
        {"x=\"200\" y=\"50\"", 2.0f, {100.0f, 25.0f, 0.0f, 0.0f}, true},
        {"x=\"200\" y=\"50\"", 1.0f, {200.0f, 50.0f, 0.0f, 0.0f}, true},
        {"x=\"200\" y=\"50\"", 0.0f, {200.0f, 50.0f, 0.0f, 0.0f}, true},
        {"x=\"40\" y=\"60\" width=\"30\" height=\"20\"", 2.0f, {20.0f, 30.0f, 30.0f, 20.0f}, false},
        {"x=\"40\" y=\"60\" width=\"30\"", 1.0f, {40.0f, 60.0f, 0.0f, 0.0f}, true},
        // A bad number is logged and keeps its default.
        {"x=\"4a\" y=\"60\" width=\"30\" height=\"20\"", 1.0f, {0.0f, 60.0f, 30.0f, 20.0f}, false},
    };
    for (const PlacementCase& c : cases) {
        // Set before the widget is made, because the positions are worked out while the layers are
        // read.
        planetServices.geometry->contentScale = c.contentScale;
        loadWorldWithPlanet(std::string("<Layer path=\"/a/lava\" name=\"lava\" ") + c.layer + "/>");
        PlanetWidget& planet = makePlanet();
        const auto* picture = dynamic_cast<PlanetImage*>(planet.findChild("lava", true));
        ASSERT_NE(picture, nullptr) << c.layer;
        EXPECT_EQ(picture->getRect(), c.rect) << c.layer << " scale " << c.contentScale;
        EXPECT_EQ(picture->isAutoSize(), c.autoSize) << c.layer;
        // The widgets go first, then the logic that knows them, so the next case starts with fresh
        // logic for its own planet file.
        screen.removeAllChildren();
        PlanetLogic::destroyInstance();
    }
}

// The root sits one level down inside "frame", so this also shows that an existing root is found
// at depth. It is then left as the layout made it.
TEST_F(PlanetPictureTest, ALayoutThatHasARootGetsNoLayers)
{
    loadWorldWithPlanet("<Layer path=\"/a/lava\" name=\"lava\"/>");
    PlanetWidget& planet = makePlanet("<PlanetWidget name=\"Planet\"><Widget name=\"frame\">"
                                      "<Widget name=\"root\"/></Widget></PlanetWidget>");
    EXPECT_EQ(planet.findChild("lava", true), nullptr);
    EXPECT_TRUE(planet.findChild("root", true)->getChildren().empty());
}

TEST_F(PlanetPictureTest, MetaScaleIsOneWhenTheFileIsMissingEmptyOrBad)
{
    // A scale must be a number above zero. Text, a negative number, 0, a missing attribute and XML
    // that is cut off all fall back to 1.
    const std::pair<const char*, float> cases[] = {
        {nullptr, 1.0f},
        {"", 1.0f},
        {"<Planet/>", 1.0f},
        {"<Planet scale=\"1.5\"/>", 1.5f},
        {"<Planet scale=\"big\"/>", 1.0f},
        {"<Planet scale=\"-2\"/>", 1.0f},
        {"<Planet scale=\"0\"/>", 1.0f},
        {"<Planet scale=", 1.0f},
    };
    for (const auto& [text, scale] : cases) {
        if (text != nullptr)
            device->setFile(imageSetFile(PlanetWidget::kMetaFile), text);
        else
            device->removeFile(imageSetFile(PlanetWidget::kMetaFile));
        EXPECT_FLOAT_EQ(PlanetWidget::readMetaScale(), scale) << (text != nullptr ? text : "(missing)");
    }
}

TEST_F(PlanetPictureTest, AMissingPlanetFileLeavesTheRootEmpty)
{
    loadWorldWithPlanet("");
    // The file is removed after the world has loaded but before the widget is made.
    device->removeFile(imageSetFile(PlanetLogic::kPlanetFile));
    PlanetWidget& planet = makePlanet();
    // No root widget is made at all in this case.
    EXPECT_EQ(planet.findChild("root", true), nullptr);
    // Nothing is checked after this call: it only has to get through without a root.
    planet.onShow();
}

TEST_F(PlanetPictureTest, CloudsAreNumberedWithoutGaps)
{
    struct CloudCase {
        std::vector<int> numbers;
        int animated;
    };
    // Counting starts at 1 and ends at the first missing number, so 1, 2, 4 animates two clouds
    // and 2, 3 animates none.
    const CloudCase cases[] = {{{1, 2, 4}, 2}, {{1, 2, 3}, 3}, {{2, 3}, 0}, {{}, 0}};
    for (const CloudCase& c : cases) {
        loadWorldWithPlanet("<Layer path=\"/a/sky\"/>");
        std::string layout = "<PlanetWidget name=\"Planet\" width=\"400\" height=\"300\"><Widget name=\"sky\">";
        // Cloud n is placed at x = n * 50, which gives each a different pivot to check.
        for (int n : c.numbers)
            layout += "<Image name=\"cloud_0" + std::to_string(n) + "\" x=\"" + std::to_string(n * 50) +
                      "\" y=\"10\" width=\"20\" height=\"10\"/>";
        layout += "</Widget></PlanetWidget>";
        PlanetWidget& planet = makePlanet(layout);
        planet.initClouds();
        int animated = 0;
        for (int n : c.numbers) {
            Widget* cloud = planet.findChild("cloud_0" + std::to_string(n), true);
            // The animation file marks a cloud that was set up; clouds after a gap are skipped
            // here and not counted.
            if (cloud->getXmlFile() != PlanetWidget::kCloudAnimationFile)
                continue;
            ++animated;
            // Turns around the planet's centre.
            EXPECT_EQ(cloud->getPivot().x, 200.0f - n * 50.0f);
            // The pivot is relative to the cloud's own corner. The centre of the 400 x 300 planet
            // is 200, 150, so cloud 1 at 50, 10 gets the pivot 150, 140.
            EXPECT_EQ(cloud->getPivot().y, 150.0f - 10.0f);
        }
        EXPECT_EQ(animated, c.animated) << c.numbers.size();
        // The mark is set even when no cloud was found.
        EXPECT_EQ(planet.getString("init_cloud", ""), "1");
        screen.removeAllChildren();
        PlanetLogic::destroyInstance();
    }
}

TEST_F(PlanetPictureTest, CloudsAreSetUpOncePerWidgetWithSeededTurns)
{
    loadWorldWithPlanet("<Layer path=\"/a/sky\"/>");
    const std::string layout = "<PlanetWidget name=\"Planet\" width=\"400\" height=\"300\">"
                               "<Image name=\"cloud_01\" width=\"20\" height=\"10\"/></PlanetWidget>";
    // The same seed is set before each of the two planets is made, so both draw the same random
    // numbers and their clouds must get the same turn.
    Random::seed(5);
    PlanetWidget& first = makePlanet(layout);
    first.initClouds();
    const float turn = first.findChild("cloud_01")->getRotation().degrees();
    // An angle set by hand reveals a second set-up: initClouds would replace the 7 degrees if it
    // ran again on this widget.
    first.findChild("cloud_01")->setRotation(Angle::fromDegrees(7.0f));
    first.initClouds();
    EXPECT_FLOAT_EQ(first.findChild("cloud_01")->getRotation().degrees(), 7.0f);
    Random::seed(5);
    // A second planet under the same screen is still set up, so the mark belongs to the widget and
    // is not shared.
    PlanetWidget& second = makePlanet(layout);
    second.initClouds();
    EXPECT_FLOAT_EQ(second.findChild("cloud_01")->getRotation().degrees(), turn);
}

TEST_F(PlanetPictureTest, FirstShowCentresRootOnThePivotOnce)
{
    loadWorldWithPlanet("<Layer path=\"/a/sky\" width=\"100\" height=\"80\"/>");
    // The scale of 2 turns the 400 x 300 planet into bounds of 800 x 600, with the pivot in their
    // middle at 400, 300.
    device->setFile(imageSetFile(PlanetWidget::kMetaFile), "<Planet scale=\"2\"/>");
    PlanetWidget& planet = makePlanet();
    planet.onShow();
    EXPECT_EQ(planet.getPivot(), ofPoint(400.0f, 300.0f, 0.0f));
    EXPECT_FLOAT_EQ(planet.getBounds().width, 800.0f);
    EXPECT_FLOAT_EQ(planet.getBounds().height, 600.0f);
    Widget* root = planet.findChild("root");
    const ofRectangle& rootBounds = root->getBounds();
    // Compares the root's centre, its position plus half its bounds, with the pivot, so the check
    // holds for whatever size the root has.
    EXPECT_FLOAT_EQ(root->getPosition().x + rootBounds.width * 0.5f, 400.0f);
    EXPECT_FLOAT_EQ(root->getPosition().y + rootBounds.height * 0.5f, 300.0f);
    // A second show must not scale again, which would give a width of 1600.
    planet.onShow();
    EXPECT_FLOAT_EQ(planet.getBounds().width, 800.0f);
}

TEST_F(PlanetPictureTest, ACloneDrawsTheSameImageAndNothingElse)
{
    PlanetImage picture("lava");
    picture.setImagePath("/planet/images/lava.png");
    // Half transparent red: its top bit is set, so the stored signed decimal is negative,
    // -2130771968, and must convert back to the same colour.
    picture.setColor(0x80FF0000u);
    picture.storeColor();
    EXPECT_EQ(picture.getString(PlanetImage::kColorProperty, ""),
              std::to_string(static_cast<std::int32_t>(0x80FF0000u)));
    EXPECT_EQ(planetStoredColor(picture), 0x80FF0000u);
    std::unique_ptr<Widget> copy = picture.clone("glow");
    const auto* glow = dynamic_cast<PlanetImage*>(copy.get());
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getName(), "glow");
    EXPECT_EQ(glow->getImagePath(), "/planet/images/lava.png");
    // The copy starts out white and without a stored colour, although the source has both a tint
    // and a stored one. Name and image path are what it is given.
    EXPECT_EQ(glow->getColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(glow->hasProperty(PlanetImage::kColorProperty));
    picture.hide();
    EXPECT_FALSE(picture.isVisible());
    picture.show();
    EXPECT_TRUE(picture.isVisible());
}

TEST_F(PlanetPictureTest, AnAsyncPreloadQueuesEachLayerPictureOnceByItsPath)
{
    ImageManager images(nullptr, false);
    // Declared after images, so it is destroyed while the manager it was given still exists.
    testsupport::ScopedPictureImages pictures(&images);
    loadWorldWithPlanet("<Layer path=\"/a/sky\"/><Layer path=\"/a/lava\" name=\"lava\" prior=\"2\"/>");
    PlanetWidget& planet = makePlanet();
    std::vector<Widget*> queue;
    // Run first without async: it must queue nothing, so the two requests counted later come from
    // the second call alone.
    planet.preload(queue, false);
    EXPECT_EQ(images.loaderThread().pendingRequests(), 0u);
    planet.preload(queue, true);
    EXPECT_EQ(images.loaderThread().pendingRequests(), 2u);
}

TEST(PlanetLayerFile, ImagePathsTakeTheNameFromTheLastSlash)
{
    EXPECT_EQ(planetLayerImagePath("/planet/layers/tree"), "/planet/images/tree.png");
    EXPECT_EQ(planetLayerImagePath("tree"), "/planet/images/tree.png");
    // A path that ends in a slash leaves an empty name, which is passed through and not refused.
    EXPECT_EQ(planetLayerImagePath("a/"), "/planet/images/.png");
}

TEST(PlanetLayerFile, LayersAreReadInOrderAndBrokenFilesRefused)
{
    std::vector<PlanetLayerInfo> layers;
    // Two layers are expected: the Other element is skipped, and so is the Layer nested inside the
    // second one, since only the top level is read.
    ASSERT_TRUE(readPlanetLayers("<Layer path=\"/p/a\" name=\"A\" x=\"1.5\" y=\"-2\" width=\"3\" height=\"4\" "
                                 "prior=\"7\"/><Other/><Layer path=\"/p/b\"><Layer path=\"/inner\"/></Layer>",
                                 "planet.xml", layers));
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].name, "A");
    EXPECT_EQ(layers[0].path, "/p/a");
    EXPECT_FLOAT_EQ(layers[0].x, 1.5f);
    EXPECT_FLOAT_EQ(layers[0].y, -2.0f);
    EXPECT_EQ(layers[0].width, 3);
    EXPECT_EQ(layers[0].height, 4);
    EXPECT_EQ(layers[0].prior, 7);
    EXPECT_EQ(layers[1].path, "/p/b");
    EXPECT_EQ(layers[1].name, "");
    std::string deep;
    // Builds 40 nested elements. The text is well formed, yet it is refused just like the cut-off
    // tag and the empty text.
    for (int i = 0; i < 40; ++i)
        deep = "<a>" + deep + "</a>";
    for (const std::string& text : {std::string("<Layer"), deep, std::string()}) {
        std::vector<PlanetLayerInfo> none;
        EXPECT_FALSE(readPlanetLayers(text, "planet.xml", none)) << text;
        // A refused file must leave the caller's list without entries.
        EXPECT_TRUE(none.empty());
    }
}

} // namespace
