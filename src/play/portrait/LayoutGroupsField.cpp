// Where the portrait play screen puts its tiles and panes in each state, and how a
// transition moves them.
#include "play/portrait/LayoutGroups.h"

#include "core/app/Application.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "play/pictures/ElementImagesManager2.h"
#include "play/portrait/GroupsDrawer.h"
#include "play/portrait/PortraitGrid.h"
#include "play/portrait/PortraitServices.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

namespace {

// Null when there is no application; maxGroupSize then reports 0 by 0.
const GroupImagesManager* groupPictures()
{
    const Application* application = Application::instance();
    return application != nullptr ? application->getGroupImagesManager() : nullptr;
}

std::pair<float, float> maxGroupSize()
{
    const GroupImagesManager* groups = groupPictures();
    return groups != nullptr ? std::make_pair(groups->getMaxWidth(), groups->getMaxHeight())
                             : std::make_pair(0.0f, 0.0f);
}

// Cell size cut down to whole pixels, so that the rows and columns built from it fall on whole
// steps. Without an atlas it is 0 by 0.
std::pair<int, int> elementCell()
{
    const ElementImagesManager2* atlas = BaseElementImage::applicationElementImages();
    if (atlas == nullptr)
        return {0, 0};
    return {static_cast<int>(atlas->getElementWidth()), static_cast<int>(atlas->getElementHeight())};
}

Game* currentGame()
{
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    return flow != nullptr ? flow->getCurrentGame() : nullptr;
}

// f = 0 gives from and f = 1 gives to; from 100 to 300 at 0.25 gives 150.
float lerp(float from, float to, float f)
{
    return from + (to - from) * f;
}

} // namespace

// ---- tiles

void LayoutGroups::clearTiles(Tiles& tiles)
{
    // The tiles are hidden while they still exist, before the map destroys them.
    for (auto& [name, tile] : tiles)
        tile->onHide();
    tiles.clear();
}

// The map owns the tile, and one already stored under the same group is replaced. The returned
// pointer holds until that entry is replaced or cleared.
GroupImage* LayoutGroups::newTile(Tiles& tiles, const std::string& group)
{
    auto tile = std::make_unique<GroupImage>(group, std::string());
    tile->setShowHalo(true);
    tile->ensureEffects();
    tile->onShow();
    // Taken before the move, which leaves the unique_ptr empty.
    GroupImage* raw = tile.get();
    tiles[group] = std::move(tile);
    return raw;
}

// Replaces the whole set with fresh tiles, one for each opened group. They have no place yet, so
// each layout that calls this sets the rectangles itself.
void LayoutGroups::makeTiles(Tiles& tiles)
{
    clearTiles(tiles);
    std::vector<std::string> names;
    collectOpenedGroups(names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        newTile(tiles, name);
}

void LayoutGroups::copyTiles(Tiles& into, const Tiles& from)
{
    // Without this check a copy onto itself would clear the source before reading it.
    if (&into == &from)
        return;
    clearTiles(into);
    for (const auto& [name, tile] : from) {
        // The target gets new tile objects, so pointers to its former tiles are dead after this.
        auto copy = std::make_unique<GroupImage>(name, std::string());
        copy->copyFrom(*tile);
        copy->setScale(tile->getScale());
        into[name] = std::move(copy);
    }
}

void LayoutGroups::copySet(PaneSet& into, const PaneSet& from)
{
    copyTiles(into.tiles, from.tiles);
    into.left.copyFrom(from.left);
    into.right.copyFrom(from.right);
}

void LayoutGroups::snapshot(PaneSet& into)
{
    copyTiles(into.tiles, m_tiles);
    into.left.copyFrom(m_left);
    into.right.copyFrom(m_right);
}

// Puts the live widgets at the start of the transition. It comes last in each transition, once
// m_from is laid out, and gives the live set the same tile names as the start, which
// interpolateFrame matches by.
void LayoutGroups::commitFrom()
{
    copyTiles(m_tiles, m_from.tiles);
    m_left.copyFrom(m_from.left);
    m_right.copyFrom(m_from.right);
}

// ---- the layouts

void LayoutGroups::layoutGroupGrid(Tiles& tiles, GroupPane& left, GroupPane& right)
{
    // Has to come first, as the shape of the grid depends on the number of tiles.
    makeTiles(tiles);
    const auto [maxWidth, maxHeight] = maxGroupSize();
    const portrait::GridShape shape = portrait::gridShape(tiles.size());
    const portrait::ColumnFill fill = portrait::fillColumns(tiles.size(), shape, maxWidth, maxHeight, m_field);
    // Centres the grid: a field at x 20, 600 wide, with 3 columns of 150 gives 20 + (600 - 450) /
    // 2 = 95.
    const int x0 =
        static_cast<int>(m_field.x + (m_field.width - static_cast<float>(shape.columns * fill.tileWidth)) * 0.5f);
    std::size_t k = 0;
    for (auto& [name, tile] : tiles) {
        // Cells are handed out in the order of the map, one for each tile.
        const portrait::ColumnCell& cell = fill.cells[k++];
        tile->setRect(ofRectangle(static_cast<float>(x0 + cell.column * fill.tileWidth),
                                  static_cast<float>(cell.top + cell.row * fill.tileHeight),
                                  static_cast<float>(fill.tileWidth), static_cast<float>(fill.tileHeight)));
    }
    // Empties both panes, so a transition that slides a pane in or out sets its group name after
    // this call.
    left.clear();
    right.clear();
    updateButtons();
}

void LayoutGroups::layoutGroupsOffscreen(Tiles& tiles, GroupPane& left, GroupPane& right)
{
    makeTiles(tiles);
    const auto [maxWidth, maxHeight] = maxGroupSize();
    const std::size_t n = tiles.size();
    const portrait::GridShape shape = portrait::gridShape(n);
    const portrait::ColumnFill fill = portrait::fillColumns(n, shape, maxWidth, maxHeight, m_field);
    PortraitServices& services = PortraitServices::instance();
    const float sx = services.getScreenLeft();
    const float sw = services.getScreenWidth();
    // The first half of the tiles waits left of the screen, the rest right of it. An odd count
    // rounds up: of 5 tiles 3 go left and 2 right.
    const int half = static_cast<int>(std::ceil(static_cast<double>(n) * 0.5));
    // Starts half the columns, rounded up, left of the screen: with 3 columns of 150 and the
    // screen at 0 this is -300.
    int x = static_cast<int>(sx - static_cast<float>(fill.tileWidth) * std::ceil(shape.columns * 0.5f));
    int k = 0;
    for (auto& [name, tile] : tiles) {
        if (k == half)
            x = static_cast<int>(sx + sw);
        const portrait::ColumnCell& cell = fill.cells[static_cast<std::size_t>(k)];
        ofRectangle rect(static_cast<float>(x), static_cast<float>(cell.top + cell.row * fill.tileHeight),
                         static_cast<float>(fill.tileWidth), static_cast<float>(fill.tileHeight));
        const std::string& tileName = name; // a structured binding cannot be captured before C++20's fix in clang 16
        // A tile with an entry in the start list begins at that rectangle instead. The entry is
        // erased, so it serves one layout only; later ones use the computed place.
        const auto start = std::find_if(m_startList.begin(), m_startList.end(),
                                        [&](const auto& entry) { return entry.first == tileName; });
        if (start != m_startList.end()) {
            rect = start->second;
            m_startList.erase(start);
        }
        tile->setRect(rect);
        // The last row ends a column, so the next tile moves one width to the right.
        if (cell.row == fill.rows - 1)
            x += fill.tileWidth;
        ++k;
    }
    left.clear();
    right.clear();
}

// Puts the tiles at one edge of the field, in the shape sideShape gives. Unlike layoutGroupGrid it
// leaves the panes alone.
void LayoutGroups::layoutSideColumn(Tiles& tiles, bool leftSide)
{
    makeTiles(tiles);
    const auto [maxWidth, maxHeight] = maxGroupSize();
    const portrait::GridShape shape = portrait::sideShape(tiles.size());
    const portrait::ColumnFill fill = portrait::fillColumns(tiles.size(), shape, maxWidth, maxHeight, m_field);
    // On the right the columns end at the field's edge: field x 20, width 600 and one column of
    // 150 give 470.
    const int x0 =
        leftSide ? static_cast<int>(m_field.x)
                 : static_cast<int>(m_field.x + m_field.width - static_cast<float>(shape.columns * fill.tileWidth));
    std::size_t k = 0;
    for (auto& [name, tile] : tiles) {
        const portrait::ColumnCell& cell = fill.cells[k++];
        tile->setRect(ofRectangle(static_cast<float>(x0 + cell.column * fill.tileWidth),
                                  static_cast<float>(cell.top + cell.row * fill.tileHeight),
                                  static_cast<float>(fill.tileWidth), static_cast<float>(fill.tileHeight)));
    }
}

// Rebuilds the pictures of the group the pane already names and places them with the pane's tile.
// The name must be set before; alpha goes to tile and pictures, scale to the pictures only.
void LayoutGroups::layoutPaneElements(GroupPane& pane, bool leftSide, float alpha, float scale)
{
    // Cleared before the check below, so a pane whose group has no opened elements ends up without
    // pictures, its tile left where it was.
    pane.clearPictures();
    Game* game = currentGame();
    if (game == nullptr || !game->getOpenedElementsByGroup().contains(pane.groupName()))
        return;
    const auto [cw, ch] = elementCell();
    std::vector<Game::ElementInfo*> elements;
    game->getGroupElements(pane.groupName(), false, elements);
    for (Game::ElementInfo* element : elements) {
        // Elements without a count get no picture, so an index in pane.pictures is not an index in
        // this list.
        if (element == nullptr || !element->hasCount())
            continue;
        auto picture = std::make_unique<ElementImage>(element);
        picture->setRect(ofRectangle(0.0f, 0.0f, static_cast<float>(cw), static_cast<float>(ch)));
        picture->setAlpha(alpha);
        picture->setScale(scale);
        picture->onShow();
        pane.pictures.emplace_back(element->getName(), std::move(picture));
    }
    // The main column holds at most 6 pictures; further ones share the column of the tile and do
    // not make it higher.
    const int m = static_cast<int>(std::min<std::size_t>(pane.pictures.size(), 6));
    const int columnHeight = ch * m;
    // Centres the column: 3 pictures of 80 make 240, and in a field at y 100, 800 high, the top is
    // 100 + (800 - 240) / 2 = 380.
    const int top = static_cast<int>(m_field.y + (m_field.height - static_cast<float>(columnHeight)) * 0.5f);
    // The tile is two cells wide and reaches one cell past the field's edge. With the field at x
    // 0, 600 wide, and cells of 80 it starts at -80 on the left and 520 on the right.
    const int x1 = leftSide ? static_cast<int>(m_field.x - static_cast<float>(cw))
                            : static_cast<int>(m_field.x + m_field.width - static_cast<float>(cw));
    // The tile, two cells high, is centred on the column: with top 380 and height 240 it lies at
    // 380 + (240 - 160) / 2 = 420. For a single picture the shift is negative, and the tile sticks
    // out above and below it.
    pane.tile->setRect(ofRectangle(static_cast<float>(x1), static_cast<float>(top + (columnHeight - 2 * ch) / 2),
                                   static_cast<float>(2 * cw), static_cast<float>(2 * ch)));
    pane.tile->setScale(1.0f);
    pane.tile->setAlpha(alpha);
    pane.tile->setRotation(Angle::zero);
    // The main column stands next to the tile on the inner side, at 80 or 440 with the numbers
    // above; the second one uses the tile's inner half, at 0 or 520.
    const int beside = leftSide ? static_cast<int>(m_field.x) + cw : x1 - cw;
    const int own = leftSide ? static_cast<int>(m_field.x) : x1;
    // Pictures 7 to 10 go above and below the tile, which covers rows 2 and 3.
    static constexpr int kOwnRows[] = {0, 1, 4, 5};
    for (std::size_t i = 0; i < pane.pictures.size(); ++i) {
        ElementImage& picture = *pane.pictures[i].second;
        if (i < 6)
            picture.setPosition(static_cast<float>(beside), static_cast<float>(top + static_cast<int>(i) * ch));
        else if (i < 10)
            picture.setPosition(static_cast<float>(own), static_cast<float>(top + kOwnRows[i - 6] * ch));
        else
            picture.setPosition(static_cast<float>(own), 0.0f);
    }
}

void LayoutGroups::layoutPaneGroup(GroupPane& pane, const std::string& group, bool leftSide, float alpha, float scale)
{
    // The name goes first, because layoutPaneElements reads the group from the pane.
    pane.tile->setGroupName(group);
    layoutPaneElements(pane, leftSide, alpha, scale);
}

// Lays out the closed end of a pane: the tile is invisible and one tile width further out, at -240
// instead of -80 for the left one above. The pictures keep their open places at scale 0 and alpha
// 0, so they grow and fade in where they stand.
void LayoutGroups::slidePane(GroupPane& pane, bool leftSide)
{
    layoutPaneElements(pane, leftSide, 0.0f, 0.0f);
    ofRectangle rect = pane.tile->getRect();
    rect.x += leftSide ? -rect.width : rect.width;
    pane.tile->setRect(rect);
}

// Lays the group's own tile exactly over the pane's tile and makes the others invisible. It needs
// finished tiles and a placed pane, so it follows layoutSideColumn and the layout of the pane.
void LayoutGroups::morphIntoPane(Tiles& tiles, const GroupPane& pane)
{
    for (auto& [name, tile] : tiles) {
        if (name == pane.groupName())
            tile->setRect(pane.tile->getRect());
        else
            tile->setAlpha(0.0f);
    }
}

// ---- transitions

void LayoutGroups::startTransition(GroupsLayoutState from, GroupsLayoutState to)
{
    // Both ends start as copies of the live widgets. A caller then overwrites the parts that
    // differ and closes with commitFrom; what it leaves alone is the same at both ends and does
    // not move.
    m_start = m_clock;
    m_end = m_clock + kTransitionMs;
    snapshot(m_from);
    snapshot(m_to);
    m_fromState = from;
    m_toState = to;
}

// Flies the tiles in from beyond the screen edges to the grid. leave runs the same way back.
void LayoutGroups::buildInitial()
{
    startTransition(GroupsLayoutState::None, GroupsLayoutState::Drawer);
    layoutGroupsOffscreen(m_from.tiles, m_from.left, m_from.right);
    layoutGroupGrid(m_to.tiles, m_to.left, m_to.right);
    commitFrom();
}

void LayoutGroups::openLeftFromDrawer(const std::string& group)
{
    startTransition(GroupsLayoutState::Drawer, GroupsLayoutState::LeftOpen);
    layoutGroupGrid(m_from.tiles, m_from.left, m_from.right);
    // Set after layoutGroupGrid, which has just cleared the pane; slidePane needs the name to find
    // the pictures.
    m_from.left.tile->setGroupName(group);
    slidePane(m_from.left, true);
    layoutSideColumn(m_to.tiles, false);
    layoutPaneGroup(m_to.left, group, true, 1.0f, 1.0f);
    // m_to began as a copy of the live panes, so the side that stays closed is emptied explicitly.
    m_to.right.clear();
    commitFrom();
}

// Mirror of openLeftFromDrawer: the pane comes in on the right and the tiles move to the left
// column.
void LayoutGroups::openRightFromDrawer(const std::string& group)
{
    startTransition(GroupsLayoutState::Drawer, GroupsLayoutState::RightOpen);
    layoutGroupGrid(m_from.tiles, m_from.left, m_from.right);
    m_from.right.tile->setGroupName(group);
    slidePane(m_from.right, false);
    layoutSideColumn(m_to.tiles, true);
    layoutPaneGroup(m_to.right, group, false, 1.0f, 1.0f);
    m_to.left.clear();
    commitFrom();
}

// The left pane stays as it is, while the chosen tile of the right column travels to the place of
// the right pane and the other tiles fade out.
void LayoutGroups::openRightBeside(const std::string& group)
{
    startTransition(GroupsLayoutState::LeftOpen, GroupsLayoutState::BothOpen);
    layoutSideColumn(m_from.tiles, false);
    layoutPaneElements(m_from.left, true, 1.0f, 1.0f);
    m_from.right.tile->setGroupName(group);
    slidePane(m_from.right, false);
    layoutPaneElements(m_to.left, true, 1.0f, 1.0f);
    layoutPaneGroup(m_to.right, group, false, 1.0f, 1.0f);
    layoutSideColumn(m_to.tiles, false);
    morphIntoPane(m_to.tiles, m_to.right);
    // The travelling tile already stands here, so the pane's own tile stays invisible at both
    // ends; otherwise the group would be drawn twice.
    m_to.right.tile->setAlpha(0.0f);
    commitFrom();
}

// Mirror of openRightBeside, with the tiles in the left column.
void LayoutGroups::openLeftBeside(const std::string& group)
{
    startTransition(GroupsLayoutState::RightOpen, GroupsLayoutState::BothOpen);
    layoutSideColumn(m_from.tiles, true);
    layoutPaneElements(m_from.right, false, 1.0f, 1.0f);
    m_from.left.tile->setGroupName(group);
    slidePane(m_from.left, true);
    layoutPaneElements(m_to.right, false, 1.0f, 1.0f);
    layoutPaneGroup(m_to.left, group, true, 1.0f, 1.0f);
    layoutSideColumn(m_to.tiles, true);
    morphIntoPane(m_to.tiles, m_to.left);
    m_to.left.tile->setAlpha(0.0f);
    commitFrom();
}

void LayoutGroups::closeRightOfTwo()
{
    // The selection refers to a picture of this pane, so it is dropped before the pane's pictures
    // are rebuilt.
    closeSelectionIn(m_right);
    startTransition(GroupsLayoutState::BothOpen, GroupsLayoutState::LeftOpen);
    layoutPaneElements(m_from.left, true, 1.0f, 1.0f);
    layoutPaneElements(m_from.right, false, 1.0f, 1.0f);
    layoutSideColumn(m_from.tiles, false);
    // The way back of openRightBeside: the group's tile starts over the pane and returns to the
    // column, and the other tiles fade in again.
    morphIntoPane(m_from.tiles, m_from.right);
    m_from.right.tile->setAlpha(0.0f);
    layoutSideColumn(m_to.tiles, false);
    layoutPaneElements(m_to.left, true, 1.0f, 1.0f);
    // m_to.right still has its group name from the snapshot, so it can be laid out without setting
    // it.
    slidePane(m_to.right, false);
    commitFrom();
}

// Mirror of closeRightOfTwo: the right pane stays and the tiles come back in the left column.
void LayoutGroups::closeLeftOfTwo()
{
    closeSelectionIn(m_left);
    startTransition(GroupsLayoutState::BothOpen, GroupsLayoutState::RightOpen);
    layoutPaneElements(m_from.left, true, 1.0f, 1.0f);
    layoutPaneElements(m_from.right, false, 1.0f, 1.0f);
    layoutSideColumn(m_from.tiles, true);
    morphIntoPane(m_from.tiles, m_from.left);
    m_from.left.tile->setAlpha(0.0f);
    layoutSideColumn(m_to.tiles, true);
    layoutPaneElements(m_to.right, false, 1.0f, 1.0f);
    slidePane(m_to.left, true);
    commitFrom();
}

void LayoutGroups::closeLeft()
{
    closeSelectionIn(m_left);
    startTransition(GroupsLayoutState::LeftOpen, GroupsLayoutState::Drawer);
    layoutSideColumn(m_from.tiles, false);
    layoutPaneElements(m_from.left, true, 1.0f, 1.0f);
    layoutGroupGrid(m_to.tiles, m_to.left, m_to.right);
    // layoutGroupGrid has emptied the pane in m_to, so the name comes from the live pane, which
    // keeps it until commitFrom.
    m_to.left.tile->setGroupName(m_left.groupName());
    slidePane(m_to.left, true);
    commitFrom();
}

// Mirror of closeLeft, with the tiles going from the left column back to the grid.
void LayoutGroups::closeRight()
{
    closeSelectionIn(m_right);
    startTransition(GroupsLayoutState::RightOpen, GroupsLayoutState::Drawer);
    layoutSideColumn(m_from.tiles, true);
    layoutPaneElements(m_from.right, false, 1.0f, 1.0f);
    layoutGroupGrid(m_to.tiles, m_to.left, m_to.right);
    m_to.right.tile->setGroupName(m_right.groupName());
    slidePane(m_to.right, false);
    commitFrom();
}

void LayoutGroups::closeBoth()
{
    closeSelectionIn(m_left);
    closeSelectionIn(m_right);
    startTransition(GroupsLayoutState::BothOpen, GroupsLayoutState::Drawer);
    layoutPaneElements(m_from.left, true, 1.0f, 1.0f);
    layoutPaneElements(m_from.right, false, 1.0f, 1.0f);
    layoutSideColumn(m_from.tiles, true);
    morphIntoPane(m_from.tiles, m_from.left);
    layoutGroupGrid(m_to.tiles, m_to.left, m_to.right);
    // Both names are put back after the grid has cleared the panes. Without pictures at this end,
    // interpolateFrame would have no pairs and the live pictures would not fade.
    m_to.left.tile->setGroupName(m_left.groupName());
    m_to.right.tile->setGroupName(m_right.groupName());
    slidePane(m_to.left, true);
    slidePane(m_to.right, false);
    commitFrom();
}

void LayoutGroups::leave()
{
    startTransition(GroupsLayoutState::Drawer, GroupsLayoutState::None);
    layoutGroupGrid(m_from.tiles, m_from.left, m_from.right);
    layoutGroupsOffscreen(m_to.tiles, m_to.left, m_to.right);
    commitFrom();
}

// Compares addresses, so it takes the live m_left or m_right; a copy in m_from or m_to would never
// match.
void LayoutGroups::closeSelectionIn(const GroupPane& pane)
{
    if (m_selectedPane == &pane)
        clearSelection();
}

// ---- per frame

void LayoutGroups::interpolateWidget(Widget& widget, const Widget& from, const Widget& to) const
{
    // Share of the time gone, held between 0 and 1: 150 of 300 gives 0.5, and a late frame stays
    // at the end. A span of 0 jumps straight to the end.
    const double span = m_end - m_start;
    const float f = span > 0.0 ? static_cast<float>(std::clamp((m_clock - m_start) / span, 0.0, 1.0)) : 1.0f;
    const ofRectangle& a = from.getRect();
    const ofRectangle& b = to.getRect();
    widget.setRect(
        ofRectangle(lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.width, b.width, f), lerp(a.height, b.height, f)));
    // The horizontal scale stands for both directions. Rotation is not interpolated.
    widget.setScale(lerp(from.getScale().x, to.getScale().x, f));
    widget.setAlpha(lerp(from.getAlpha(), to.getAlpha(), f));
}

void LayoutGroups::interpolateFrame()
{
    for (auto& [name, tile] : m_tiles) {
        const auto from = m_from.tiles.find(name);
        const auto to = m_to.tiles.find(name);
        // Tiles are matched by group name; one missing from either end keeps its place.
        if (from != m_from.tiles.end() && to != m_to.tiles.end())
            interpolateWidget(*tile, *from->second, *to->second);
    }
    const std::pair<GroupPane*, std::pair<const GroupPane*, const GroupPane*>> panes[] =
        {{&m_left, {&m_from.left, &m_to.left}}, {&m_right, {&m_from.right, &m_to.right}}};
    for (const auto& [pane, ends] : panes) {
        if (pane->isEmpty())
            continue;
        interpolateWidget(*pane->tile, *ends.first->tile, *ends.second->tile);
        // Pictures are matched by index, so the shortest list sets the limit: with 8, 8 and 7
        // pictures the first 7 move and the last stays as it is.
        const std::size_t count =
            std::min({pane->pictures.size(), ends.first->pictures.size(), ends.second->pictures.size()});
        for (std::size_t i = 0; i < count; ++i)
            interpolateWidget(*pane->pictures[i].second, *ends.first->pictures[i].second,
                              *ends.second->pictures[i].second);
    }
}

// ---- drawing

void LayoutGroups::drawPane(const GroupPane& pane) const
{
    if (pane.isEmpty())
        return;
    pane.tile->draw();
    // Counts only during a drag. Either pointer is null when there is nothing to mark, and then
    // matches no picture.
    const ElementImage* origin = m_dragging ? pictureAt(m_dragPane, m_dragIndex) : nullptr;
    const ElementImage* hover = pictureAt(m_hoverPane, m_hoverIndex);
    for (const auto& entry : pane.pictures) {
        ElementImage& picture = *entry.second;
        // The changes below are for this one draw; the saved values go back afterwards.
        const float alpha = picture.getAlpha();
        const ofPoint scale = picture.getScale();
        const ofRectangle rect = picture.getRect();
        if (&picture == origin && m_dragPicture) {
            // The picture left behind grows visible with the square of the distance to the dragged
            // copy. For 80 by 80 the area is 6400: at 40 pixels it has 1600 / 6400 = 0.25 of its
            // alpha, and from 80 pixels on all of it. The check on area keeps an empty rectangle
            // from dividing by zero.
            const float area = rect.width * rect.height;
            const ofRectangle& drag = m_dragPicture->getRect();
            const float dx = (drag.x + drag.width * 0.5f) - (rect.x + rect.width * 0.5f);
            const float dy = (drag.y + drag.height * 0.5f) - (rect.y + rect.height * 0.5f);
            if (area > 0.0f)
                picture.setAlpha(alpha * std::min(area, dx * dx + dy * dy) / area);
        }
        if (&picture == hover)
            picture.setScale(1.2f);
        if (const float offset = wobbleOffset(&picture); offset != 0.0f)
            picture.setPosition(rect.x + offset, rect.y);
        picture.draw();
        // Without this the alpha and the wobble shift would add up from frame to frame, and
        // hitElement would test a shifted rectangle.
        picture.setAlpha(alpha);
        picture.setScale(scale);
        picture.setPosition(rect.x, rect.y);
    }
}

void LayoutGroups::drawTiles() const
{
    for (const auto& [name, tile] : m_tiles)
        tile->draw();
}

// Draws the screen's panes, tiles and dragged copy from inside the drawer widget.
void GroupsDrawer::drawContent()
{
    if (m_screen == nullptr)
        return;
    // Tiles and pictures are placed in the screen's coordinates.
    const ofPoint origin = getWorldMatrix().apply(ofPoint(0.0f, 0.0f, 0.0f));
    const ofPoint screenOrigin = m_screen->getWorldMatrix().apply(ofPoint(0.0f, 0.0f, 0.0f));
    ofPushMatrix();
    // Moves from the drawer's origin to the screen's: with the screen at 0 and the drawer at 40
    // the shift is -40. The push and pop around it keep the shift away from whatever is drawn
    // next.
    widgetServices().translate(screenOrigin.x - origin.x, screenOrigin.y - origin.y);
    // The order sets what lies on top: panes, then tiles, then the dragged picture. A tile over a
    // pane therefore covers it, in line with touchDown, where such a tile wins over the picture.
    m_screen->drawPane(m_screen->getLeftPane());
    m_screen->drawPane(m_screen->getRightPane());
    m_screen->drawTiles();
    if (const ElementImage* drag = m_screen->getDragPicture())
        const_cast<ElementImage*>(drag)->draw();
    ofPopMatrix();
}
