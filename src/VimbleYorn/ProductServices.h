#pragma once

#include <memory>
#include <string>
#include <vector>

class Game;
class GameFlow;
class SchedulerTime;

// What the product game object and the automatic play driver ask of the application and of
// the subsystems above this library (tutorials, planet mode, promotion, dialogs, the
// debug tap codes). The application installs the real answers; each default logs once that
// its owner is absent and does nothing.
class ProductServices {
public:
    virtual ~ProductServices() = default;

    // The installed services, or the defaults; never null.
    static ProductServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(ProductServices* services);

    virtual GameFlow* getGameFlow() { return nullptr; }
    virtual SchedulerTime* getScheduler() { return nullptr; }
    // Application::processCommand.
    virtual void processCommand(const std::string& command, const std::vector<std::string>& params);
    // CommandHandlerRegistry::dispatch of the command to the handler "cur_layout".
    virtual void dispatchToCurrentLayout(const std::string& command);
    // Application::getCurrentLayout's name; empty without one.
    virtual std::string getCurrentLayoutName() { return {}; }
    // DialogManager::getCurrentDialog is not null.
    virtual bool hasCurrentDialog() { return false; }
    // DialogManager::closeAll, telling the delegates.
    virtual void closeAllDialogs() { }
    // Adds an entry to the debug tap-code table; nothing in builds without debug codes.
    virtual void addTapCode(const std::string& code, void (*action)());

    // Tutorials.
    virtual void addPlanetTutorials();
    virtual void loadTutorials() { absent("tutorial manager"); }
    virtual void saveTutorials() { absent("tutorial manager"); }
    virtual void clearTutorials() { absent("tutorial manager"); }
    virtual void updateTutorials(float elapsedSeconds) { }
    virtual void tutorialsLayoutChanged(const std::string& layout) { absent("tutorial manager"); }
    // Planet mode.
    virtual void planetUpdateOpenedElements() { absent("planet logic"); }
    virtual void planetMissionsOnReaction() { absent("planet missions"); }
    // The game that was reset; null when the event carried none.
    virtual void planetOnGameReset(Game* game) { absent("planet logic"); }
    virtual bool planetHasElementToShow() { return false; }
    virtual bool planetHasCompletedMission() { return false; }
    virtual void planetMissionsReload() { absent("planet missions"); }
    // Promotion.
    virtual void createPromoOperators() { absent("promotion operators"); }
    // The product's tree screen replaces the shared "TreeMainGame" creator.
    virtual void registerProductTreeScreen() { absent("product tree screen"); }
    // The product's pointing hand under "TutorialHand".
    virtual void registerTutorialHand() { absent("tutorial hand"); }

protected:
    // Logs once per name that the owner of a call is not built.
    static void absent(const char* what);
};
