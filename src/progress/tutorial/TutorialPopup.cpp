#include "progress/tutorial/TutorialPopup.h"

#include "core/geom/Geometry.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "progress/tutorial/TutorialArrow.h"
#include "render/widgets/WidgetServices.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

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

struct DirectionTable {
    std::map<std::string, DirectionInfo> byName;
    std::map<int, DirectionInfo> byCode;
    std::array<std::string, 12> files;
};

const DirectionTable& table()
{
    static const DirectionTable built = [] {
        DirectionTable t;
        std::size_t index = 0;
        for (const SimpleDirection& simple : kSimple) {
            t.byName[simple.name] = {simple.code, simple.family, fileOf(simple.name)};
            t.files[index++] = fileOf(simple.name);
        }
        for (const auto& [first, second] : kCombined) {
            const DirectionInfo& a = t.byName.at(first);
            const DirectionInfo& b = t.byName.at(second);
            const std::string name = std::string(first) + "_" + second;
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

} // namespace

TutorialPopup::TutorialPopup() : m_files(table().files)
{
}

TutorialPopup::~TutorialPopup() = default;

int TutorialPopup::directionFromName(const std::string& name)
{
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
        LayoutManager* layouts = screenServices().layoutManager();
        if (layouts == nullptr || !layouts->isLandscape())
            area->setZOrder(999);
        parent = area;
    }
    attach(*entryOf(arrowId), parent);
    arrow->onShow();

    const ofPoint& arrowOffset = arrow->getOffset();
    arrow->setPosition(ofPoint(shift.x + rect.x + rect.width * 0.5f + arrowOffset.x,
                               shift.y + rect.y + rect.height * 0.5f + arrowOffset.y, arrowOffset.z));
    arrow->setVisible(true);
}

void TutorialPopup::show(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                         const ofPoint& offset)
{
    TutorialArrow* arrow = getArrow(arrowId);
    if (target == nullptr || target->hasProperty("tut_no_show")) {
        arrow->setVisible(false);
        return;
    }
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
    arrow->setPosition(ofPoint(size.width * 0.5f + shift.x + propertyOffset.x + offset.x + arrowOffset.x,
                               size.height * 0.5f + shift.y + propertyOffset.y + offset.y + arrowOffset.y,
                               propertyOffset.z + offset.z + arrowOffset.z));
    arrow->setVisible(true);
}

void TutorialPopup::hideAll()
{
    for (Entry& entry : m_arrows) {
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
    entry.arrow = entry.unattached.get();
    entry.alive = entry.arrow->lifeToken();
    m_arrows.push_back(std::move(entry));
    return m_arrows.back().arrow;
}

TutorialArrow* TutorialPopup::findArrow(const std::string& arrowId)
{
    Entry* entry = entryOf(arrowId);
    return entry != nullptr && !entry->alive.expired() ? entry->arrow : nullptr;
}

TutorialPopup::Entry* TutorialPopup::entryOf(const std::string& arrowId)
{
    auto it = std::find_if(m_arrows.begin(), m_arrows.end(), [&](const Entry& entry) { return entry.id == arrowId; });
    return it != m_arrows.end() ? &*it : nullptr;
}

void TutorialPopup::attach(Entry& entry, Widget* parent)
{
    if (entry.unattached) {
        parent->addOwnedChild(std::move(entry.unattached), kArrowZ, true);
    } else if (entry.arrow->getParent() == nullptr) {
        parent->addChild(entry.arrow, kArrowZ, true);
    }
}
