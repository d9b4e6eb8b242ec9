#pragma once

#include "animation/EffectorGroup.h"
#include "core/localization/Quote.h"
#include "render/widgets/Widget.h"

#include <string>
#include <vector>

class Json;
class Label;
class QuoteManager;

// The quote under a reaction: one stored under the pair of sources (plain or with the
// game's name in front), else one of the result elements. Text and author are laid out as
// one centred block in "quote_text" and "quote_author" (the text drops to the font "font"
// when it is taller than "quote_container") and fade in with a gentle sway.
class QuoteWidget : public Widget {
public:
    // Longer texts are cut there (whole UTF-8 characters only) and "..." appended.
    static constexpr std::size_t kMaxTextBytes = 1020;

    QuoteWidget() = default;
    explicit QuoteWidget(const std::string& name) : Widget(name) { }
    ~QuoteWidget() override = default;

    // Only the widget's own show: the labels are set up by setQuoteSources.
    void onShow() override;
    // The children keep their state.
    void onDeactivate() override { }
    void update(const ZTime& dt) override;

    // Reads "sources" and "game" of the reaction record; the fallback keys (result names)
    // serve when no pair quote exists.
    void setQuoteSources(const Json& reaction, const std::vector<std::string>& fallbackKeys);

    // firstsecond, secondfirst, game_firstsecond, game_secondfirst for two sources.
    static std::vector<std::string> candidateKeys(const std::vector<std::string>& sources, const std::string& game);
    // The first kMaxTextBytes bytes, backed off to a character start, and "..."; shorter
    // texts unchanged.
    static std::string cutText(const std::string& text);

    // The quotes to choose from (not owned); the application's while none is given.
    void setQuoteManager(QuoteManager* quotes) { m_quotes = quotes; }

    const Quote& getQuote() const { return m_quote; }
    const std::vector<std::string>& getCandidateKeys() const { return m_candidateKeys; }
    const std::vector<std::string>& getFallbackKeys() const { return m_fallbackKeys; }
    float getTotalHeight() const { return m_totalHeight; }
    const EffectorGroup& effects() const { return m_effects; }

private:
    void pickQuote();
    void fitText();
    void measure();
    void placeAndAnimate();
    void animateIn(Label* label, float delaySeconds, float durationSeconds);
    QuoteManager* quotes() const;

    float m_textWidth = 0.0f;
    float m_totalHeight = 0.0f;
    float m_authorWidth = 0.0f;
    std::vector<std::string> m_fallbackKeys;
    std::vector<std::string> m_candidateKeys;
    Label* m_text = nullptr;   // descendant, not owned
    Label* m_author = nullptr; // descendant, not owned
    Quote m_quote;
    EffectorGroup m_effects;
    QuoteManager* m_quotes = nullptr;
};
