/*
 * Runs the five-day daily bonus box: reads the plan of pack ids, shows one tile per day and gives
 * today's pack once. onShow copies the packs into m_plan and today's into m_today, then picks the
 * closed or the opened look. A click on the closed box goes through open() and showOpenedLook() to
 * fillBonusContent(), which both draws the reward and, while m_opened is false, applies it and
 * sends the event. m_opened is therefore the guard against giving twice, and m_today is the one
 * source for what is shown, given and offered for doubling.
 */
#include "goods/MessageBoxDailyBonus.h"

#include "animation/AnimationController.h"
#include "core/app/Application.h"
#include "core/app/ZMutexLocker.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/device/XmlSaveFile.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "goods/CommodityManager.h"
#include "goods/CommodityTypes.h"
#include "goods/FactorsBonus.h"
#include "goods/GoodsServices.h"
#include "goods/GoodsWidgets.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <span>

namespace {

std::string format(const std::string& format, std::initializer_list<ofFormatArg> args)
{
    return ofFormatStringArgs(format.c_str(), std::span<const ofFormatArg>(args.begin(), args.size()));
}

// Far deeper than the two levels of the plan.
XmlSaveFile planFile(const char* fallback)
{
    return XmlSaveFile("Daily bonus plan", fallback, 16);
}

TiXmlElement planElement(const std::vector<std::string>& ids)
{
    TiXmlElement root("DailyBonusPlan");
    for (const std::string& id : ids) {
        auto* bonus = new TiXmlElement("Bonus");
        bonus->SetAttribute("id", id);
        root.LinkEndChild(bonus);
    }
    return root;
}

bool playing(Widget* root, const char* name)
{
    auto* controller = childAs<AnimationController>(root, name);
    return controller != nullptr && controller->isPlaying();
}

} // namespace

MessageBoxDailyBonus::MessageBoxDailyBonus(const std::string& templatePath)
    : ZMessageBox(templatePath.empty() ? kTemplate : templatePath)
{
}

std::vector<std::string> MessageBoxDailyBonus::readPlanIds()
{
    std::vector<std::string> ids;
    Application* application = Application::instance();
    Device* device = Device::instance();
    if (application == nullptr || device == nullptr)
        return ids;
    const std::string path = application->documentsPath(kPlanFile);
    std::string text;
    if (!device->readFile(path, text)) {
        // The plan could not be read: the services are asked to write one and the file is tried
        // once more. The default services write nothing, so the result is then an empty list.
        GoodsServices::instance().writeDailyBonusPlan();
        if (!device->readFile(path, text))
            return ids;
    }
    return parsePlan(text, path).value_or(ids);
}

// No value means that the text did not parse; an empty list means a plan without entries.
// writePlan uses the difference to judge the existing file, while readPlanIds turns both into an
// empty list.
std::optional<std::vector<std::string>> MessageBoxDailyBonus::parsePlan(const std::string& text,
                                                                        const std::string& path)
{
    TiXmlDocument document;
    if (!planFile("the daily bonus has no pack").parse(text, path, document))
        return std::nullopt;
    std::vector<std::string> ids;
    for (const TiXmlElement* bonus = document.RootElement()->FirstChildElement("Bonus"); bonus != nullptr;
         bonus = bonus->NextSiblingElement("Bonus")) {
        const char* id = bonus->Attribute("id");
        // An entry without an id keeps its place as an empty string, since the position is the
        // day: dropping it would move the later packs one day earlier.
        ids.emplace_back(id != nullptr ? id : "");
    }
    return ids;
}

std::string MessageBoxDailyBonus::printPlan(const std::vector<std::string>& ids)
{
    return XmlSaveFile::print(planElement(ids));
}

void MessageBoxDailyBonus::writePlan(const std::vector<std::string>& ids)
{
    const Application* application = Application::instance();
    if (application == nullptr)
        return;
    const std::string path = application->documentsPath(kPlanFile);
    XmlSaveFile file = planFile("a new plan is written in its place");
    // Loaded with parsePlan as the test of validity; nothing of the old plan is merged, as the
    // saved tree is built from ids alone.
    file.load(path, [&](const std::string& text) { return parsePlan(text, path).has_value(); });
    file.save(path, planElement(ids));
}

BonusPack* MessageBoxDailyBonus::readPlan(int day)
{
    CommodityManager* manager = CommodityManager::instance();
    const std::vector<std::string> ids = readPlanIds();
    // Days count from 1: with five ids, 1 to 5 map to indexes 0 to 4, and 0 or 6 gives null.
    if (manager == nullptr || day < 1 || static_cast<std::size_t>(day) > ids.size())
        return nullptr;
    return manager->getBonusPack(ids[static_cast<std::size_t>(day) - 1]);
}

Widget* MessageBoxDailyBonus::tile(int day)
{
    return findChild("day_" + std::to_string(day), true);
}

void MessageBoxDailyBonus::onShow()
{
    ZMessageBox::onShow();
    // One reading of the plan per box: copies, so a reload of the packs, a random
    // "bonuspack" or a second showing cannot make the shown, given and doubled packs differ.
    // The file is read before the registry's lock is taken.
    if (!m_planRead) {
        // Set before the reading, so a missing plan is not tried again by this box.
        m_planRead = true;
        const std::vector<std::string> ids = readPlanIds();
        CommodityManager* manager = CommodityManager::instance();
        std::optional<ZMutexLocker> lock;
        if (manager != nullptr)
            lock.emplace(manager->mutex());
        // A plan shorter than m_plan, or an id without a pack, leaves that day empty.
        for (std::size_t day = 0; day < m_plan.size(); ++day) {
            const BonusPack* pack = manager != nullptr && day < ids.size() ? manager->getBonusPack(ids[day]) : nullptr;
            m_plan[day] = pack != nullptr ? std::optional<BonusPack>(*pack) : std::nullopt;
        }
    }
    // A day outside 1 to 5 has no pack, so nothing can be given or doubled.
    m_today = m_day >= 1 && m_day <= 5 ? m_plan[m_day - 1] : std::nullopt;
    if (m_opened)
        willAppearOpen();
    else
        willAppearClose();
}

void MessageBoxDailyBonus::arrangeChildren()
{
    Widget::arrangeChildren();
}

void MessageBoxDailyBonus::willAppearClose()
{
    setShown(findChild("open_bonus", true), true);
    setShown(findChild("get_reward", true), true);
    setShown(findChild("left", true), false);
    for (const char* name : {"left", "thank_you", "open_bonus", "get_reward", "needed_factor"}) {
        if (auto* button = childAs<ZButton>(this, name))
            button->setDelegate(this);
    }
    // Doubling needs a rewarded video; without one the offer is not made.
    setShown(findChild("needed_factor", true), GoodsServices::instance().hasVideoAvail() && m_today.has_value());
    if (auto* title = childAs<Label>(this, "daily_bonus"))
        title->setText(true, "DAILY_BONUS");
    for (int i = 1; i <= 5; ++i) {
        Widget* day = tile(i);
        if (day == nullptr)
            continue;
        // With m_day 3, tiles 1 and 2 look open and 3 to 5 closed; showOpenedLook later opens
        // today's.
        setShown(day->findChild("img_open", true), i < m_day);
        setShown(day->findChild("img_close", true), i >= m_day);
        if (auto* text = childAs<Label>(day, "day_text")) {
            // The key is kept the first time, because the setText below replaces it with finished
            // text and a second showing could no longer read it.
            if (m_dayTextKeys[i - 1].empty() && text->isTextKey())
                m_dayTextKeys[i - 1] = text->getText();
            if (!m_dayTextKeys[i - 1].empty())
                text->setText(false, format(Localization::translate(m_dayTextKeys[i - 1]), {std::to_string(i)}));
        }
    }
    Widget* arrow = findChild("arrow", true);
    if (Widget* today = tile(m_day); arrow != nullptr && today != nullptr) {
        const ofRectangle& t = today->getRect();
        ofRectangle a = arrow->getRect();
        // Centred on the tile: x 200 and width 100 with an arrow 40 wide gives 230. Vertically,
        // the middle of the arrow sits on the tile's y.
        a.x = t.x + t.width / 2 - a.width / 2;
        a.y = t.y - a.height / 2;
        arrow->setRect(a);
    }
    if (auto* desc = childAs<Label>(this, "daily_bonus_desc")) {
        const Config* config = goodsConfig();
        const std::string requirement =
            config != nullptr ? config->getString("social_net_daily_bonus_requirement") : std::string();
        if (requirement == "reaction")
            desc->setText(true, "DAILY_BONUS_DESC_REQ_REACTION");
        else if (requirement == "element")
            desc->setText(true, "DAILY_BONUS_DESC_REQ_NEW_ELEMENT");
    }
    for (int i = 1; i <= 5; ++i) {
        // The pointer into m_plan is used only during the call; a day without a pack passes null,
        // which leaves its tile unchanged.
        if (auto* packView = childAs<BonusPackWidget>(tile(i), "bonus_pack"))
            packView->setDailyPack(m_plan[i - 1] ? &*m_plan[i - 1] : nullptr);
    }
}

void MessageBoxDailyBonus::showOpenedLook(bool hideOtherTiles)
{
    setShown(findChild("open_bonus", true), false);
    setShown(findChild("left", true), true);
    setShown(findChild("arrow", true), false);
    setShown(findChild("daily_bonus_desc", true), false);
    Widget* today = tile(m_day);
    if (today != nullptr) {
        setShown(today->findChild("img_open", true), true);
        setShown(today->findChild("img_close", true), false);
    }
    // Today's tile expands. The others vanish at once when the box is shown already open, or play
    // "hide" when a click opens it, falling back to vanishing where the layout has no such
    // animation.
    for (int i = 1; i <= 5; ++i) {
        Widget* day = tile(i);
        if (day == nullptr)
            continue;
        if (i == m_day) {
            if (auto* expand = childAs<AnimationController>(day, "expand"))
                expand->play(true);
        } else if (hideOtherTiles) {
            day->setVisible(false);
        } else if (auto* hide = childAs<AnimationController>(day, "hide")) {
            hide->play(true);
        } else {
            day->setVisible(false);
        }
    }
    fillBonusContent();
    Widget* particles = findChild("ps", true);
    if (particles != nullptr && today != nullptr && particles->getParent() != today) {
        particles->removeFromParent();
        today->addChild(particles, 100);
    }
    setComeTomorrow();
}

void MessageBoxDailyBonus::setComeTomorrow()
{
    LayoutManager* layouts = screenServices().layoutManager();
    // No layout manager counts as portrait. Landscape reuses the title label, which
    // willAppearClose sets back to DAILY_BONUS.
    if (layouts != nullptr && layouts->isLandscape()) {
        if (auto* title = childAs<Label>(this, "daily_bonus"))
            title->setText(true, "DAILY_BONUS_COME_TOMORROW");
    } else {
        setShown(findChild("daily_bonus_come_tomorrow", true), true);
    }
}

// For a box shown again after the bonus was given: the other tiles go without animation, and
// fillBonusContent only redraws because m_opened is set.
void MessageBoxDailyBonus::willAppearOpen()
{
    showOpenedLook(true);
}

void MessageBoxDailyBonus::open()
{
    showOpenedLook(false);
}

void MessageBoxDailyBonus::fillBonusContent()
{
    Widget* content = findChild("bonus_content", true);
    // Leaves before the giving part too: without the content widget or a pack for today, nothing
    // is applied and m_opened stays false.
    if (content == nullptr || !m_today)
        return;
    const BonusPack& pack = *m_today;
    const std::size_t count = std::min<std::size_t>(pack.items.size(), 3);
    const ofRectangle area = content->getRect();
    for (std::size_t j = 1; j <= count; ++j) {
        const BonusPack::Item& item = pack.items[j - 1];
        auto* image = childAs<ZImage>(content, "pos_" + std::to_string(j));
        if (image == nullptr)
            continue;
        ofRectangle rect = image->getRect();
        // Spreads the centres evenly: height 400 with three items puts them at 100, 200 and 300,
        // so an image 60 high starts at 70, 170 and 270.
        rect.y = area.height / static_cast<float>(count + 1) * static_cast<float>(j) - rect.height / 2;
        auto* portrait = childAs<ZImage>(content, "pos_1_for_portrait_scr");
        // A lone item in portrait uses an image of its own, which keeps its y and is centred
        // across the area.
        if (count == 1 && portrait != nullptr && getProperty("isPortrait") == "1") {
            image->setVisible(false);
            portrait->setVisible(true);
            image = portrait;
            rect = portrait->getRect();
            rect.x = (area.width - rect.width) / 2;
        }
        image->setRect(rect);
        image->setVisible(true);
        image->setImagePath(item.commodity->getInfo().getIcon());
        image->onLoadResources(false);
        Label* desc = dynamic_cast<Label*>(image->findChild("pos_desc", false));
        Label* amount = dynamic_cast<Label*>(image->findChild("pos_amount", false));
        const CommodityInfo& info = item.commodity->getInfo();
        if (dynamic_cast<CommodityDisableRepetitions*>(item.commodity) != nullptr) {
            std::string timeFormat = Localization::translate("TIMER_HOURS_MINUTES");
            // A missing translation shows as an empty string or as the key itself. The amount is
            // taken as hours with zero minutes, so 2 reads 2:00 in the built-in format.
            if (timeFormat.empty() || timeFormat == "TIMER_HOURS_MINUTES")
                timeFormat = "%d{{color=%08x}}:{{/color}}%02d";
            const std::string time = format(timeFormat, {item.amount, 0xFFFFFFFFu, 0});
            if (desc != nullptr)
                desc->setText(false, Localization::translate(info.getShortDesc()) + " (" + time + ")");
            if (amount != nullptr)
                amount->setText(false, "");
        } else if (dynamic_cast<CommodityFrameDotted*>(item.commodity) != nullptr) {
            if (desc != nullptr)
                desc->setText(false,
                              format(Localization::translate("SHOP_DOTTED_DESC_2"), {std::to_string(item.amount)}));
            if (amount != nullptr)
                amount->setText(false, "");
        } else {
            if (desc != nullptr)
                desc->setText(true, info.getShortDesc());
            if (amount != nullptr)
                amount->setText(false, std::to_string(item.amount));
        }
    }
    for (std::size_t j = count + 1; j <= 3; ++j)
        setShown(content->findChild("pos_" + std::to_string(j), true), false);
    if (m_opened)
        return;
    // Set before apply and the event, so that a call arriving back here from either one cannot
    // give the pack again.
    m_opened = true;
    // Given outside the registry's lock: adding goods may reload packs.
    pack.apply(false);
    // Listeners get a pointer to a local copy: they may use it only during the dispatch, and
    // changes to it do not reach m_today.
    BonusPack given = pack;
    dispatchNamedEvent("event_daily_bonus_receive", static_cast<void*>(this), &given);
}

void MessageBoxDailyBonus::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    Widget* today = tile(m_day);
    // Clicks are dropped while these animations run, so a second click cannot cut the opening
    // short.
    if (playing(today, "open") || playing(today, "expand") || playing(this, "ps_animation"))
        return;
    const std::string& name = button->getName();
    if (name == "needed_factor") {
        std::string placement = "DAYBONUS";
        dispatchNamedEvent("event_need_factor", nullptr, &placement);
        // Today's pack is handed over for doubling, and the plain reward is still given at once by
        // open() if it has not been yet.
        if (m_today)
            FactorsBonus::instance().setBonusPack(*m_today, 1);
        if (!m_opened)
            open();
        return;
    }
    if (name == "open_bonus" || name == "get_reward") {
        if (!m_opened)
            open();
        return;
    }
    // Every other button, "thank_you" among them, acts as "left"; without a "left" button the box
    // is dismissed directly.
    if (ZButton* left = getButton("left"))
        ZMessageBox::onButtonClicked(left);
    else
        dismiss();
}
