/*
 * Builds the result page from a queued record and answers its buttons. Each onShow first undoes
 * what the previous showing changed in the widgets, then takes the record, finds its game and
 * fills the result lists. The subclass places those results through placeResults, after which the
 * properties, quote, title, labels and sounds follow. The steps share m_game, m_titleName,
 * m_results and m_newCount, so their order matters. Commands arriving later work on the same state
 * until the next showing resets it.
 */
#include "play/reaction/LayoutReactionResult.h"

#include "VimbleYorn/IVimbleGame.h"
#include "animation/MessageActions.h"
#include "animation/ReactionEffectors.h"
#include "core/app/Application.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "game/GameFlow.h"
#include "online/SocialShareHelper.h"
#include "play/pictures/ElementImage.h"
#include "play/reaction/QuoteWidget.h"
#include "play/reaction/ReactionPowerCounter.h"
#include "play/reaction/ReactionRecord.h"
#include "play/reaction/ReactionSharing.h"
#include "play/reaction/ReactionStatusBar.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

namespace {

constexpr const char* kGroupsScreen = "Groups";

// A missing configuration reads as false, so the options asked for here are then off.
bool configBool(const char* key)
{
    const Config* values = Application::currentConfig();
    return values != nullptr && values->getBool(key);
}

} // namespace

LayoutReactionResult::LayoutReactionResult() : m_random(Random::next())
{
}

LayoutReactionResult::~LayoutReactionResult() = default;

// The colon is searched from "promo" onwards, so an earlier one does not count: in "a:b,promo:vo"
// the colon found is at 9 and the result is "vo". With fewer than two characters after the colon
// the marker is just shorter, or empty.
std::string LayoutReactionResult::promoMarker(const std::string& tags)
{
    const std::size_t promo = tags.find("promo");
    if (promo == std::string::npos)
        return {};
    const std::size_t colon = tags.find(':', promo);
    if (colon == std::string::npos)
        return {};
    return tags.substr(colon + 1, 2);
}

// A name the layout lacks is passed over, so a variant may leave out buttons and labels.
void LayoutReactionResult::setChildVisible(const std::string& name, bool visible)
{
    if (Widget* child = findChild(name, true))
        child->setVisible(visible);
}

// The property labels hold their format as text, and showProperties overwrites it with the
// finished value. Putting text and key flag back lets the next showing read the format again.
void LayoutReactionResult::restoreProperties()
{
    for (Widget* shown : m_shownProperties)
        shown->setVisible(false);
    for (const SavedText& saved : m_savedTexts)
        saved.label->setText(saved.isKey, saved.text);
}

void LayoutReactionResult::onShow()
{
    Layout::onShow();
    // Has to run before the two lists below are cleared, since they say what to hide and which
    // texts to put back.
    restoreProperties();
    m_backPressed = false;
    m_titleName.clear();
    m_newCount = 0;
    m_resultsByName.clear();
    m_results.clear();
    m_shownProperties.clear();
    m_savedTexts.clear();
    // Reset here so that the early return below does not leave the game of the previous showing in
    // place.
    m_game = nullptr;

    Widget* groups = findChild("groups", true);
    Widget* elements = findChild("elements", true);
    if (auto* power = dynamic_cast<Label*>(findChild("power", true))) {
        if (unlimitedLight()) {
            power->setVisible(false);
        } else {
            GameFlow* flow = widgetServices().getGameFlow();
            const std::uint64_t light = flow != nullptr ? flow->getPentagram().getPower() : 0;
            const std::uint64_t rawStep = flow != nullptr ? flow->getPentagram().getStep() : 1;
            // A step of zero would divide by zero, so it counts as 1. The division drops the
            // remainder: a light of 250 with a step of 100 is shown as 2.
            const std::uint64_t step = rawStep > 1 ? rawStep : 1;
            power->setVisible(true);
            // The format is a translation: checked, so a stray conversion reads nothing.
            power->setText(false, ofFormatStringChecked(Localization::translate("REACTION_POWER").c_str(),
                                                        std::to_string(light / step)));
        }
    }
    // Without both containers the page stops here: the record is not taken from the queue and no
    // event is sent.
    if (groups == nullptr || elements == nullptr)
        return;

    const std::string recordText = screenServices().messageQueue().takeMessage(ReactionRecord::kResultMessageName);
    Json record(recordText);
    const std::string gameName = record.get("game").toString("");
    GameFlow* flow = widgetServices().getGameFlow();
    m_game = flow != nullptr && !gameName.empty() ? flow->getGame(gameName) : nullptr;
    if (m_game == nullptr && !gameName.empty())
        ofLog(OF_ERROR, "ReactionResult: the record names the game \"%s\", which is not known; no result is shown",
              gameName.c_str());

    // Must come before readResults, which may show the promotion button and hide two others
    // through checkPromo; the other order would undo that. It also needs m_game, set just above.
    setupButtons(record);
    readResults(record, m_game);
    // "Read more" opens the element's link; a language with none for it offers nothing to read.
    const Localization* localization = Localization::instance();
    // Needs the title name from readResults. It can only hide the button, so the choice
    // setupButtons made for the kids' option stays in force.
    if (localization == nullptr || localization->getLink(m_titleName).empty())
        setChildVisible("wiki", false);
    placeResults(m_game, groups, elements);
    showProperties(record);
    if (auto* quote = dynamic_cast<QuoteWidget*>(findChild("quote", true))) {
        std::vector<std::string> names;
        // The names come from the map, so they are sorted and a repeated result is passed once.
        for (const auto& [name, isNew] : m_resultsByName)
            names.push_back(name);
        quote->setQuoteSources(record, names);
    }
    showTitle();
    showNewLabels();
    playResultSounds();
    // The event carries a pointer to the member itself, not a copy of the count.
    if (m_newCount > 0)
        dispatchNamedEvent("event_element_discovered", this, &m_newCount);
    dispatchNamedEvent("event_in_reaction_result", this);
}

// Fills both result lists. A result named twice stays twice in m_results, and so is drawn twice,
// but the map keeps its first flag and it is counted once. Two new entries of one element
// therefore give two pictures and m_newCount = 1.
void LayoutReactionResult::readResults(const Json& record, Game* game)
{
    if (game == nullptr)
        return;
    GameFlow* flow = widgetServices().getGameFlow();
    for (JsonRef entry = record.get("results").firstChild(); !entry.isNull(); entry.next()) {
        const std::string name = entry.get("name").toString("");
        const bool isNew = entry.get("new").isTrue();
        const Game::ElementInfo* element = game->findElement(name);
        if (element == nullptr)
            continue;
        // Runs for every known result, and one match is enough: a later element without a match
        // does not take the button away.
        checkPromo(*element);
        const bool inserted = m_resultsByName.emplace(name, isNew).second;
        // The first result the game knows gives the name for the encyclopedia link, even when the
        // record lists unknown ones before it.
        if (m_titleName.empty())
            m_titleName = name;
        m_results.emplace_back(element, isNew);
        // Repeated and already known results stop here, so the group's count and the posts change
        // once for a new element.
        if (!inserted || !isNew)
            continue;
        game->addCount(element->getGroup(), 1);
        SocialShareHelper::instance().postDiscoveredElement(name);
        if (game->getGameType() == "main" && flow != nullptr)
            SocialShareHelper::instance().postScore(flow->countOpenedElements("", false).first);
        ++m_newCount;
    }
}

void LayoutReactionResult::showProperties(const Json& record)
{
    for (JsonRef entry = record.get("properties").firstChild(); !entry.isNull(); entry.next()) {
        const std::string name = entry.get("name").toString("");
        const std::string value =
            ReactionRecord::signedValue(entry.get("action").toString(""), entry.get("value").toString(""));
        Widget* property = findChild("property_" + name, true);
        if (property == nullptr)
            continue;
        property->setVisible(true);
        m_shownProperties.push_back(property);
        auto* points = dynamic_cast<Label*>(property->findChild("points", true));
        if (points == nullptr)
            continue;
        const std::string format = points->getText();
        // Saved before setText replaces it, because restoreProperties needs the original format
        // and its key flag.
        m_savedTexts.push_back({points, format, points->isTextKey()});
        // The label's own text is the key of the format; translations are checked.
        points->setText(false, ofFormatStringChecked(Localization::translate(format).c_str(), value));
    }
}

void LayoutReactionResult::showTitle()
{
    auto* title = dynamic_cast<Label*>(findChild("title_element", true));
    if (title != nullptr && !m_results.empty())
        title->setText(false, Localization::translate(m_results.front().first->getName()));
}

void LayoutReactionResult::showNewLabels()
{
    // Added after placeResults, since the landscape page clears this effect group while placing
    // its results.
    m_effects.add(new FlashEffector(ZTime::fromSeconds(0.5)), true);
    m_effects.update(ZTime::zero);
    // No new element hides both labels, one shows the singular, two or more show the plural.
    setChildVisible("new_element", m_newCount == 1);
    setChildVisible("new_elements", m_newCount > 1);
}

void LayoutReactionResult::playResultSounds()
{
    ISoundPlayer* voices = getSoundPlayer();
    if (m_newCount > 0) {
        screenServices().playSound("new_element");
        if (voices != nullptr)
            voices->playVoice("new_element", false);
        return;
    }
    screenServices().playSound("old_element");
    // Drawn even without a voice player, so a seeded sequence does not depend on whether there is
    // one. The voice plays for draws below 0.2, about one time in five.
    const float draw = std::uniform_real_distribution<float>(0.0f, 1.0f)(m_random);
    if (draw < 0.2f && voices != nullptr)
        voices->playVoice("yorn_thanks", false);
}

// Sets the buttons for a fresh showing, from the device, the options and the record. Overrides
// should call it as well, for it resets the promotion button that checkPromo may turn on
// afterwards.
void LayoutReactionResult::setupButtons(const Json& record)
{
    Device* device = Device::instance();
    setChildVisible("googleplus_button", device != nullptr && device->hasGooglePlusSupport());
    setChildVisible("twitter_button", device != nullptr && device->hasTwitterSupport());
    setChildVisible("promo_button", false);
    setChildVisible("winshare_button", device != nullptr && device->hasShareButton());
    setChildVisible("wiki", !configBool("options_kids_safe"));
    setChildVisible("share_container", !record.get("isUndo").isTrue());
    // Comes last so that it overrides the device checks above: with no reaction stored in the game
    // there is nothing to share.
    if (m_game != nullptr && m_game->getLastReactions().empty()) {
        for (const char* name : {"winshare_button", "twitter_button", "googleplus_button", "facebook_button"})
            setChildVisible(name, false);
    }
}

void LayoutReactionResult::checkPromo(const Game::ElementInfo& element)
{
    if (!configBool("internal_cross_promo"))
        return;
    Device* device = Device::instance();
    if (device == nullptr)
        return;
    const std::string marker = promoMarker(element.getTags());
    const std::string product = device->getShortGameID();
    // The button appears when the element's marker names the other product of the pair. In "vo" an
    // element tagged "promo:vs" shows it, while "promo:vo" changes nothing.
    if ((product == "vo" && marker == "vs") || (product == "vs" && marker == "vo")) {
        setChildVisible("promo_button", true);
        setChildVisible("twitter_button", false);
        setChildVisible("googleplus_button", false);
    }
}

void LayoutReactionResult::promo()
{
    Device* device = Device::instance();
    if (device == nullptr)
        return;
    const std::string product = device->getShortGameID();
    // Another product name leaves the link empty, and nothing is opened.
    const std::string link = product == "vs" ? device->getVOLink() : (product == "vo" ? device->getVSLink() : "");
    if (!link.empty())
        device->openUrl(link);
}

bool LayoutReactionResult::share(const std::vector<std::string>& params)
{
    if (m_game == nullptr)
        return false;
    // A game without stored reactions still counts as handled and returns true; only a missing
    // game returns false.
    const Game::LastReactions& last = m_game->getLastReactions();
    if (!last.empty())
        ReactionSharing::instance().shareReaction(last.back(), params.empty() ? std::string() : params.front());
    return true;
}

bool LayoutReactionResult::goBack(const std::vector<std::string>& params)
{
    if (CommandHandler* application = CommandHandlerRegistry::instance().handler(""))
        application->processCommand("game_layout", params);
    else
        ofLog(OF_ERROR, "ReactionResult: no application command handler takes \"game_layout\"");
    return true;
}

// The page that places the picture owns it and deletes it after the showing.
ElementImage* LayoutReactionResult::createElementImage(const Game::ElementInfo* element)
{
    return new ElementImage(element);
}

void LayoutReactionResult::showStatusBarPane(Game* game)
{
    if (game == nullptr)
        return;
    showReactionStatusBarPane(findChild("status_bar", true), game->getGameType());
}

bool LayoutReactionResult::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "share")
        return share(params);
    if (command == "wiki") {
        if (Application* application = Application::instance())
            application->openWikiLink(m_titleName);
        return true;
    }
    if (command == "promo") {
        promo();
        return false;
    }
    if (command == "back") {
        // Further presses are swallowed until onShow clears the flag, so one showing leads to one
        // way out.
        if (m_backPressed)
            return true;
        m_backPressed = true;
        IVimbleGame* product = getVimbleGame();
        // With news waiting the page only raises the event and does not call goBack.
        if (product != nullptr && product->planetHasNews()) {
            dispatchNamedEvent("e_ui_hide", nullptr);
            return true;
        }
        return goBack(params);
    }
    return false;
}

void LayoutReactionResult::onLostFocus()
{
    setPendingLayout(kGroupsScreen);
}

// Gives the same screen name as onLostFocus, whatever the caller's string held before.
void LayoutReactionResult::takePendingLayout(std::string& name)
{
    name = kGroupsScreen;
}
