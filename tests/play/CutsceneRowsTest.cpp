// The cutscene's element rows over the element picture atlas (cells 64 wide): the floating
// row's wave and drops, and the flights across the screen.
#include "PlayFixture.h"

#include "play/pictures/ElementImage.h"
#include "progress/teaser/FloatingElements.h"
#include "progress/teaser/FlyingElements.h"

#include <tinyxml.h>

namespace {

using namespace playtest;

constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

class CutsceneRows : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
    }
    template <class T> std::unique_ptr<T> make(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto made = std::make_unique<T>();
        made->loadFromXml("layouts/test.xml", document.RootElement());
        return made;
    }
};

// Three pictures with the default wave: the rightmost at y 0 and the middle one at 7 when
// the clock is 0; one wave a second.
TEST_F(CutsceneRows, FloatingRowWaves)
{
    auto row = make<FloatingElements>(R"(<FloatingElements width="300" height="100" elements="Air,Fire,Water"/>)");
    ASSERT_EQ(row->getRow().size(), 3u);
    EXPECT_FLOAT_EQ(row->getRow()[0]->getRect().x, 54.0f);
    EXPECT_EQ(row->getRow()[2]->getElementName(), "Water");
    row->update(ZTime());
    EXPECT_NEAR(row->getRow()[2]->getRect().y, 0.0f, 1e-4);
    EXPECT_NEAR(row->getRow()[1]->getRect().y, 7.0f, 1e-4);
    EXPECT_NEAR(row->getRow()[0]->getRect().y, 0.0f, 1e-4);
    row->update(ZTime::fromSeconds(1));
    EXPECT_NEAR(row->getRow()[2]->getRect().y, 0.0f, 1e-4);
    EXPECT_NEAR(row->getRow()[1]->getRect().y, 7.0f, 1e-4);
}

// "drop" twice: the first dropping picture goes at once, the second falls and fades; the row
// slides left a cell a second until centred again. A drop time of 0 ends the fall at once.
TEST_F(CutsceneRows, DropTwice)
{
    auto row = make<FloatingElements>(R"(<FloatingElements width="300" height="100" elements="Air,Fire,Water"/>)");
    EXPECT_FALSE(row->processCommand("jump", {}));
    ASSERT_TRUE(row->processCommand("drop", {}));
    ElementImage* first = row->getDropping();
    ASSERT_TRUE(row->processCommand("drop", {}));
    EXPECT_NE(row->getDropping(), first);
    EXPECT_EQ(row->getChildren().size(), 2u) << "the first dropping picture is gone";
    EXPECT_EQ(row->getDropping()->getElementName(), "Fire");
    ASSERT_EQ(row->getRow().size(), 1u);
    EXPECT_FLOAT_EQ(row->getRow()[0]->getRect().x, 182.0f);
    row->update(ZTime::fromSeconds(0.25));
    EXPECT_NEAR(row->getRow()[0]->getRect().x, 166.0f, 1e-3);
    EXPECT_NEAR(row->getDropping()->getAlpha(), 0.5f, 0.01f);
    row->update(ZTime::fromSeconds(0.3));
    EXPECT_EQ(row->getDropping(), nullptr);
    EXPECT_EQ(row->getChildren().size(), 1u);
    for (int frame = 0; frame < 120; ++frame)
        row->update(kFrame);
    const float centred = row->getRow()[0]->getRect().x;
    EXPECT_NEAR(centred, 118.0f, 64.0f / 60.0f) << "centred within one frame's step";
    row->update(ZTime::fromSeconds(1));
    EXPECT_FLOAT_EQ(row->getRow()[0]->getRect().x, centred) << "then still";
    ASSERT_TRUE(row->processCommand("drop", {}));
    EXPECT_FALSE(row->processCommand("drop", {})) << "an empty row";

    auto instant =
        make<FloatingElements>(R"(<FloatingElements width="300" height="100" drop_time="0" elements="Air"/>)");
    ASSERT_TRUE(instant->processCommand("drop", {}));
    instant->update(ZTime());
    EXPECT_EQ(instant->getDropping(), nullptr);
}

// Flights cross one after another and hold their end once the time is over; a flight time
// of 0 puts them at their end at once. Hidden, the clock stands still.
TEST_F(CutsceneRows, FlightsHoldTheirEnd)
{
    widgets.virtualWidth = 1024;
    widgets.virtualHeight = 768;
    auto flights = make<FlyingElements>(R"(<FlyingElements time="2" elements="Air,Fire"/>)");
    ASSERT_EQ(flights->getFlights().size(), 2u);
    for (const auto& [path, picture] : flights->getFlights()) {
        ASSERT_EQ(path.size(), 5u);
        EXPECT_FLOAT_EQ(picture->getRect().width, 64.0f);
        for (const ofPoint& point : path.points()) {
            EXPECT_GE(point.y, 192.0f);
            EXPECT_LT(point.y, 292.0f);
        }
    }
    EXPECT_FLOAT_EQ(flights->getFlights()[0].first.points()[0].x, -128.0f);
    EXPECT_FLOAT_EQ(flights->getFlights()[1].first.points()[0].x, -128.0f - 1024.0f);
    EXPECT_FLOAT_EQ(flights->getFlights()[0].first.points()[1].x, -128.0f + 1056.0f);
    flights->update(ZTime::fromSeconds(3));
    std::vector<ofPoint> ends;
    for (const auto& [path, picture] : flights->getFlights()) {
        const ofPoint end = path.sampleAt(0.9999f);
        EXPECT_FLOAT_EQ(picture->getRect().x, end.x);
        EXPECT_FLOAT_EQ(picture->getRect().y, end.y);
        ends.push_back(picture->getPosition());
    }
    flights->update(ZTime::fromSeconds(3));
    EXPECT_FLOAT_EQ(flights->getFlights()[1].second->getRect().x, ends[1].x);

    auto instant = make<FlyingElements>(R"(<FlyingElements time="0" elements="Air"/>)");
    instant->update(kFrame);
    EXPECT_FLOAT_EQ(instant->getFlights()[0].second->getRect().x, instant->getFlights()[0].first.sampleAt(1).x);
    auto hidden = make<FlyingElements>(R"(<FlyingElements time="2" elements="Air"/>)");
    const float start = hidden->getFlights()[0].second->getRect().x;
    hidden->setVisible(false);
    hidden->update(ZTime::fromSeconds(1));
    EXPECT_FLOAT_EQ(hidden->getFlights()[0].second->getRect().x, start);
}

} // namespace
