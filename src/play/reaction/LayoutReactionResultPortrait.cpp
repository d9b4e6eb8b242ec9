/*
 * Lays the results out for the portrait screen and prepares the way back to the game. Each result
 * becomes an Entry of picture, group tile and ray, built in placeResults and deleted in onHide, in
 * the destructor or before the next placing. Tiles fly in from both sides through the page's
 * effects, while update turns and grows the rays itself. On leaving, goBack queues the tiles'
 * rectangles and onHide queues the first group's name, both read from the entries while these
 * still exist.
 */
#include "play/reaction/LayoutReactionResultPortrait.h"

#include "animation/EffectorWidgetMove.h"
#include "animation/particles/ParticleWidget.h"
#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/time/Random.h"
#include "game/GameFlow.h"
#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "play/reaction/ReactionRecord.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <random>

namespace {

constexpr const char* kGroupsInitial = "GROUPS_INITIAL";
constexpr const char* kEndReaction = "END_REACTION";
constexpr const char* kDefaultRay = "interface/new_element.png";
constexpr int kPageZ = 100;
// Added once per update call whatever the time step, so a full turn takes 500 updates.
constexpr float kRayTurnPerUpdate = 0.002f;
constexpr float kRayMaxScale = 1.5f;

// Takes the widget from its parent before deleting it, so the parent keeps no pointer to it. Null
// is accepted.
void discard(Widget* widget)
{
    if (widget == nullptr)
        return;
    // Hidden first, so pictures give back what they took from the image manager.
    widget->removeFromParent();
    widget->onHide();
    delete widget;
}

} // namespace

LayoutReactionResultPortrait::~LayoutReactionResultPortrait()
{
    deleteEntries();
}

void LayoutReactionResultPortrait::deleteEntries()
{
    for (const Entry& entry : m_entries) {
        discard(entry.picture);
        discard(entry.tile);
        discard(entry.ray);
    }
    m_entries.clear();
}

void LayoutReactionResultPortrait::placeResults(Game* game, Widget* groups, Widget* elements)
{
    showStatusBarPane(game);
    const std::string rayName = getString("rayName", kDefaultRay);
    // Done before the check for a game, so a page without one has no entries left from an earlier
    // showing.
    deleteEntries();
    // The rays grow with this clock, so it starts again with the showing. The flag below lets
    // goBack queue its message once more.
    m_elapsed = ZTime::zero;
    m_groupsInitialStored = false;
    if (game == nullptr)
        return;

    const Application* application = Application::instance();
    const GroupImagesManager* tiles = application != nullptr ? application->getGroupImagesManager() : nullptr;
    const ElementImagesManager2* atlas = application != nullptr ? application->getElementImagesManager() : nullptr;
    float cellWidth = 0.8f * (tiles != nullptr ? tiles->getMaxWidth() : 0.0f);
    float cellHeight = 0.8f * (tiles != nullptr ? tiles->getMaxHeight() : 0.0f);
    // Side by side the element pictures, wider than a tile's cell, would overlap: the row steps
    // by whichever is wider, so tiles and pictures keep their columns and stand apart.
    float pictureScale = 1.0f;
    // With a largest tile of 100 by 120 the cell is 80 by 96, and pictures 90 wide make the step
    // 90.
    float step = std::max(cellWidth, atlas != nullptr ? atlas->getElementWidth() : 0.0f);
    const std::size_t n = getResults().size();
    float total = static_cast<float>(n) * step;
    const ofRectangle& groupsRect = groups->getRect();
    const ofRectangle& elementsRect = elements->getRect();
    // Too wide a row shrinks as a whole. Four steps of 90 need 360; in a width of 300 the scale is
    // 0.833, which gives steps of 75 and cells of about 67 by 80. The test of total keeps zero out
    // of the division.
    if (groupsRect.width < total && total > 0.0f) {
        const float scale = groupsRect.width / total;
        cellWidth *= scale;
        cellHeight *= scale;
        step *= scale;
        pictureScale = scale;
        total = groupsRect.width;
    }

    // A layout without "field" takes the widgets directly.
    Widget* container = findChild("field", true);
    if (container == nullptr)
        container = this;
    const float half = cellWidth / 2.0f;
    // The first centre is half a step in, plus half of the free width. Two steps of 90 in 300
    // leave 120 free, so the centres are 45 + 60 = 105 and 195.
    float tileCentre = step / 2.0f + (groupsRect.width - total) / 2.0f;
    float pictureCentre = step / 2.0f + (elementsRect.width - total) / 2.0f;
    const float c = groupsRect.x + groupsRect.width / 2.0f;
    std::mt19937 turns(Random::next());

    for (std::size_t k = 0; k < n; ++k) {
        const auto& [element, isNew] = getResults()[k];
        // Made for old results as well, so an entry's ray is never null and update and goBack need
        // no check. Without an image it has no texture and update passes it over.
        auto* ray = new ZImage();
        container->addChild(ray, kPageZ);

        ElementImage* picture = createElementImage(element);
        const float width = pictureScale * (atlas != nullptr ? atlas->getElementWidth() : picture->getRect().width);
        const float height = pictureScale * (atlas != nullptr ? atlas->getElementHeight() : picture->getRect().height);
        const ofPoint centre(pictureCentre, elementsRect.y + elementsRect.height / 2.0f);
        picture->setRect(ofRectangle(centre.x - width / 2.0f, centre.y - height / 2.0f, width, height));
        container->addChild(picture, kPageZ);
        picture->onShow();

        const ofRectangle target(tileCentre - half, groupsRect.y + groupsRect.height / 2.0f - cellHeight / 2.0f,
                                 cellWidth, cellHeight);
        ofRectangle start = target;
        // The first half of the tiles, rounded up, comes from the left and the rest from the
        // right: of three tiles, two start on the left. With "groups" at 0, a width of 300 and
        // cells of 80, c is 150, so a target of 65 starts at -165 and one of 155 starts at 305,
        // both outside the row.
        start.x += k < (n + 1) / 2 ? -(cellWidth + c) : c;
        auto* tile = new GroupImage(element->getGroup(), "");
        tile->onShow();
        tile->setRect(start);
        container->addChild(tile, kPageZ);

        // An empty "rayName" turns the rays off.
        if (isNew && !rayName.empty()) {
            ray->setImagePath(rayName);
            ray->onShow();
            ray->setRect(ofRectangle(centre.x - width / 2.0f, centre.y - height / 2.0f, width, height));
            // The pivot is the middle of the ray, so turning and growing keep it centred behind
            // the element's place.
            ray->setPivot(ofPoint(width / 2.0f, height / 2.0f));
            ray->setScale(1.0f);
            ray->setAlpha(1.0f);
            ray->setRotation(Angle::fromTurns(std::uniform_real_distribution<float>(0.0f, 1.0f)(turns)));
        }
        // Entries follow the order of the results; onHide relies on the front one being the first
        // result.
        m_entries.push_back({picture, tile, ray});

        auto* fly = new EffectorWidgetRectangle();
        fly->setFrom(start);
        fly->setTo(target);
        fly->setDelay(ZTime::zero);
        fly->setDuration(ZTime::fromSeconds(0.2));
        fly->setTarget(tile);
        pageEffects().add(fly, true);

        tileCentre += step;
        pictureCentre += step;
    }
    // Needs the finished entries, because it finds the pictures by element name.
    markNewResults();
}

// Goes by the name map, where a repeated element has one flag. Every picture of a new element gets
// particles, numbered in the order of the names.
void LayoutReactionResultPortrait::markNewResults()
{
    const std::string particles = getString("particleSystemName", "");
    int count = 0;
    for (const auto& [name, isNew] : getResultsByName()) {
        if (!isNew)
            continue;
        for (const Entry& entry : m_entries) {
            if (entry.picture->getElementName() != name)
                continue;
            auto effect = std::make_unique<ParticleWidget>(std::to_string(count++));
            effect->setFile(particles);
            Widget* added = entry.picture->addOwnedChild(std::move(effect), 0);
            if (added != nullptr) {
                added->onShow();
                added->setPosition(entry.picture->getPivot());
            }
        }
    }
}

void LayoutReactionResultPortrait::update(const ZTime& dt)
{
    if (GameFlow* flow = widgetServices().getGameFlow())
        flow->update(dt);
    LayoutReactionResult::update(dt);
    pageEffects().update(dt);
    for (const Entry& entry : m_entries) {
        ZImage* ray = entry.ray;
        // Passes over rays without an image and those goBack has hidden.
        if (ray->getTexture() == nullptr || !ray->isVisible())
            continue;
        float turn = ray->getRotation().turns() + kRayTurnPerUpdate;
        // Keeps the angle within one turn instead of letting it grow without end.
        if (turn > 1.0f)
            turn -= 1.0f;
        ray->setRotation(Angle::fromTurns(turn));
        // Grows by half the ray's size per second: 1.2 after 0.4 seconds and 1.5 after one second,
        // where it stays.
        const float scale = ray->getScale().x < kRayMaxScale
                                ? std::min(kRayMaxScale, 1.0f + 0.5f * static_cast<float>(m_elapsed.toSeconds()))
                                : kRayMaxScale;
        ray->setScale(scale);
    }
    // Advanced after the rays are set, so the first update still shows them at scale 1.
    m_elapsed = m_elapsed + dt;
}

// The effects are drawn after the whole page, children included, and only while it is visible.
void LayoutReactionResultPortrait::draw()
{
    LayoutReactionResult::draw();
    if (isVisible())
        pageEffects().draw();
}

// Gives one line per entry, the group name, a comma and the tile's rectangle as it stands at the
// time of the call. No entries give an empty text.
std::string LayoutReactionResultPortrait::groupsInitialText() const
{
    std::string text;
    for (const Entry& entry : m_entries) {
        if (!text.empty())
            text += "\n";
        text += entry.tile->getGroupName() + "," + ReactionRecord::formatRect(entry.tile->getRect());
    }
    return text;
}

bool LayoutReactionResultPortrait::goBack(const std::vector<std::string>& params)
{
    for (const Entry& entry : m_entries)
        entry.ray->setVisible(false);
    pageEffects().clear();
    // Queued before the base class sends "game_layout", so the message is already waiting when
    // that command runs. The flag keeps a second call in the same showing from queuing it twice.
    if (!m_groupsInitialStored) {
        screenServices().messageQueue().addMessage(kGroupsInitial, groupsInitialText());
        m_groupsInitialStored = true;
    }
    return LayoutReactionResult::goBack(params);
}

void LayoutReactionResultPortrait::onHide()
{
    // Copied before the entries are deleted, since the name comes from a tile. Without entries it
    // stays empty and no message is queued below.
    const std::string firstGroup = m_entries.empty() ? std::string() : m_entries.front().tile->getGroupName();
    // The page built these for one showing: they go with it.
    deleteEntries();
    LayoutReactionResult::onHide();
    if (!firstGroup.empty())
        screenServices().messageQueue().addMessage(kEndReaction, firstGroup);
    pageEffects().clear();
    dispatchNamedEvent("event_return_to_game_from_reaction", this);
}
