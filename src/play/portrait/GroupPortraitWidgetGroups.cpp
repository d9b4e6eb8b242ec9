/*
 * Shows the opened groups of the current game as tiles, arranged after a template page. onShow
 * collects the group names, and arrangeChildren finds the page's arrangement for that many groups
 * and builds one tile per numbered place inside the container. The pages serve as templates for
 * positions, while the container holds what is drawn. A click on a tile goes out as a named event.
 */
#include "play/portrait/GroupPortraitWidgetGroups.h"

#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "play/groups/GroupImage.h"
#include "play/portrait/PortraitServices.h"
#include "render/widgets/GroupImagesManager.h"

#include <algorithm>
#include <optional>

namespace {

// The container's anchor by page: left, right, middle.
constexpr unsigned kPageAnchors[] = {545, 547, 546};

} // namespace

GroupPortraitWidgetGroups::GroupPortraitWidgetGroups() : m_container(std::make_unique<Widget>("tiles"))
{
}

// The container belongs to this object and is destroyed before the Widget base, so it is detached
// first; otherwise the base would be left with a dangling child.
GroupPortraitWidgetGroups::~GroupPortraitWidgetGroups()
{
    clearTiles();
    if (m_container->getParent() == this)
        removeChild(m_container.get());
}

void GroupPortraitWidgetGroups::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // The numbers are page indices and must match the order of kPageAnchors.
    static constexpr std::pair<const char*, int> kPages[] = {{"left", 0}, {"right", 1}, {"middle", 2}};
    for (const auto& [attribute, index] : kPages) {
        const std::string file = getAttrString(element, attribute, "");
        if (file.empty())
            continue;
        auto page = std::make_unique<Widget>();
        page->setXmlFile(resolvePath(basePath, file));
        m_pages[index] = std::move(page);
    }
}

Widget* GroupPortraitWidgetGroups::getPage(int index) const
{
    const auto found = m_pages.find(index);
    return found != m_pages.end() ? found->second.get() : nullptr;
}

void GroupPortraitWidgetGroups::onShow()
{
    // The parent check keeps a repeated show from adding the container twice.
    if (m_container->getParent() == nullptr)
        addChild(m_container.get(), 0, true);
    setLayoutDirty();
    Widget::onShow();
    // The pages are not added as children here, so they are shown by hand, and hidden the same way
    // in onHide.
    for (auto& [index, page] : m_pages)
        page->onShow();
    // Rebuilt on each show. Without a flow or a game the list stays empty, and the arrangement
    // looked for is then "0".
    m_groupNames.clear();
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    if (const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr)
        for (const auto& [name, group] : game->getOpenedGroups())
            m_groupNames.push_back(name);
}

void GroupPortraitWidgetGroups::onHide()
{
    if (m_container->getParent() == this)
        removeChild(m_container.get());
    Widget::onHide();
    for (auto& [index, page] : m_pages)
        page->onHide();
}

void GroupPortraitWidgetGroups::clearTiles()
{
    for (GroupImage* tile : m_tiles) {
        // Owned children of the container: removing destroys them.
        m_container->removeChild(tile);
    }
    // The raw pointers dangle once the container has destroyed the tiles, so they are dropped at
    // once.
    m_tiles.clear();
}

// The arrangement is the page's child named after the number of groups: three groups use child "3"
// with its places "0", "1" and "2", and group k goes to place k.
void GroupPortraitWidgetGroups::arrangeChildren()
{
    Widget::arrangeChildren();
    Widget* page = getPage(m_pageIndex);
    if (page == nullptr)
        return;
    Widget* arrangement = page->findChild(std::to_string(m_groupNames.size()));
    if (arrangement == nullptr)
        return;
    std::map<unsigned, Widget*> places;
    for (Widget* child : arrangement->getChildren()) {
        // Places are the children named by a number; the others are not places.
        if (const std::optional<unsigned> number = readNumber<unsigned>(child->getName()))
            places.try_emplace(*number, child);
    }
    const Application* application = Application::instance();
    const GroupImagesManager* groups = application != nullptr ? application->getGroupImagesManager() : nullptr;
    const float scale = arrangement->getScale().x;
    const float w = scale * (groups != nullptr ? groups->getMaxWidth() : 0.0f);
    const float h = scale * (groups != nullptr ? groups->getMaxHeight() : 0.0f);
    // Tiles are rebuilt on each arrangement, so the old ones must go before new ones are added.
    clearTiles();
    for (std::size_t k = 0; k < m_groupNames.size(); ++k) {
        const auto place = places.find(static_cast<unsigned>(k));
        if (place == places.end()) {
            ofLog(OF_ERROR,
                  "GroupPortraitWidgetGroups: page \"%s\" has no place \"%zu\" for %zu groups; tile of \"%s\" skipped",
                  page->getXmlFile().c_str(), k, m_groupNames.size(), m_groupNames[k].c_str());
            continue;
        }
        auto tile = std::make_unique<GroupImage>(m_groupNames[k], std::string());
        tile->onShow();
        const ofRectangle& at = place->second->getRect();
        // A place's position counts in tile sizes, and its own size is not used: with tiles of 100
        // by 80, a place at (1.5, 2) puts the tile at (150, 160).
        tile->setRect(ofRectangle(w * at.x, h * at.y, w, h));
        tile->setButtonDelegate(this);
        auto* raw = static_cast<GroupImage*>(m_container->addOwnedChild(std::move(tile), 100));
        if (raw != nullptr)
            m_tiles.push_back(raw);
    }
    m_container->fitToChildren(false);
    // The clamp keeps the index inside the three anchors.
    m_container->setAnchor(kPageAnchors[std::clamp(m_pageIndex, 0, 2)]);
    // A second pass, because the container's size and anchor have changed since the first one.
    Widget::arrangeChildren();
}

void GroupPortraitWidgetGroups::onButtonClicked(ZButton* button)
{
    // A button that is not a group tile, or null, sends nothing.
    if (auto* tile = dynamic_cast<GroupImage*>(button))
        dispatchNamedEvent("closed_group_pressed", this, static_cast<Widget*>(tile));
}
