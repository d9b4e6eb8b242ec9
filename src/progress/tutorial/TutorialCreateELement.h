#pragma once

#include "core/geom/ofPoint.h"
#include "progress/tutorial/TutorialCondition.h"

#include <string>

class Game;
class LayoutGroups;

// Leads a new player through one recipe on the play screen: open the group of the first
// element, open the group of the second, pick the first, pick the second. After the first
// successful combination it points once at the group that holds the new element and then
// finishes for good; it finishes at once when the final element is already there. The
// portrait and the landscape screen each have their own step. Only "main_game_1" shows it.
class TutorialCreateELement : public TutorialCondition {
public:
    // Portrait cases, in the order they are tested.
    static constexpr int kBothClosed = 0;
    static constexpr int kFirstOpen = 1;
    static constexpr int kBothOpen = 2;
    static constexpr int kWrongOpen = 4;

    TutorialCreateELement();

    // "final_element", "first_element", "second_element", "first_group" and "second_group"
    // when present, then the id and the commands.
    void load(const TiXmlElement* element) override;
    void reset() override;
    void finish() override;
    bool processEvent(Event* event) override;

    const std::string& getFinalElement() const { return m_finalElement; }
    const std::string& getFirstElement() const { return m_firstElement; }
    const std::string& getSecondElement() const { return m_secondElement; }
    const std::string& getFirstGroup() const { return m_firstGroup; }
    const std::string& getSecondGroup() const { return m_secondGroup; }
    bool wasLeftPageBusy() const { return m_leftPageWasBusy; }
    int getPortraitCase() const { return m_portraitCase; }

protected:
    void step() override;
    virtual void stepPortrait();
    virtual void stepLandscape();

    std::string m_finalElement = "Lava";
    std::string m_firstElement = "Fire";
    std::string m_secondElement = "Earth";
    std::string m_firstGroup = "Fire";
    std::string m_secondGroup = "Earth";

private:
    // The arrow at the planet screen's back button after the first combination.
    void showPlanetArrow();
    // Works out the texts, moves a game whose final element is there to finishing, and
    // finishes; true when the step has ended.
    bool finishIfDone();
    void portraitNewElement(LayoutGroups& screen, const ofPoint& origin, Game* game);
    void portraitRecipe(LayoutGroups& screen, const ofPoint& origin);
    std::string expandText(char side) const;
    std::string collapseText(char side) const;

    bool m_leftPageWasBusy = true;
    int m_portraitCase = kBothClosed;
    bool m_sidedTexts = true;
};
