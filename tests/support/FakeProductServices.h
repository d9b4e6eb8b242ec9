/*
 * Turns requests into short text lines in one list, so a test can check which were made and in
 * what order, and answers questions from fields the test sets beforehand. Nothing here acts on a
 * recorded request: a layout command, for example, leaves currentLayout as it was.
 */
#pragma once

#include "VimbleYorn/ProductServices.h"
#include "core/events/EventBus.h"

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Records what the product object and the auto-play driver ask of the application and of
// the subsystems not built yet; installs itself while it lives.
class FakeProductServices : public ProductServices {
public:
    FakeProductServices() { ProductServices::setInstance(this); }
    ~FakeProductServices() override { ProductServices::setInstance(nullptr); }
    // The base is handed this object's address, and a copy's destructor would clear the installed
    // instance while the original still lives.
    FakeProductServices(const FakeProductServices&) = delete;
    FakeProductServices& operator=(const FakeProductServices&) = delete;

    GameFlow* getGameFlow() override { return flow; }
    SchedulerTime* getScheduler() override { return scheduler; }
    void processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        // Parameters follow the command after bars: "go" with {"a", "b"} is logged as "go|a|b",
        // and without parameters as plain "go".
        std::string line = command;
        for (const std::string& param : params)
            line += "|" + param;
        calls.push_back(line);
    }
    void dispatchToCurrentLayout(const std::string& command) override { calls.push_back("cur_layout " + command); }
    std::string getCurrentLayoutName() override { return currentLayout; }
    bool hasCurrentDialog() override { return dialogs > 0; }
    void closeAllDialogs() override
    {
        // Dropping the count makes hasCurrentDialog answer false until the test raises it again.
        dialogs = 0;
        calls.push_back("closeAll");
    }
    // Keeps the action without running it; a test can look up the code and call the function
    // itself.
    void addTapCode(const std::string& code, void (*action)()) override { tapCodes.emplace_back(code, action); }
    void addPlanetTutorials() override { calls.push_back("addPlanetTutorials"); }
    void loadTutorials() override { calls.push_back("loadTutorials"); }
    void saveTutorials() override { calls.push_back("saveTutorials"); }
    void clearTutorials() override { calls.push_back("clearTutorials"); }
    // Counted instead of logged, so repeated ticks do not alter the sequence in calls; the elapsed
    // time is dropped.
    void updateTutorials(float elapsedSeconds) override { ++tutorialTicks; }
    void tutorialsLayoutChanged(const std::string& layout) override { calls.push_back("layoutChanged " + layout); }
    void planetUpdateOpenedElements() override { calls.push_back("planetUpdate"); }
    void planetMissionsOnReaction() override { calls.push_back("missionsOnReaction"); }
    void planetOnGameReset(Game* game) override { calls.push_back("planetReset"); }
    bool planetHasElementToShow() override
    {
        // The question itself is logged, so its place among the caller's other requests can be
        // checked.
        calls.push_back("askElement");
        return planetElement;
    }
    bool planetHasCompletedMission() override
    {
        calls.push_back("askMission");
        return planetMission;
    }
    void planetMissionsReload() override { calls.push_back("missionsReload"); }
    void createPromoOperators() override { calls.push_back("promo"); }
    void registerProductTreeScreen() override { calls.push_back("treeScreen"); }
    void registerTutorialHand() override { calls.push_back("tutorialHand"); }

    GameFlow* flow = nullptr;
    SchedulerTime* scheduler = nullptr;
    std::string currentLayout;
    int dialogs = 0;
    bool planetElement = false;
    bool planetMission = false;
    int tutorialTicks = 0;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, void (*)()>> tapCodes;
};

} // namespace testsupport
