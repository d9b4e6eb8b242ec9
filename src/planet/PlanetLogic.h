#pragma once

#include "core/device/XmlSaveFile.h"
#include "planet/PlanetElement.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class Game;
class TiXmlElement;
class GameFlow;
class IPlanetControl;
class Widget;

// The model of the planet picture: the layers that stand for main-game elements, which of
// those are opened and shown, the shown stamps in "planet_save.xml", the planet progress of
// reset games, and the elements the first-visit intro shows. One per process, main thread.
class PlanetLogic {
public:
    static constexpr char kPlanetFile[] = "/planet/planet.xml";
    static constexpr char kSaveFile[] = "planet_save.xml";

    // Created (and loaded) on first use.
    static PlanetLogic& instance();
    // Deletes the instance; the next instance() reads the files again (tests, fuzzing).
    static void destroyInstance();

    PlanetLogic(const PlanetLogic&) = delete;
    PlanetLogic& operator=(const PlanetLogic&) = delete;
    ~PlanetLogic();

    // Recomputes the opened flags from the unlocked games of the main chain; with save the
    // file is written when at least one element is opened.
    void updateOpenedElements(bool save);
    // "event_game_reset" of that game; nothing for null.
    void onGameReset(Game* game);
    // The element whose appearance plays next, or null.
    PlanetElement* nextElementToShow() const;
    // By lower-case name; null when there is none.
    PlanetElement* find(const std::string& name) const;
    int countWaitingElements() const;
    int countOpenedNonInitial() const;
    // Every opened element that is not a Start element is shown again by the cinema.
    void replayAll();
    // Every opened element not yet shown counts as shown now.
    void markAllShown();
    // The layer of a planet element (by the name as written): hidden unless shown.
    void attachWidget(const std::string& name, Widget* layer);
    // The direction of every attached layer from the planet's centre, 0 up, clockwise.
    void computeAngles(IPlanetControl& control);

    bool isIntroMode() const { return m_introMode; }
    // Switching it off forgets every intro pick and its stamp.
    void setIntroMode(bool on);
    // Flat city picture: about ten picks spread across the width.
    void pickIntroElementsAcross(int width);
    // Round planet: one to three picks within 10 degrees of the angle.
    void pickIntroElementsNearAngle(float degrees);

    // Writes the save file whole; a failure is logged and the stamps stay in memory.
    void save();
    // The text save() writes.
    std::string saveText() const;
    // Applies a save text; false (logged with the path) when it is not one.
    bool loadSaveText(const std::string& text, const std::string& path);
    // Reads the layers of a planet file's text; false (logged) when it does not parse.
    bool readPlanetText(const std::string& text, const std::string& path, const std::set<std::string>& elementNames);

    const std::map<std::string, std::unique_ptr<PlanetElement>>& getElements() const { return m_elements; }

private:
    PlanetLogic() = default;
    void load();
    void loadSave();
    // Lower-case names of every element of the main chain's games.
    static std::set<std::string> collectElementNames(const GameFlow& flow);
    void markStartElements(const GameFlow& flow);
    bool tryIntroPick(PlanetElement& element) const;
    TiXmlElement saveElement() const;

    std::map<std::string, std::unique_ptr<PlanetElement>> m_elements;
    bool m_introMode = false;
    // The save holds three levels; anything far deeper is refused before the parser sees it.
    XmlSaveFile m_saveFile{"Planet save", "no element counts as shown", 16};
};

// The save file's full path in the documents folder.
std::string planetSavePath();
