/*
 * Lays the results out for the landscape screen, a group tile and an element picture in each slot
 * of a centred row. The tiles and pictures are made anew in placeResults, kept in m_created and
 * deleted in onHide or, at the latest, in the destructor. Their movement lives in the base page's
 * effect group, which this class advances in update and draws in drawContent.
 */
#include "play/reaction/LayoutReactionResultLandscape.h"

#include "animation/EffectorImage.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/MessageActions.h"
#include "animation/particles/ParticleWidget.h"
#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "game/GameFlow.h"
#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <algorithm>

// Deletes here, while the containers that hold the widgets as children still exist and can let go
// of them. After onHide the list is already empty and nothing happens.
LayoutReactionResultLandscape::~LayoutReactionResultLandscape()
{
    deleteCreated();
}

// Each widget leaves its parent before it is deleted, so the parent keeps no pointer to it. The
// particle widgets belong to their pictures and go with them.
void LayoutReactionResultLandscape::deleteCreated()
{
    for (Widget* widget : m_created) {
        // Hidden first, so pictures give back what they took from the image manager.
        widget->removeFromParent();
        widget->onHide();
        delete widget;
    }
    m_created.clear();
}

void LayoutReactionResultLandscape::onDeactivate()
{
    LayoutReactionResult::onDeactivate();
    screenServices().playSound("element_click");
}

void LayoutReactionResultLandscape::onHide()
{
    deleteCreated();
    LayoutReactionResult::onHide();
    // Raised last, when the created widgets are gone and the base page has handled the hide.
    dispatchNamedEvent("event_return_to_game_from_reaction", this);
}

void LayoutReactionResultLandscape::update(const ZTime& dt)
{
    // The game flow is advanced from here too, so it goes on while the result page is showing.
    if (GameFlow* flow = widgetServices().getGameFlow())
        flow->update(dt);
    LayoutReactionResult::update(dt);
    // The base class only holds the effect group; without this call the slides, the rainbow and
    // the light would stand still.
    pageEffects().update(dt);
}

void LayoutReactionResultLandscape::drawContent()
{
    LayoutReactionResult::drawContent();
    pageEffects().draw();
}

void LayoutReactionResultLandscape::setupButtons(const Json& record)
{
    // Set before the base call, which hides this button again when the game has no stored
    // reactions. In the other order the button would come back.
    if (Widget* facebook = findChild("facebook_button", true))
        facebook->setVisible(!record.get("sources").isNull());
    LayoutReactionResult::setupButtons(record);
}

void LayoutReactionResultLandscape::placeResults(Game* game, Widget* groups, Widget* elements)
{
    // Drops the effects of the previous showing, so they do not run along with the new ones.
    pageEffects().clear();
    showStatusBarPane(game);
    // The background effects start before the game is checked, so a page without a game still has
    // them.
    if (Widget* rainbow = findChild("rainbow", true))
        pageEffects().add(new EffectorWidgetAlpha(rainbow, 0.0f, 1.5f, 0.0f, 0.9f), true);
    if (auto* light = dynamic_cast<ZImage*>(findChild("light", true))) {
        pageEffects().add(new EffectorWidgetAlpha(light, 0.0f, 1.0f, 0.0f, 1.0f), true);
        pageEffects().add(new EffectorImageRotateSpeed(light, 5.0f), true);
    }
    if (game == nullptr)
        return;

    const Application* application = Application::instance();
    const GroupImagesManager* tiles = application != nullptr ? application->getGroupImagesManager() : nullptr;
    const ElementImagesManager2* atlas = application != nullptr ? application->getElementImagesManager() : nullptr;
    const float groupsHeight = groups->getRect().height;
    const float elementsHeight = elements->getRect().height;
    // Tiles fill the height of "groups" and keep the atlas proportions: a height of 100 with a
    // largest tile of 60 by 80 gives a width of 75. Without usable sizes the cell is square.
    const float tileWidth = tiles != nullptr && tiles->getMaxHeight() > 0.0f
                                ? groupsHeight * tiles->getMaxWidth() / tiles->getMaxHeight()
                                : groupsHeight;
    const float pictureWidth = atlas != nullptr && atlas->getElementHeight() > 0.0f
                                   ? elementsHeight * atlas->getElementWidth() / atlas->getElementHeight()
                                   : elementsHeight;
    // One slot width serves both rows, so a tile and its picture share a column. Tiles of 75 and
    // pictures of 120 give slots of 120.
    const float slot = std::max(tileWidth, pictureWidth);
    const float count = static_cast<float>(getResults().size());
    // Three slots of 120 in a width of 600 start at 120, and a 75 wide tile then sits at 120 +
    // 22.5 = 142.5. A row wider than its container starts below zero and sticks out equally on
    // both sides.
    float tileX = (groups->getRect().width - slot * count) / 2.0f;
    float pictureX = (elements->getRect().width - slot * count) / 2.0f;
    const std::string particles = getString("particleSystemName", "");
    int newCount = 0;

    for (const auto& [element, isNew] : getResults()) {
        auto* tile = new GroupImage(element->getGroup(), "");
        tile->onShow();
        tile->setRect(ofRectangle(tileX + (slot - tileWidth) / 2.0f, 0.0f, tileWidth, groupsHeight));
        groups->addChild(tile, 0);

        ElementImage* picture = createElementImage(element);
        picture->setRect(ofRectangle(pictureX + (slot - pictureWidth) / 2.0f, 0.0f, pictureWidth, elementsHeight));
        elements->addChild(picture, 0);
        picture->onShow();
        if (isNew) {
            // The particles are named by a running number, "0" for the first new result, and are
            // owned by the picture.
            auto effect = std::make_unique<ParticleWidget>(std::to_string(newCount++));
            effect->setFile(particles);
            Widget* added = picture->addOwnedChild(std::move(effect), 0);
            if (added != nullptr) {
                added->onShow();
                added->setPosition(picture->getPivot());
            }
        }
        m_created.push_back(tile);
        m_created.push_back(picture);

        auto* slide = new EffectorWidgetMoveTop();
        slide->setDelay(ZTime::fromSeconds(0.3));
        slide->setDuration(ZTime::fromSeconds(0.3));
        slide->setEasing(&Easing::sinDiminish);
        slide->setTarget(tile);
        // Puts the tile at the start of its slide at once; otherwise it would stand in its final
        // place during the delay.
        slide->apply(0.0f);
        pageEffects().add(slide, true);
        auto* sound = new ActionPlaySound();
        sound->setSound("synthesis_complete");
        // The same delay as the slide, so the sound starts as the tile begins to move.
        sound->setDelay(ZTime::fromSeconds(0.3));
        pageEffects().add(sound, true);

        tileX += slot;
        pictureX += slot;
    }
}
