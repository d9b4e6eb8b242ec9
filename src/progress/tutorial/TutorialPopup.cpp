/*
 * Places tutorial arrows with a text bubble, either over the screen at a rectangle or as a child
 * of the widget they point at. An arrow is found or created by id, gets the layout file for its
 * direction, is loaded, given its text, attached, shown and positioned, and is then corrected to
 * stay on the screen. Until it is attached its entry owns it; afterwards the parent does, and the
 * entry keeps a raw pointer with a life token that tells whether the arrow still exists.
 */
#include "progress/tutorial/TutorialPopup.h"

#include "core/geom/Geometry.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "progress/tutorial/TutorialArrow.h"
#include "render/widgets/WidgetServices.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// The main way an arrow points, which decides the edge of the target it stands at. A combined
// direction takes the family of its first word, so "down_left" is Down and "left_down" is Left.
enum class Family { Up, Left, Right, Down };

struct DirectionInfo {
    int code;
    Family family;
    std::string file;
};

struct SimpleDirection {
    const char* name;
    int code;
    Family family;
};

constexpr SimpleDirection kSimple[] = {
    {"up", TutorialPopup::kUp, Family::Up},
    {"left", TutorialPopup::kLeft, Family::Left},
    {"right", TutorialPopup::kRight, Family::Right},
    {"down", TutorialPopup::kDown, Family::Down},
};

// Combined names in the order of the file list after the four simple ones.
constexpr const char* kCombined[][2] = {
    {"down", "left"}, {"down", "right"}, {"up", "left"},  {"up", "right"},
    {"left", "up"},   {"left", "down"},  {"right", "up"}, {"right", "down"},
};

std::string fileOf(const std::string& name)
{
    return "tutorial/tutorial_arrow_" + name + ".xml";
}

// The same twelve directions, four simple and eight combined, reached by name, by code or by
// position in the file list.
struct DirectionTable {
    std::map<std::string, DirectionInfo> byName;
    std::map<int, DirectionInfo> byCode;
    std::array<std::string, 12> files;
};

const DirectionTable& table()
{
    // Built once, on the first call, and unchanged afterwards. That is why infoOf and defaultFile
    // can hand out references into it.
    static const DirectionTable built = [] {
        DirectionTable t;
        std::size_t index = 0;
        for (const SimpleDirection& simple : kSimple) {
            t.byName[simple.name] = {simple.code, simple.family, fileOf(simple.name)};
            t.files[index++] = fileOf(simple.name);
        }
        for (const auto& [first, second] : kCombined) {
            // The simple names must already be in the map, as at() throws for a missing one. Both
            // references survive the insertion below because a std::map does not move its
            // elements.
            const DirectionInfo& a = t.byName.at(first);
            const DirectionInfo& b = t.byName.at(second);
            const std::string name = std::string(first) + "_" + second;
            // The formula depends on the order of the two words: were the codes 2 and 1, it would
            // give (2 << 2) + 1 = 9 one way and (1 << 1) + 2 = 4 the other. The results have to
            // differ from each other and from the simple codes, since byCode keeps one direction
            // per code.
            t.byName[name] = {(a.code << a.code) + b.code, a.family, fileOf(name)};
            t.files[index++] = fileOf(name);
        }
        for (const auto& [name, info] : t.byName)
            t.byCode[info.code] = info;
        return t;
    }();
    return built;
}

const DirectionInfo& infoOf(int direction)
{
    // An unknown code is treated as "up", whereas directionFromName turns an unknown name into
    // left.
    const DirectionTable& t = table();
    auto it = t.byCode.find(direction);
    return it != t.byCode.end() ? it->second : t.byName.at("up");
}

// Towards the edge of the rectangle the arrow stands at, a little inside it.
ofPoint shiftOf(int direction, float width, float height)
{
    const double w = width;
    const double h = height;
    switch (infoOf(direction).family) {
    case Family::Left:
        // An arrow pointing left stands at the right edge, hence the positive shift from the
        // centre. Dividing by 2.2 instead of 2 keeps it inside: for a width of 220 the shift is
        // 100, 10 short of the edge at 110.
        return {static_cast<float>(w / 2.2), 0.0f, 0.0f};
    case Family::Right:
        return {static_cast<float>(-w / 2.2), 0.0f, 0.0f};
    case Family::Down:
        return {0.0f, static_cast<float>(-h / 2.2), 0.0f};
    case Family::Up:
        break;
    }
    return {0.0f, static_cast<float>(h / 2.2), 0.0f};
}

// The target's bounds in screen space: the transformed origin and the size between it and
// the transformed far corner.
ofRectangle screenRectOf(const Widget& target)
{
    const ofRectangle& bounds = target.getBounds();
    const AffineTransform2D world = target.getWorldMatrix();
    const ofPoint origin = world.apply(ofPoint(bounds.x, bounds.y, 0.0f));
    const ofPoint corner = world.apply(ofPoint(bounds.width, bounds.height, 0.0f));
    return {origin.x, origin.y, std::fabs(corner.x - origin.x), std::fabs(corner.y - origin.y)};
}

std::string layoutFileFor(Widget* source, int direction)
{
    // A file named by the widget wins over the direction and is the same for all directions.
    // Callers therefore forbid turning when "tutorial_file" is set, as the picture would not
    // change with it.
    if (source != nullptr) {
        const std::string file = source->getString("tutorial_file", "");
        if (!file.empty())
            return file;
    }
    return infoOf(direction).file;
}

ofPoint propertyOffsetOf(Widget* source)
{
    ofPoint offset(0.0f, 0.0f, 0.0f);
    if (source != nullptr && source->hasProperty("tut_offset"))
        parsePoint3(source->getString("tut_offset", "0,0"), offset,
                    {source->getSourceFile(), source->getName() + " tut_offset"});
    return offset;
}

// The direction pointing the other way along one axis ("down_left" to "up_left" vertically,
// to "down_right" horizontally); the direction itself when it has no part on that axis.
int turnedDirection(int direction, bool vertical)
{
    const DirectionTable& t = table();
    // Callers hold only the code, but the turn is made on the words of the name, so the name is
    // looked up first.
    auto it = std::find_if(t.byName.begin(), t.byName.end(),
                           [&](const auto& entry) { return entry.second.code == direction; });
    if (it == t.byName.end())
        return direction;
    const char* from[] = {vertical ? "up" : "left", vertical ? "down" : "right"};
    const char* to[] = {from[1], from[0]};
    std::vector<std::string> parts;
    splitString(parts, it->first, "_", true);
    bool changed = false;
    for (std::string& part : parts)
        for (int i = 0; i < 2; ++i)
            if (part == from[i]) {
                part = to[i];
                changed = true;
                // Without this break the second round would turn the word straight back: "up"
                // becomes "down" at i = 0, and "down" matches from[1] at i = 1.
                break;
            }
    if (!changed)
        return direction;
    const std::string name = parts.size() == 2 ? parts[0] + "_" + parts[1] : parts[0];
    auto turned = t.byName.find(name);
    return turned != t.byName.end() ? turned->second.code : direction;
}

// How far a rectangle of the arrow's space stands out of the screen on each axis, in screen
// units, with room for the swing: the distance to move it back (0 where it fits).
ofPoint overflowOf(const TutorialArrow& arrow, const ofRectangle& local, const ofRectangle& screen,
                   bool withSwing = true)
{
    const AffineTransform2D world = arrow.getWorldMatrix();
    const ofPoint a = world.apply(ofPoint(local.x, local.y, 0.0f));
    const ofPoint b = world.apply(ofPoint(local.x + local.width, local.y + local.height, 0.0f));
    // The swing only along the axes the arrow moves on.
    const float amplitude = std::fabs(arrow.getAmplitude());
    // The correction for one axis, positive towards higher values. On a screen from 0 to 800 with
    // a swing of 11, a span of 5 to 105 gives 6 and one of 750 to 850 gives -61. A span of 20 to
    // 900 is too long to fit: the larger of -111 and -9 is taken, so it moves only until its low
    // end meets the margin.
    const auto along = [](float lo, float hi, float from, float to, float swing) {
        // A mirroring transform can swap the two ends.
        if (lo > hi)
            std::swap(lo, hi);
        if (lo < from + swing)
            return from + swing - lo;
        if (hi > to - swing)
            return std::max(to - swing - hi, from + swing - lo);
        return 0.0f;
    };
    // One unit is added to the amplitude as a margin; an axis without speed needs no room at all.
    const float swingX = withSwing && arrow.getSpeed().x != 0.0f ? amplitude + 1.0f : 0.0f;
    const float swingY = withSwing && arrow.getSpeed().y != 0.0f ? amplitude + 1.0f : 0.0f;
    return {along(a.x, b.x, screen.x, screen.x + screen.width, swingX),
            along(a.y, b.y, screen.y, screen.y + screen.height, swingY), 0.0f};
}

// A rectangle of the arrow's space on the screen.
ofRectangle worldRectOf(const TutorialArrow& arrow, const ofRectangle& local)
{
    const AffineTransform2D world = arrow.getWorldMatrix();
    const ofPoint a = world.apply(ofPoint(local.x, local.y, 0.0f));
    const ofPoint b = world.apply(ofPoint(local.x + local.width, local.y + local.height, 0.0f));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

ofRectangle pictureOf(TutorialArrow& arrow)
{
    // Without a child called "arrow" a default rectangle is returned, so callers need no null
    // test.
    const Widget* picture = arrow.findChild("arrow", false);
    return picture != nullptr ? picture->getRect() : ofRectangle();
}

} // namespace

TutorialPopup::TutorialPopup() : m_files(table().files)
{
}

TutorialPopup::~TutorialPopup() = default;

int TutorialPopup::directionFromName(const std::string& name)
{
    // A target without "tutorial_direction" arrives here as an empty name and ends up with left,
    // like any other name the table lacks.
    const DirectionTable& t = table();
    auto it = t.byName.find(name);
    return it != t.byName.end() ? it->second.code : kLeft;
}

const std::string& TutorialPopup::defaultFile(int direction)
{
    return infoOf(direction).file;
}

void TutorialPopup::showWithTargetDirection(const std::string& arrowId, const std::string& text, Widget* target,
                                            const ofPoint& offset)
{
    // Unlike showAtWidget, a null target leaves an arrow already shown under this id as it is.
    if (target == nullptr)
        return;
    // A trace of the tutorial's steps, not a fault.
    ofLog(OF_VERBOSE, "Tutorial popup: the arrow %s points at %s", arrowId.c_str(), target->getName().c_str());
    showAtWidget(arrowId, text, directionFromName(target->getString("tutorial_direction", "")), target, offset);
}

void TutorialPopup::showAtWidget(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                                 const ofPoint& offset)
{
    if (target == nullptr) {
        // Looked up with findArrow, so that no arrow is created just to be hidden.
        if (TutorialArrow* arrow = findArrow(arrowId))
            arrow->setVisible(false);
        return;
    }
    showAtRect(arrowId, text, direction, screenRectOf(*target), offset, target);
}

void TutorialPopup::showAtRect(const std::string& arrowId, const std::string& text, int direction,
                               const ofRectangle& rect, const ofPoint& offset, Widget* propertySource)
{
    TutorialArrow* arrow = getArrow(arrowId);
    // An all-zero rectangle stands for "nowhere to point" and hides the arrow, as the
    // "tut_no_show" property does.
    if ((propertySource != nullptr && propertySource->hasProperty("tut_no_show")) ||
        (rect.x == 0.0f && rect.y == 0.0f && rect.width == 0.0f && rect.height == 0.0f)) {
        arrow->setVisible(false);
        return;
    }
    const ofPoint shift = shiftOf(direction, rect.width, rect.height);
    arrow->setXmlFile(layoutFileFor(propertySource, direction));
    const ofPoint propertyOffset = propertyOffsetOf(propertySource);
    arrow->loadPendingXml();
    arrow->setText(true, text);
    arrow->setOffset(propertyOffset + offset);

    Widget* screen = widgetServices().getCurrentLayout();
    if (screen == nullptr) {
        arrow->setVisible(false);
        return;
    }
    Widget* parent = screen;
    if (Widget* area = screen->findChild("animated_area", true)) {
        // Without a layout manager the screen counts as portrait, and the area is raised as well.
        LayoutManager* layouts = screenServices().layoutManager();
        if (layouts == nullptr || !layouts->isLandscape())
            area->setZOrder(999);
        parent = area;
    }
    // The entry cannot be null here: getArrow above has found or created it.
    attach(*entryOf(arrowId), parent);
    arrow->onShow();

    const ofPoint& arrowOffset = arrow->getOffset();
    // Centre of the rectangle plus shift plus offset. With x = 100, width = 220 and direction left
    // this is 100 + 110 + 100 = 310, just inside the right edge at 320.
    arrow->setPosition(ofPoint(shift.x + rect.x + rect.width * 0.5f + arrowOffset.x,
                               shift.y + rect.y + rect.height * 0.5f + arrowOffset.y, arrowOffset.z));
    arrow->setVisible(true);
    const bool ownFile = propertySource != nullptr && !propertySource->getString("tutorial_file", "").empty();
    keepOnScreen(*arrow, direction, !ownFile, [&](int turned) {
        arrow->setXmlFile(layoutFileFor(propertySource, turned));
        arrow->loadPendingXml();
        arrow->setText(true, text);
        arrow->onShow();
        const ofPoint turnedShift = shiftOf(turned, rect.width, rect.height);
        arrow->setPosition(ofPoint(turnedShift.x + rect.x + rect.width * 0.5f + arrowOffset.x,
                                   turnedShift.y + rect.y + rect.height * 0.5f + arrowOffset.y, arrowOffset.z));
    });
}

// Here the arrow becomes a child of the target and its position counts from the target's origin,
// so it moves along with the target. showAtRect instead fixes a place on the screen from the
// rectangle it is given.
void TutorialPopup::show(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                         const ofPoint& offset)
{
    TutorialArrow* arrow = getArrow(arrowId);
    if (target == nullptr || target->hasProperty("tut_no_show")) {
        arrow->setVisible(false);
        return;
    }
    // One arrow at a time points at a target: the one there keeps it, a newcomer stays hidden
    // while it shows.
    for (const Widget* child : target->getChildren()) {
        const auto* other = dynamic_cast<const TutorialArrow*>(child);
        if (other != nullptr && other != arrow && other->isVisible() && !other->isMarkedForRemoval()) {
            arrow->setVisible(false);
            return;
        }
    }
    // The target's own property overrides the direction passed in.
    if (target->hasProperty("tutorial_direction"))
        direction = directionFromName(target->getString("tutorial_direction", ""));
    arrow->setXmlFile(layoutFileFor(target, direction));
    arrow->loadPendingXml();

    const ofRectangle size = screenRectOf(*target);
    const ofPoint shift = shiftOf(direction, size.width, size.height);
    const ofPoint propertyOffset = propertyOffsetOf(target);
    arrow->setText(true, text);
    attach(*entryOf(arrowId), target);
    arrow->onShow();

    const ofPoint& arrowOffset = arrow->getOffset();
    // Shared by the first placement and by a turn, so that both differ only in the shift.
    const auto placeFor = [&](const ofPoint& by) {
        arrow->setPosition(ofPoint(size.width * 0.5f + by.x + propertyOffset.x + offset.x + arrowOffset.x,
                                   size.height * 0.5f + by.y + propertyOffset.y + offset.y + arrowOffset.y,
                                   propertyOffset.z + offset.z + arrowOffset.z));
    };
    placeFor(shift);
    arrow->setVisible(true);
    keepOnScreen(*arrow, direction, target->getString("tutorial_file", "").empty(), [&](int turned) {
        arrow->setXmlFile(layoutFileFor(target, turned));
        arrow->loadPendingXml();
        arrow->setText(true, text);
        arrow->onShow();
        placeFor(shiftOf(turned, size.width, size.height));
    });
}

// Needs an arrow that is already attached, loaded and positioned, because the measurements go
// through its world matrix. The callback must rebuild and reposition the arrow for the direction
// it gets; it is called only during this method, so it may capture the caller's locals by
// reference.
void TutorialPopup::keepOnScreen(TutorialArrow& arrow, int direction, bool mayTurn,
                                 const std::function<void(int)>& placeFor)
{
    WidgetServices& services = widgetServices();
    const ofRectangle screen(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight());
    if (screen.width <= 0.0f || screen.height <= 0.0f || arrow.getParent() == nullptr)
        return;
    // An arrow that points from outside the screen turns round on that axis, and so does one
    // whose bubble leaves the screen above or below: what the arrow itself needs counts first,
    // as a bubble can still move.
    for (const bool vertical : {true, false}) {
        if (!mayTurn)
            break;
        // The picture as it stands: a swing that grazes the edge is no reason to turn round.
        const auto outOf = [&](const ofRectangle& r, bool withSwing) {
            const ofPoint out = overflowOf(arrow, r, screen, withSwing);
            return std::fabs(vertical ? out.y : out.x);
        };
        const float picture = outOf(pictureOf(arrow), false);
        // Sideways the bubble does not count, as sliding it later is enough.
        const float bubble = vertical ? outOf(arrow.bubbleRect(), true) : 0.0f;
        const int turned = turnedDirection(direction, vertical);
        if ((picture == 0.0f && bubble == 0.0f) || turned == direction)
            continue;
        // The turn is really carried out and measured, then kept only if it helps. A picture 30
        // units out that comes to 0 stays turned; if both are 30 out, the smaller bubble overflow
        // decides, and a full tie goes back to the old direction. A direction turned vertically is
        // the starting point for the horizontal pass.
        placeFor(turned);
        const float turnedPicture = outOf(pictureOf(arrow), false);
        const float turnedBubble = vertical ? outOf(arrow.bubbleRect(), true) : 0.0f;
        if (turnedPicture < picture || (turnedPicture == picture && turnedBubble < bubble))
            direction = turned;
        else
            placeFor(direction);
    }
    // A bubble still above or below the screen goes to the other side of the tip when it fits
    // there, and is then slid along the screen's edges.
    if (overflowOf(arrow, arrow.bubbleRect(), screen).y != 0.0f) {
        // A second call serves as the undo, so mirrorBubble has to remain its own inverse.
        arrow.mirrorBubble();
        if (overflowOf(arrow, arrow.bubbleRect(), screen).y != 0.0f)
            arrow.mirrorBubble();
    }
    const ofPoint out = overflowOf(arrow, arrow.bubbleRect(), screen);
    if (out.x != 0.0f || out.y != 0.0f) {
        // The overflow is a distance in screen units, while moveBubble works in the arrow's space.
        // Subtracting the transformed origin removes the translation and leaves scale and
        // rotation: at scale 2 with the arrow at (300, 200), (0, 0) becomes (-150, -100) and (40,
        // 0) becomes (-130, -100), a move of 20.
        const AffineTransform2D back = arrow.getWorldMatrix().inverted();
        const ofPoint from = back.apply(ofPoint(0.0f, 0.0f, 0.0f));
        const ofPoint to = back.apply(out);
        arrow.moveBubble(ofPoint(to.x - from.x, to.y - from.y, 0.0f));
    }
    // A bubble over the screen's status bar would hide its counters: it goes to the other side
    // of the tip when it fits there, unless the arrow points into the bar itself.
    Widget* current = services.getCurrentLayout();
    Widget* bar = current != nullptr ? current->findChild("statusbar", false) : nullptr;
    if (bar == nullptr || !bar->isVisible())
        return;
    const ofRectangle barRect = screenRectOf(*bar);
    const ofPoint tip = arrow.getWorldMatrix().apply(ofPoint(0.0f, 0.0f, 0.0f));
    const auto overBar = [&] { return barRect.intersection(worldRectOf(arrow, arrow.bubbleRect())).area() > 0.0f; };
    if (barRect.area() <= 0.0f || barRect.contains(tip) || !overBar())
        return;
    arrow.mirrorBubble();
    // The bubble goes back if the other side still covers the bar or leaves the screen above or
    // below.
    if (overBar() || overflowOf(arrow, arrow.bubbleRect(), screen).y != 0.0f)
        arrow.mirrorBubble();
}

void TutorialPopup::hideAll()
{
    for (Entry& entry : m_arrows) {
        // An arrow that was never attached belongs to the entry and is deleted at once. An
        // attached one belongs to its parent and is only marked; if its token has expired, the
        // pointer dangles and must not be used.
        if (entry.unattached) {
            entry.unattached.reset();
        } else if (!entry.alive.expired()) {
            // Hidden now: the parent may not update again before it draws.
            entry.arrow->setVisible(false);
            entry.arrow->markForRemoval();
        }
    }
    m_arrows.clear();
}

// Never returns null. The pointer stays good when m_arrows grows, since the vector moves entries
// and not the arrows themselves.
TutorialArrow* TutorialPopup::getArrow(const std::string& arrowId)
{
    if (TutorialArrow* arrow = findArrow(arrowId))
        return arrow;
    // A parent deleted the arrow: its entry goes and a new arrow takes the id.
    std::erase_if(m_arrows, [&](const Entry& entry) { return entry.id == arrowId; });
    Entry entry;
    entry.id = arrowId;
    entry.unattached = std::make_unique<TutorialArrow>(arrowId);
    entry.unattached->setVisible(false);
    // Taken before ownership can move to a parent, so the entry still reaches the arrow after
    // attach.
    entry.arrow = entry.unattached.get();
    entry.alive = entry.arrow->lifeToken();
    m_arrows.push_back(std::move(entry));
    return m_arrows.back().arrow;
}

TutorialArrow* TutorialPopup::findArrow(const std::string& arrowId)
{
    Entry* entry = entryOf(arrowId);
    // An entry whose arrow was deleted counts as not found, though it stays in the list until
    // getArrow or hideAll removes it.
    return entry != nullptr && !entry->alive.expired() ? entry->arrow : nullptr;
}

// The result points into m_arrows and is valid only until entries are added or removed.
TutorialPopup::Entry* TutorialPopup::entryOf(const std::string& arrowId)
{
    auto it = std::find_if(m_arrows.begin(), m_arrows.end(), [&](const Entry& entry) { return entry.id == arrowId; });
    return it != m_arrows.end() ? &*it : nullptr;
}

void TutorialPopup::attach(Entry& entry, Widget* parent)
{
    if (entry.unattached) {
        // The move leaves unattached empty, which is how hideAll recognises an arrow owned by a
        // parent.
        parent->addOwnedChild(std::move(entry.unattached), kArrowZ, true);
    } else if (entry.arrow->getParent() == nullptr) {
        // An arrow that is alive but was taken off its parent is added again through its raw
        // pointer.
        parent->addChild(entry.arrow, kArrowZ, true);
    }
}
