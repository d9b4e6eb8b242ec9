#pragma once

#include "animation/EffectorGroup.h"
#include "game/Game.h"
#include "screens/Layout.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

class ElementImage;
class Json;
class Label;

// The page after the reaction animation: the results with their groups, the title of the
// first one, the new-element labels, the property changes with their points, the quote,
// the light, the sharing, encyclopedia and promotion buttons, and the way back to the game.
// Built anew from the "REACTION_RESULT" message on every show; the variants lay the
// results out.
class LayoutReactionResult : public Layout {
public:
    using Result = std::pair<const Game::ElementInfo*, bool>;

    LayoutReactionResult();
    ~LayoutReactionResult() override;

    void onShow() override;
    void onLostFocus() override;
    void takePendingLayout(std::string& name) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    // "promo:xx" in the tags gives "xx"; empty without "promo" or a ":" after it.
    static std::string promoMarker(const std::string& tags);

    const std::string& getTitleName() const { return m_titleName; }
    const std::map<std::string, bool>& getResultsByName() const { return m_resultsByName; }
    const std::vector<Result>& getResults() const { return m_results; }
    Game* getGame() const { return m_game; }
    std::uint64_t getNewCount() const { return m_newCount; }
    bool isBackPressed() const { return m_backPressed; }
    const EffectorGroup& effects() const { return m_effects; }
    // The voice "yorn_thanks" is drawn from this source; tests seed it.
    void seedRandom(unsigned seed) { m_random.seed(seed); }

protected:
    virtual void placeResults(Game* game, Widget* groups, Widget* elements) = 0;
    virtual void setupButtons(const Json& record);
    // Sends the application command "game_layout" with the parameters.
    virtual bool goBack(const std::vector<std::string>& params);
    virtual ElementImage* createElementImage(const Game::ElementInfo* element);

    EffectorGroup& pageEffects() { return m_effects; }
    // Shows the pane of the game's type in "status_bar"; a page without a game leaves it.
    void showStatusBarPane(Game* game);

private:
    void readResults(const Json& record, Game* game);
    void showProperties(const Json& record);
    void restoreProperties();
    void showTitle();
    void showNewLabels();
    void playResultSounds();
    void checkPromo(const Game::ElementInfo& element);
    bool share(const std::vector<std::string>& params);
    void promo();
    void setChildVisible(const std::string& name, bool visible);

    std::string m_titleName;
    EffectorGroup m_effects;
    std::map<std::string, bool> m_resultsByName;
    std::vector<Result> m_results;
    std::vector<Widget*> m_shownProperties; // descendants, not owned
    struct SavedText {
        Label* label; // a descendant, not owned
        std::string text;
        bool isKey;
    };
    std::vector<SavedText> m_savedTexts;
    Game* m_game = nullptr; // not owned
    std::uint64_t m_newCount = 0;
    bool m_backPressed = false;
    std::mt19937 m_random;
};
