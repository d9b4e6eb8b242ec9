#pragma once

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "minigames/directmatch/FieldAction.h"
#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "render/widgets/ButtonServices.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace directmatchtest {

using vo_directmatch::CellPos;
using vo_directmatch::LayoutMatchDirect;
using vo_directmatch::RenderedMatch2Element;

// Records the interface sounds by name while it lives.
class SoundLog {
public:
    SoundLog()
    {
        buttonServices().playSound = [this](const std::string& name, bool) { sounds.push_back(name); };
    }
    ~SoundLog() { buttonServices().playSound = nullptr; }
    int count(const std::string& name) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    std::vector<std::string> sounds;
};

// The swap game's test chemistry: the four basics, their pair results (one of the basics
// with itself), results of results, a two-result and a three-result reaction and an adult
// result.
inline std::map<std::string, LogicElementInfo> testElements()
{
    std::map<std::string, LogicElementInfo> elements;
    for (const char* name : {"Fire", "Water", "Earth", "Air", "Steam", "Mud", "Lava", "Energy", "Rain", "Dust", "Sun",
                             "Cloud", "Stone", "Storm", "Beer", "Void"}) {
        LogicElementInfo info;
        info.setName(name);
        info.setAdult(std::string(name) == "Beer");
        elements.emplace(name, info);
    }
    return elements;
}

inline std::vector<LayoutMatchDirect::PairReaction> testReactions()
{
    return {
        {"Fire", "Water", "Steam", "", ""},      {"Earth", "Water", "Mud", "", ""},
        {"Earth", "Fire", "Lava", "", ""},       {"Air", "Fire", "Energy", "", ""},
        {"Air", "Water", "Rain", "", ""},        {"Air", "Earth", "Dust", "", ""},
        {"Fire", "Fire", "Sun", "", ""},         {"Air", "Steam", "Cloud", "", ""},
        {"Lava", "Water", "Stone", "Steam", ""}, {"Energy", "Water", "Storm", "Rain", "Steam"},
        {"Dust", "Water", "Beer", "", ""},       {"Fire", "Ghost", "Sun", "", ""}, // a source that is not visible
    };
}

// An engine on the test chemistry with a 6 × 7 field of empty grids, an application for
// the configuration, the test clock and a fixed random source.
class DirectMatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->createConfig();
        Random::seed(11);
        engine = std::make_unique<LayoutMatchDirect>();
        engine->setTables(testElements(), testReactions());
        engine->settledGrid().resize(engine->getGridWidth(), engine->getGridHeight());
        engine->fallingGrid().resize(engine->getGridWidth(), engine->getGridHeight());
        engine->buildLevels();
    }
    void TearDown() override
    {
        engine.reset();
        Application::setInstance(nullptr);
        application.reset();
    }

    void setKidsSafe(bool on) { application->getConfig()->setUInt("options_kids_safe", on ? 1 : 0); }

    // A settled tile of that element at the cell, at the cell's centre.
    RenderedMatch2Element* put(int x, int y, const std::string& name)
    {
        std::unique_ptr<RenderedMatch2Element> tile = engine->makeTile(name);
        RenderedMatch2Element* raw = tile.get();
        engine->placeAt(raw, CellPos{x, y});
        delete engine->settledGrid().at(x, y).tile;
        engine->settledGrid().at(x, y).tile = tile.release();
        return raw;
    }
    // Fills the settled field row by row from the names (one string of letters per row:
    // F Water W, E Earth, A Air, S Steam, M Mud, L Lava, N Energy, D Dust, '.' empty).
    void fill(const std::vector<std::string>& rows)
    {
        static const std::map<char, std::string> names = {{'F', "Fire"}, {'W', "Water"},  {'E', "Earth"},
                                                          {'A', "Air"},  {'S', "Steam"},  {'M', "Mud"},
                                                          {'L', "Lava"}, {'N', "Energy"}, {'D', "Dust"}};
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] != '.')
                    put(static_cast<int>(x), static_cast<int>(y), names.at(rows[y][x]));
    }
    std::string nameAt(int x, int y)
    {
        const RenderedMatch2Element* tile = engine->settledGrid().at(x, y).tile;
        return tile != nullptr ? tile->getName() : std::string();
    }
    // Runs the engine's frames of 1/60 s for that many seconds.
    void run(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine->step(1.0f / 60.0f);
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    std::unique_ptr<LayoutMatchDirect> engine;
};

} // namespace directmatchtest
