#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>
#include <vector>

// One present of "data/present.xml".
struct Present {
    std::string infoID;
    bool enabled = true;
    std::string gameType;
    std::string format;
    std::string icon;
    std::string name;
    std::string title;
    int quantity = 0;
    std::string rewards;
    int openedNumber = 0;
    std::string event;
    std::string gameID;

    // The configuration key of its counter.
    std::string counterKey() const;
};

// An invisible widget on the play screens: counts game events and gives goods every so
// many of them, or once for a game.
class CommodityPresenter : public Widget, public EventListener {
public:
    static constexpr const char* kName = "CommodityPresenter";

    CommodityPresenter();
    ~CommodityPresenter() override;

    // Adds a presenter to the layout unless it has one.
    static void attach(Widget* layout);
    // The presents, read on first use.
    static const std::vector<Present>& presents();
    // Reads the present file again (a new process in tests).
    static void reloadPresents();

    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void evaluate(const Present& present);

    // The configuration key listing the elements of a game that a present has counted.
    static std::string countedKey(const Present& present, const std::string& game);

private:
    // An element's opening counts once per game and present, and not while its game is being
    // reset: a start-over gives back what was found, it discovers nothing.
    bool countsOpening(const Present& present, const Event& event, const std::string& element);
};

// Gives a bonus pack once, the first time its screen is shown.
class FirstVisitBonus : public Widget {
public:
    void onShow() override;
};
