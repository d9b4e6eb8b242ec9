/*
 * Shows the game's opened groups as tiles on a grid and animates them when a group opens or
 * closes. Showing the panel reads the group names and rebuilds the tiles if they differ from the
 * names last built; m_placeTiles then lets one layout pass put the tiles on the grid. Outside such
 * a pass the effectors decide the tiles' rectangles and alpha. The grid comes from a template
 * child named after the number of groups, whose own children are named by tile index.
 */
#include "play/groups/GroupLandscapeWidgetGroups.h"

#include "animation/EffectorChain.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "core/app/Application.h"
#include "core/text/NumberUtils.h"
#include "game/GameFlow.h"
#include "play/groups/GroupImage.h"
#include "play/groups/GroupPanelOwner.h"
#include "play/groups/PanelEffectors.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <map>

namespace {

// A whole decimal number and nothing else.
bool readIndex(const std::string& name, long& index)
{
    // The digit test refuses signs, spaces and mixed names before parsing: "12" passes, "-1" and
    // "3a" do not. A digit string that cannot be parsed is still refused through ok.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    index = parseLong(name, ok);
    return ok;
}

} // namespace

GroupLandscapeWidgetGroups::GroupLandscapeWidgetGroups() : m_template("template")
{
}

GroupLandscapeWidgetGroups::~GroupLandscapeWidgetGroups()
{
    // The effectors point at the tiles: they go first.
    m_effects.clear();
}

std::vector<std::string> GroupLandscapeWidgetGroups::collectGroupNames() const
{
    std::vector<std::string> names;
    const GameFlow* flow = widgetServices().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    // Without a current game the list is empty, so the panel ends up with no tiles.
    if (game == nullptr)
        return names;
    for (const auto& [name, group] : game->getOpenedGroups())
        names.push_back(name);
    return names;
}

void GroupLandscapeWidgetGroups::onShow()
{
    setLayoutDirty();
    m_placeTiles = true;
    if (!m_templateLoaded) {
        m_template.loadXmlFile(kTemplateFile);
        m_templateLoaded = true;
    }
    Widget::onShow();
    m_template.onShow();
    m_names = collectGroupNames();
    // The comparison includes the order: the same groups listed differently also rebuild the
    // tiles, because a tile's index decides its place.
    if (m_names != m_builtNames)
        rebuildTiles();
}

void GroupLandscapeWidgetGroups::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void GroupLandscapeWidgetGroups::rebuildTiles()
{
    // Running animations are dropped before the tiles they move are removed.
    m_effects.clear();
    for (GroupImage* tile : m_tiles)
        removeChild(tile);
    m_tiles.clear();
    for (const std::string& name : m_names) {
        auto tile = std::make_unique<GroupImage>(name, "");
        tile->ensureEffects();
        tile->onShow();
        auto* raw = static_cast<GroupImage*>(addOwnedChild(std::move(tile), kDefaultZ, true));
        if (raw == nullptr)
            continue;
        raw->setDelegate(this);
        m_tiles.push_back(raw);
    }
    // While the two lists differ, update() asks for a new placement on each call, so this must
    // record what was just built.
    m_builtNames = m_names;
}

void GroupLandscapeWidgetGroups::update(const ZTime& dt)
{
    m_effects.update(dt);
    Widget::update(dt);
    if (m_names != m_builtNames) {
        m_placeTiles = true;
        setLayoutDirty();
    }
}

void GroupLandscapeWidgetGroups::setRect(const ofRectangle& rect)
{
    // The grid is computed from width and height alone, so a mere move of the panel keeps the
    // tiles as they are.
    if (rect.width != getRect().width || rect.height != getRect().height)
        m_placeTiles = true;
    Widget::setRect(rect);
}

std::vector<ofRectangle> GroupLandscapeWidgetGroups::gridRects()
{
    std::vector<ofRectangle> rects;
    // Starting from the current rectangles means that each early return below leaves the tiles
    // unmoved.
    for (const GroupImage* tile : m_tiles)
        rects.push_back(tile->getRect());
    Widget* layout = m_template.findChild(std::to_string(m_names.size()));
    if (layout == nullptr)
        return rects;
    std::map<long, const Widget*> places;
    float maxX = 0.0f;
    float maxY = 0.0f;
    for (const Widget* child : layout->getChildren()) {
        long index = 0;
        // Children without a numeric name are skipped, and of two with the same number the first
        // one counts.
        if (!readIndex(child->getName(), index) || places.contains(index))
            continue;
        places.emplace(index, child);
        // The x and y of a place count columns and rows, not pixels, so the grid is maxX + 1 cells
        // wide and maxY + 1 cells high.
        maxX = std::max(maxX, child->getRect().x);
        maxY = std::max(maxY, child->getRect().y);
    }
    const Application* application = Application::instance();
    const GroupImagesManager* groups = application != nullptr ? application->getGroupImagesManager() : nullptr;
    float cellWidth = groups != nullptr ? groups->getMaxWidth() : 0.0f;
    float cellHeight = groups != nullptr ? groups->getMaxHeight() : 0.0f;
    // The scale below divides by the cell size, so a zero size has to stop here.
    if (cellWidth <= 0.0f || cellHeight <= 0.0f)
        return rects;
    const float width = getRect().width;
    const float height = getRect().height;
    // Cells shrink to fit but do not grow beyond the picture size. With maxX 2, maxY 1 and 100 by
    // 100 cells in a 240 by 300 panel, the height allows 300 / 2 / 100 = 1.5 and the width 240 / 3
    // / 100 = 0.8, so the cells become 80 by 80.
    const float scale = std::min({1.0f, height / (maxY + 1.0f) / cellHeight, width / (maxX + 1.0f) / cellWidth});
    cellWidth *= scale;
    cellHeight *= scale;
    // Centres the grid in the panel. In the same example x0 is 0 and y0 is (300 - 160) / 2 = 70,
    // so the place at column 1, row 1 starts at (80, 150).
    const float x0 = (width - (maxX + 1.0f) * cellWidth) / 2.0f;
    const float y0 = (height - (maxY + 1.0f) * cellHeight) / 2.0f;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        // A template without this index leaves the tile where it is.
        auto place = places.find(static_cast<long>(i));
        if (place == places.end())
            continue;
        const ofRectangle& cell = place->second->getRect();
        rects[i] = ofRectangle(cellWidth * cell.x + x0, cellHeight * cell.y + y0, cellWidth, cellHeight);
    }
    return rects;
}

void GroupLandscapeWidgetGroups::arrangeChildren()
{
    // The request is used up even when the template has no layout for this number of groups; the
    // tiles then stay where they are.
    const bool place = m_placeTiles;
    m_placeTiles = false;
    if (place && m_template.findChild(std::to_string(m_names.size())) != nullptr) {
        const std::vector<ofRectangle> rects = gridRects();
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            m_tiles[i]->setRect(rects[i]);
            // An earlier opening leaves the unchosen tiles faded out, so placing them also has to
            // bring them back.
            m_tiles[i]->setVisible(true);
            m_tiles[i]->setAlpha(1.0f);
        }
    }
    Widget::arrangeChildren();
}

void GroupLandscapeWidgetGroups::onButtonClicked(ZButton* button)
{
    if (!m_effects.isEmpty() || m_owner == nullptr)
        return;
    const auto it = std::find(m_tiles.begin(), m_tiles.end(), button);
    if (it == m_tiles.end())
        return;
    const std::size_t index = static_cast<std::size_t>(it - m_tiles.begin());
    if (index < m_names.size())
        m_owner->openGroup(this, m_names[index], false);
}

// The steps run as a chain: the panel is shown after the delay, the tile effectors run together,
// and the panel is hidden. Its alpha returns to 1 only after the hiding, so the restored panel
// does not flash up.
void GroupLandscapeWidgetGroups::animateGroupOpen(const std::string& group, const ofRectangle& target, ZTime duration,
                                                  ZTime delay)
{
    // The start rectangles are read from the tiles below, so a pending placement cannot wait for
    // the next layout pass.
    if (m_names != m_builtNames) {
        m_placeTiles = true;
        arrangeChildren();
    }
    auto* chain = new EffectorChain();
    chain->add(panelfx::setVisible(this, true, delay), true);
    auto* together = new EffectorGroup();
    for (GroupImage* tile : m_tiles) {
        const ofRectangle rect = tile->getRect();
        if (tile->getGroupName() == group) {
            together->add(panelfx::moveRect(tile, rect, target, duration), true);
            tile->setAlpha(1.0f);
        } else {
            together->add(panelfx::moveRect(tile, rect, panelfx::centreOf(rect), ZTime()), true);
            together->add(panelfx::fade(tile, 1.0f, 0.0f, duration), true);
            together->add(panelfx::fade(this, 1.0f, 0.0f, duration), true);
        }
    }
    chain->add(together, true);
    chain->add(panelfx::setVisible(this, false), true);
    chain->add(panelfx::fade(this, 0.0f, 1.0f, ZTime()), true);
    m_effects.add(chain, true);
    screenServices().playSound("group_open");
}

void GroupLandscapeWidgetGroups::animateGroupClose(const std::string& group, const ofRectangle& start, ZTime duration)
{
    // The tiles are placed first because their grid rectangles are the end values of the movements
    // below.
    m_placeTiles = true;
    arrangeChildren();
    m_effects.add(panelfx::setVisible(this, true), true);
    for (GroupImage* tile : m_tiles) {
        const ofRectangle grid = tile->getRect();
        if (tile->getGroupName() == group) {
            m_effects.add(panelfx::moveRect(tile, start, grid, duration), true);
            tile->setAlpha(1.0f);
        } else {
            // An unchosen tile grows out of the middle of its own cell: a cell at (80, 150) of 80
            // by 80 starts as the point (120, 190).
            m_effects.add(panelfx::moveRect(tile, panelfx::centreOf(grid), grid, duration), true);
            m_effects.add(panelfx::fade(tile, 0.0f, 1.0f, duration), true);
        }
    }
}
