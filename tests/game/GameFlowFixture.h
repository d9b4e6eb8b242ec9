/*
 * Builds a small game world in memory and loads a real GameFlow from it, so tests drive the flow
 * against a fake device, fake services and fake conditions. A test describes its packages as
 * PackageText values, loadWorld turns them into files on the fake device and loads a flow, and the
 * lookup helpers then reach into the loaded games. The device, the application and its
 * configuration have to exist before a flow is loaded. Tear-down goes the other way, with the flow
 * first.
 */
#pragma once

#include "GamePlayFixture.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "game/LogicEpisode.h"
#include "support/FakeConditionList.h"
#include "support/FakeDevice.h"
#include "support/FakeGameFlowServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gameflow {

// The elements every fixture game shares: four basics, two mixtures, two rocks, one
// adult element.
inline constexpr const char* kFlowElements = R"(<Elements>
  <Element group="Basics">Air</Element>
  <Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element>
  <Element group="Basics">Water</Element>
  <Element group="Mix">Steam</Element>
  <Element group="Mix">Mud</Element>
  <Element group="Rock">Lava</Element>
  <Element group="Rock">Stone</Element>
  <Element group="Night" adult="true">Wine</Element>
</Elements>)";

// Two sources, the result, then an optional property that the reaction adds to a sum. Fire+Water
// gives 2, Earth+Fire gives 1 and Air+Lava takes 1 away, which is what the heat sums in the tests
// are worked out from. Wine is a result but not a source of any line.
inline constexpr const char* kFlowReactions = "Fire,Water,Steam,$heat=+2\n"
                                              "Earth,Water,Mud\n"
                                              "Earth,Fire,Lava,$heat=+1\n"
                                              "Air,Lava,Stone,$heat=-1\n"
                                              "Mud,Steam,Wine\n";

// One package of the fixture game file and its episode.
struct PackageText {
    // Lets a test write a package as a short braced list such as {"q", "", "quest"}; the remaining
    // parts are set on the fields afterwards.
    PackageText(std::string packageName, std::string packageAttributes = "", std::string type = "main")
        : name(std::move(packageName)), attributes(std::move(packageAttributes)), gameType(std::move(type))
    {
    }

    std::string name;
    // Further attributes of the Package element: next="..." reset="next" unlocked="1" ...
    std::string attributes;
    std::string gameType = "main";
    std::vector<std::string> start = {"Air", "Earth", "Fire", "Water"};
    // When empty, the episode gets no Layout element, and the flow then reports "Groups" as the
    // pending layout.
    std::string layout;
    // Children of the episode's Actions element.
    std::string actions;
    // Property elements of the episode.
    std::string properties;
    // Param elements of the episode's Parameters.
    std::string parameters;
};

// A fake device with the documents folder "docs", an application with its configuration,
// the fake services of the later subsystems and fake condition lists, under a manual
// clock; the game file is written by the test.
class GameFlowTest : public testing::Test {
protected:
    // The application is made the instance before its folder and configuration are set. The fake
    // services get the fixture's own scheduler, so a test can look up what the flow registered
    // there.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        services.scheduler = &scheduler;
        services.goods["mana"] = testsupport::FakeCommodity(100);
    }

    // The flow goes while the application and the device are still in place, because destroying it
    // can still write a save that was waiting.
    void TearDown() override
    {
        flow.reset();
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    // Writes the shared element and reaction files, one episode file for each package and the game
    // file that names them. An optional part that is empty is left out altogether instead of being
    // written as an empty element.
    void writeWorld(const std::vector<PackageText>& packages)
    {
        device->setFile("data/flow/elements.xml", kFlowElements);
        device->setFile("data/flow/reactions.csv", kFlowReactions);
        std::string gameFile = "<Game>";
        for (const PackageText& package : packages) {
            gameFile += "<Package name=\"" + package.name + "\" file=\"flow/" + package.name + ".xml\" " +
                        package.attributes + "/>";
            std::string start;
            for (const std::string& name : package.start)
                start += "<Element>" + name + "</Element>";
            std::string episode =
                "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>";
            if (!package.layout.empty())
                episode += "<Layout>" + package.layout + "</Layout>";
            episode += "<GameType>" + package.gameType + "</GameType><Save>" + package.name + "_save.xml</Save>";
            episode += "<Start>" + start + "</Start>";
            if (!package.actions.empty())
                episode += "<Actions>" + package.actions + "</Actions>";
            if (!package.properties.empty())
                episode += "<Properties>" + package.properties + "</Properties>";
            if (!package.parameters.empty())
                episode += "<Parameters>" + package.parameters + "</Parameters>";
            episode += "</Episode>";
            device->setFile("data/flow/" + package.name + ".xml", episode);
        }
        device->setFile(kGameFilePath, gameFile + "</Game>");
    }

    // A second call in one test replaces the flow; the new one is constructed before the old one
    // is destroyed, and files already in the documents folder stay.
    GameFlow& loadWorld(const std::vector<PackageText>& packages)
    {
        writeWorld(packages);
        flow = std::make_unique<GameFlow>();
        flow->load();
        return *flow;
    }

    Config& config() { return *application->getConfig(); }

    // The name must belong to the loaded world, since the result is a reference; an unknown name
    // is printed with the failure.
    Game& game(const std::string& name)
    {
        Game* found = flow->getGame(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The cast is to a reference, so it throws if the episode was built with another kind of
    // condition list.
    testsupport::FakeConditionList& conditionsOf(const std::string& name)
    {
        return dynamic_cast<testsupport::FakeConditionList&>(game(name).getEpisode()->getConditions());
    }

    testsupport::FakeCondition& condition(const std::string& gameName, const std::string& id)
    {
        testsupport::FakeCondition* found = conditionsOf(gameName).find(id);
        EXPECT_NE(found, nullptr) << gameName << " " << id;
        return *found;
    }

    // Every command of the condition, completed or not, in order.
    std::vector<bool> completedFlags(const std::string& gameName, const std::string& id)
    {
        std::vector<bool> flags;
        for (const CommandBinding& command : condition(gameName, id).commands)
            flags.push_back(command.completed);
        return flags;
    }

    // Milliseconds. Tests divide by 1000 to get the seconds in which ghost timers and offers end.
    ManualClock clock{1'700'000'000'000};
    // A test that installs another device must point this at it as well, because writeWorld writes
    // through this pointer.
    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    SchedulerTime scheduler;
    testsupport::FakeGameFlowServices services;
    testsupport::FakeConditionListScope conditionLists;
    // Declared last, so it would also be destroyed before the services, the scheduler and the
    // clock above.
    std::unique_ptr<GameFlow> flow;
};

// A command made in code, as the episode scripts carry them.
inline CommandBinding makeCommand(const std::string& name, std::vector<std::string> params = {})
{
    return CommandBinding(name, std::move(params), "");
}

} // namespace gameflow
