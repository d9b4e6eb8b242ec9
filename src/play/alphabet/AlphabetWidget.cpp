/*
 * Builds a list of element pictures grouped by the sort key of their localized names and links the
 * groups to a bar of tab buttons. buildLines is the centre: it files the names under keys, then
 * creates headers, tabs, rows and pictures through addHeader, setUpTab and addRow. m_pictures and
 * m_headers point at widgets the content owns, so they must be emptied together with it, which
 * clearContent does. Showing the list builds it and hiding drops it; a new name source or tab bar
 * goes through rebuild. Tab clicks return to onButtonClicked, while picture touches go to the
 * delegate and may end in runCommand.
 */
#include "play/alphabet/AlphabetWidget.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "core/time/Random.h"
#include "game/GameFlow.h"
#include "play/alphabet/AlphabetLine.h"
#include "play/alphabet/ElementNameSource.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// The first UTF-8 character; never past the end of the text.
std::string firstCharacter(const std::string& text)
{
    if (text.empty())
        return {};
    return text.substr(0, std::min(static_cast<std::size_t>(utf8LeadLength(static_cast<unsigned char>(text[0]))),
                                   text.size()));
}

// Counts characters rather than bytes: a two-byte letter passes, "A.." and empty text do not.
// setUpTab relies on this to add its dots only once.
bool isSingleCharacter(const std::string& text)
{
    return !text.empty() && firstCharacter(text).size() == text.size();
}

// Looks at direct children only and gives null when none of them is a label.
Label* firstLabel(Widget* widget)
{
    for (Widget* child : widget->getChildren())
        if (auto* label = dynamic_cast<Label*>(child))
            return label;
    return nullptr;
}

// On failure the value stays as the caller set it. Empty text gets through the digit test, since
// all_of holds for an empty range, and is left to readNumber.
bool readWholeNumber(const std::string& text, long& value)
{
    // Digits only: readNumber alone would also take blanks and a '+'.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::optional<long> number = readNumber<long>(text, 0, 999'999'999);
    value = number.value_or(value);
    return number.has_value();
}

// Null both when there is no game flow and when the flow has no current game, so callers need one
// check.
const Game* currentGame()
{
    const GameFlow* flow = widgetServices().getGameFlow();
    return flow != nullptr ? flow->getCurrentGame() : nullptr;
}

} // namespace

AlphabetWidget::~AlphabetWidget() = default;

void AlphabetWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ScrollView::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // The present value serves as the default, so a missing attribute keeps what was set before.
    m_headerClass = getAttrString(element, "header_class", m_headerClass);
    if (const char* header = element->Attribute("header_xml"))
        m_headerFile = resolvePath(basePath, header);
    // The attribute works as a switch: its presence selects kTabSound whatever it says, and its
    // absence turns the sound off.
    m_tabSound = element->Attribute("sound") != nullptr ? kTabSound : "";
    m_headerLabel = getAttrString(element, "header_label", m_headerLabel);
    m_tabLabelFile = getAttrString(element, "index_label_xml", m_tabLabelFile);
    // Only the first Command child counts; without one the command and handler stay as they were.
    if (const TiXmlElement* command = element->FirstChildElement("Command")) {
        m_command = getAttrString(command, "cmd", "");
        m_handler = getAttrString(command, "handler", "");
    }
}

void AlphabetWidget::onShow()
{
    // Built first, so that the base class handles the showing with the content in place.
    buildLines();
    ScrollView::onShow();
}

void AlphabetWidget::onHide()
{
    clearContent();
    ScrollView::onHide();
}

void AlphabetWidget::clearContent()
{
    // These are raw pointers, so they go before the widgets they point at.
    m_pictures.clear();
    m_headers.clear();
    ScrollView::clearContent();
}

void AlphabetWidget::setNameSource(ElementNameSource* source)
{
    // Setting the same source again does not rebuild; if its names have changed, the caller has to
    // call rebuild.
    if (source == m_nameSource)
        return;
    m_nameSource = source;
    rebuild();
}

void AlphabetWidget::setTabBar(Widget* tabBar)
{
    // Hosts attach their index at every showing; the same bar needs no second build.
    if (tabBar == m_tabBar.get())
        return;
    // Stored before the rebuild, because buildLines hides the tabs of this bar and setUpTab fills
    // them.
    m_tabBar.reset(tabBar);
    if (tabBar != nullptr)
        tabBar->setButtonDelegate(this, false);
    rebuild();
}

void AlphabetWidget::rebuild()
{
    // The rows must exist before the content is fitted, and the event goes last so that its
    // listeners meet the finished list.
    clearContent();
    buildLines();
    fitToChildren();
    dispatchNamedEvent(kRebuildEvent, static_cast<Widget*>(this));
}

// A source decides alone, even when it returns no names. The flow's own opened elements are used
// only when no game is current.
std::set<std::string> AlphabetWidget::getElementNames()
{
    if (m_nameSource != nullptr)
        return m_nameSource->getElementNames();
    std::set<std::string> names;
    const Game* game = currentGame();
    const GameFlow* flow = widgetServices().getGameFlow();
    if (game != nullptr) {
        for (const auto& [name, record] : game->getOpenedElements())
            names.insert(name);
    } else if (flow != nullptr) {
        for (const auto& [name, record] : flow->getOpenedElementNames())
            names.insert(name);
    }
    return names;
}

// The names that share one sort key, with the texts for their header and tab. When the order is
// not lexical, a single group holds the whole list.
struct AlphabetWidget::Filed {
    struct Record {
        std::string name;
        std::string mapped;
        // The rank of the text's sort key, looked up once per name rather than per comparison.
        std::optional<int> rank;
    };
    std::vector<Record> records;
    // First character of the first name filed, kept to notice a later name that starts
    // differently.
    std::string firstOfFirst;
    // That same character while the names agree on it, otherwise the key itself.
    std::string tabLabel;
    std::vector<std::string> firsts; // distinct first characters, in the order met
};

void AlphabetWidget::buildLines()
{
    // The list may already be built, for example when a rebuild came before onShow; clearing first
    // keeps the entries from doubling.
    clearContent();
    // Tabs start hidden and setUpTab shows those that get a key, so none stays behind from a
    // longer list.
    if (Widget* bar = m_tabBar.get())
        for (Widget* tab : bar->getChildren())
            tab->setVisible(false);

    static const AlphabetSortOrder kByteOrder;
    const Localization* localization = Localization::instance();
    const AlphabetSortOrder& order = localization != nullptr ? localization->sortOrder() : kByteOrder;
    const bool lexical = order.lexicalOrder();
    // The map sorts its keys with the alphabet's own comparison, so walking it later yields the
    // headers in alphabet order.
    auto keyLess = [&order](const std::string& a, const std::string& b) { return order.less(a, b); };
    std::map<std::string, Filed, decltype(keyLess)> keys(keyLess);

    const std::map<std::string, int>& ranks = order.ranks();
    for (const std::string& name : getElementNames()) {
        const std::string text = localization != nullptr ? localization->getText(name) : name;
        const std::string mapped = localization != nullptr ? localization->mapLetters(text) : text;
        const std::string key = order.sortKey(mapped);
        const auto rank = ranks.find(key);
        auto [entry, added] = keys.try_emplace(lexical ? key : std::string());
        Filed& filed = entry->second;
        const std::string first = firstCharacter(mapped);
        if (filed.records.empty()) {
            filed.firstOfFirst = first;
            filed.tabLabel = first;
        } else if (first != filed.firstOfFirst) {
            filed.tabLabel = entry->first;
        }
        if (std::find(filed.firsts.begin(), filed.firsts.end(), first) == filed.firsts.end())
            filed.firsts.push_back(first);
        filed.records.push_back({name, mapped, rank != ranks.end() ? std::optional<int>(rank->second) : std::nullopt});
    }

    const ElementImagesManager2* atlas = BaseElementImage::applicationElementImages();
    // Without an atlas the width is 0, and a row then ends only once it is already wider than the
    // list.
    const float cellWidth = atlas != nullptr ? atlas->getElementWidth() : 0.0f;
    const float listWidth = getRect().width;
    const Game* game = currentGame();
    int tab = 0;
    for (auto& [key, filed] : keys) {
        // Records that compare equal keep the order they were filed in, which is the byte order of
        // their names.
        std::stable_sort(filed.records.begin(), filed.records.end(),
                         [](const Filed::Record& a, const Filed::Record& b) {
                             return AlphabetSortOrder::lessRanked(a.rank, a.mapped, b.rank, b.mapped);
                         });
        if (lexical) {
            std::string header;
            // Distinct first characters are joined, so A and Ä under one key give the header "A,
            // Ä".
            for (const std::string& first : filed.firsts)
                header += (header.empty() ? "" : ", ") + first;
            addHeader(header);
            // Headers and tabs are made in step and counted from 1, which lets onButtonClicked
            // take tab "3" to the third header.
            setUpTab(++tab, filed.tabLabel);
        }
        // Starts at null for each key, so its pictures begin on a new row below the header. With
        // cells of 100 in a list 250 wide, a row at 100 takes another picture, while one at 200 is
        // full because 300 exceeds 250.
        Widget* row = nullptr;
        for (const Filed::Record& record : filed.records) {
            // An empty row takes a picture even when the list is narrower than a cell.
            if (row == nullptr || (!row->getChildren().empty() && row->getRect().width + cellWidth > listWidth))
                row = addRow();
            // The source's record comes first, then the current game's; if neither has one, the
            // picture is made from the name alone.
            const Game::ElementInfo* element =
                m_nameSource != nullptr ? m_nameSource->findElement(record.name) : nullptr;
            if (element == nullptr && game != nullptr)
                element = game->findElement(record.name);
            auto picture = element != nullptr ? std::make_unique<ElementImage>(element, record.name)
                                              : std::make_unique<ElementImage>(record.name, record.name);
            picture->setDelegate(this);
            // Taken before the move below, which leaves the unique_ptr empty.
            ElementImage* raw = picture.get();
            row->addOwnedChild(std::move(picture), kDefaultZ, false);
            raw->onShow();
            m_pictures.push_back(raw);
            // The width test for the next picture reads the row's rectangle, so the row is
            // refitted after each addition.
            row->fitToChildren(false);
        }
    }
    ScrollView::addChild(nullptr, kDefaultZ, true);
}

void AlphabetWidget::addHeader(const std::string& text)
{
    std::unique_ptr<Widget> header;
    if (!m_headerClass.empty())
        header = Widget::createChildByTag(FactoryRegistry::instance(), m_headerClass);
    // Covers both an unset class and one the factory could not create.
    if (!header)
        header = std::make_unique<Widget>();
    if (!m_headerFile.empty()) {
        header->setXmlFile(m_headerFile);
        header->loadPendingXml();
    }
    // The label can be the header itself, so its own name is compared before its children are
    // searched. If no label turns up, the header goes in without text.
    Widget* target = header->getName() == m_headerLabel ? header.get() : header->findChild(m_headerLabel);
    if (auto* label = dynamic_cast<Label*>(target))
        label->setText(false, text);
    header->onShow();
    if (Widget* added = addOwnedChild(std::move(header), kDefaultZ, false))
        m_headers.push_back(added);
}

void AlphabetWidget::setUpTab(int index, const std::string& text)
{
    Widget* bar = m_tabBar.get();
    if (bar == nullptr)
        return;
    if (Widget* tab = bar->findChild(std::to_string(index))) {
        auto* button = dynamic_cast<ZButton*>(tab);
        if (button == nullptr)
            return;
        if (!m_tabSound.empty())
            button->setClickSound(m_tabSound);
        button->setVisible(true);
        Label* label = firstLabel(button);
        // Tabs are hidden between builds, not removed, so a label made here is found and reused
        // the next time.
        if (label == nullptr) {
            auto made = std::make_unique<Label>();
            made->loadXmlFile(m_tabLabelFile);
            label = static_cast<Label*>(button->addOwnedChild(std::move(made), 0, true));
            label->onShow();
        }
        label->setText(false, text);
        return;
    }
    // More keys than tabs: the last tab stands for the rest.
    ZButton* last = nullptr;
    for (Widget* child : bar->getChildren())
        if (auto* button = dynamic_cast<ZButton*>(child))
            last = button;
    if (last == nullptr)
        return;
    // With 28 tabs and 30 keys, key 29 turns the last tab's "Z" into "Z.."; key 30 finds more than
    // one character and leaves it.
    if (Label* label = firstLabel(last); label != nullptr && isSingleCharacter(label->getText()))
        label->setText(false, label->getText() + "..");
}

Widget* AlphabetWidget::addRow()
{
    auto row = std::make_unique<AlphabetLine>(this);
    Widget* added = addOwnedChild(std::move(row), kDefaultZ, false);
    if (added != nullptr)
        added->onShow();
    return added;
}

void AlphabetWidget::onButtonClicked(ZButton* button)
{
    long wanted = 0;
    // Buttons whose names are not whole numbers are ignored. "0" matches nothing, since the count
    // is 1 at the first header.
    if (button == nullptr || !readWholeNumber(button->getName(), wanted))
        return;
    long count = 0;
    // Headers and rows are siblings in the content, so only children recorded in m_headers are
    // counted.
    for (Widget* child : getContent()->getChildren()) {
        if (std::find(m_headers.begin(), m_headers.end(), child) == m_headers.end())
            continue;
        if (++count == wanted) {
            scrollToChild(child);
            screenServices().playSound(
                ofFormatString("encyclopedia_sorting_slide_%d", static_cast<int>(Random::below(2))));
            return;
        }
    }
}

void AlphabetWidget::runCommand(const std::string& elementName)
{
    if (m_command.empty())
        return;
    CommandHandlerRegistry::instance().dispatch(CommandBinding(m_command, {elementName}, m_handler));
}

ElementImage* AlphabetWidget::getRandomElementImage() const
{
    // Keeps below from being asked for a number out of zero.
    if (m_pictures.empty())
        return nullptr;
    return m_pictures[Random::below(static_cast<std::uint32_t>(m_pictures.size()))];
}

ElementImage* AlphabetWidget::findOverlappedElement(Widget* dragged, float* share)
{
    // Set before the early return, so the caller gets a defined share even without a dragged
    // widget.
    if (share != nullptr)
        *share = 0.0f;
    if (dragged == nullptr)
        return nullptr;
    std::vector<Widget*> visible;
    for (ElementImage* picture : m_pictures)
        if (picture->isVisible())
            visible.push_back(picture);
    // The candidates all come from m_pictures, which is what makes the downcast valid.
    return static_cast<ElementImage*>(BaseElementImage::mostOverlapped(*getContent(), *dragged, visible, share));
}

void AlphabetWidget::elementTouchDown(BaseElementImage* picture, const ofPoint& point)
{
    if (m_delegate == nullptr)
        return;
    // The content's offset at the start of the touch, against which elementTouchMoved measures the
    // scrolling.
    m_touchStart = getContent()->getPosition().y;
    m_delegate->elementTouchDown(picture, point);
}

void AlphabetWidget::elementTouchMoved(BaseElementImage* picture, const ofPoint& point)
{
    if (m_delegate == nullptr)
        return;
    // The point follows the content as it scrolls under the finger.
    ofPoint moved = point;
    // If the content stood at -40 on touch down and is now at -100, the point moves by -60.
    moved.y += getContent()->getPosition().y - m_touchStart;
    m_delegate->elementTouchMoved(picture, moved);
}

// The command runs with or without a delegate, but only for a release inside the picture, so
// dragging off it sends nothing. The picture is read after the delegate returns, so the delegate
// must leave it alive.
void AlphabetWidget::elementTouchUp(BaseElementImage* picture, const ofPoint& point)
{
    if (m_delegate != nullptr)
        m_delegate->elementTouchUp(picture, point);
    if (picture->getBounds().containsStrictly(point))
        runCommand(picture->getName());
}

void AlphabetWidget::elementTouchCancelled(BaseElementImage* picture)
{
    if (m_delegate != nullptr)
        m_delegate->elementTouchCancelled(picture);
}

// Without a delegate no drag is kept for the picture. A tie counts as sideways: a movement of (5,
// -5) stays with the picture.
bool AlphabetWidget::contentKeepsDrag(const ofPoint& movement) const
{
    return m_delegate != nullptr && std::fabs(movement.x) >= std::fabs(movement.y);
}
