/*
 * Plays the picture part of a reaction: source pictures fly to a centre point and give way to the
 * result pictures there. Both halves take their timing from getDuration(), so the sources vanish
 * at the moment the results appear. Names from the record and from the result list are looked up
 * in the game, and those it does not know are passed over. The pictures become children of
 * "elements", while the effectors that move, hide and show them are handed to the page.
 */
#include "play/reaction/LayoutReaction.h"

#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "core/app/Application.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "play/reaction/ReactionRecord.h"

namespace {

// The range a random flight point is drawn from: none when the container is no larger
// than a cell.
unsigned pointRange(float container, float cell)
{
    // A container 300 wide with a cell of 80 gives 220, so later draws run from 0 to 219 and the
    // cell still fits inside.
    const float range = container - cell;
    return range > 0.0f ? static_cast<unsigned>(range) : 0u;
}

} // namespace

// For two results of width 60 the row is 124 wide, so k = 0 gets (124 - 60) / 2 = 32 and k = 1
// gets 32 - 64 = -32. A single result gets 0.
float LayoutReaction::rowOffset(std::size_t k, std::size_t n, float width)
{
    const float count = static_cast<float>(n);
    const float row = count * width + (count - 1.0f) * kResultGap;
    return (row - width) / 2.0f - static_cast<float>(k) * (width + kResultGap);
}

void LayoutReaction::placeElements(const ReactionRecord& record, Game* game)
{
    Widget* container = findChild("elements", true);
    if (container == nullptr)
        return;
    const Application* application = Application::instance();
    const ElementImagesManager2* atlas = application != nullptr ? application->getElementImagesManager() : nullptr;
    // Without an atlas the cell counts as zero, which opens the whole container to the random
    // points.
    const float cellWidth = atlas != nullptr ? atlas->getElementWidth() : 0.0f;
    const float cellHeight = atlas != nullptr ? atlas->getElementHeight() : 0.0f;
    const unsigned rangeX = pointRange(container->getRect().width, cellWidth);
    const unsigned rangeY = pointRange(container->getRect().height, cellHeight);
    const Widget* centreWidget = findChild("center", true);
    const ofPoint centre =
        centreWidget != nullptr ? ofPoint(centreWidget->getRect().x, centreWidget->getRect().y) : ofPoint();
    // A random point inside the container; its corner when there is no room to draw from.
    auto randomPoint = [&] {
        // The test for zero keeps the modulo from dividing by zero.
        const unsigned x = rangeX > 0 ? nextRandom() % rangeX : 0u;
        const unsigned y = rangeY > 0 ? nextRandom() % rangeY : 0u;
        return ofPoint(static_cast<float>(x), static_cast<float>(y));
    };
    const double seconds = getDuration().toSeconds();

    for (std::size_t i = 0; i < record.elements.size(); ++i) {
        const ReactionRecord::Element& source = record.elements[i];
        const ofRectangle& rect = source.rect;
        // The recorded rectangle is in root coordinates, while the picture becomes a child of the
        // container, so its corner is converted first.
        const ofPoint from = container->convertPoint(getRoot(), ofPoint(rect.x, rect.y));
        const Game::ElementInfo* element = game != nullptr ? game->findElement(source.name) : nullptr;
        if (element == nullptr)
            continue;
        auto* picture = new ElementImage(element, std::to_string(i));
        picture->setRect(ofRectangle(from.x, from.y, rect.width, rect.height));
        container->addChild(picture, 0);
        picture->onShow();
        trackWidget(picture);

        auto* flight = new EffectorWidgetSplineMove();
        // The curve runs from the old place through two random points to the centre. The last
        // point is moved back by half the picture's size, because positions are top left corners.
        flight->getPoints() = {from, randomPoint(), randomPoint(),
                               ofPoint(centre.x - rect.width / 2.0f, centre.y - rect.height / 2.0f)};
        flight->setDuration(getDuration());
        flight->setTarget(picture);
        addNamedEffector("e" + std::to_string(i), flight);

        // The delay equals the flight's duration, so the source disappears on arrival.
        auto* hide = new EffectorWidgetSetVisible(false);
        hide->setTarget(picture);
        hide->setDelay(getDuration());
        addEffector(hide);
    }

    // Only results the game knows get a picture; they make up the row.
    std::vector<const Game::ElementInfo*> results;
    for (const auto& [name, isNew] : getResults()) {
        const Game::ElementInfo* element = game != nullptr ? game->findElement(name) : nullptr;
        if (element != nullptr)
            results.push_back(element);
        else
            ofLog(OF_ERROR, "Reaction: the result \"%s\" is not an element of the game \"%s\"; it gets no picture",
                  name.c_str(), getGameName().c_str());
    }
    // Counting and placing use the filtered list, so an unknown result leaves no gap in the row.
    for (std::size_t k = 0; k < results.size(); ++k) {
        auto* picture = new ElementImage(results[k], "3");
        const ofRectangle size = picture->getRect();
        picture->setRect(
            ofRectangle(centre.x - size.width / 2.0f, centre.y - size.height / 2.0f, size.width, size.height));
        // Hidden until the flight is over; the effector below shows it after the same delay that
        // hides the sources.
        picture->setVisible(false);
        container->addChild(picture, 0);
        picture->onShow();
        trackWidget(picture);

        auto* show = new EffectorWidgetSetVisible(true);
        show->setTarget(picture);
        show->setDelay(getDuration());
        addEffector(show);
        // A lone result stays at the centre and needs no move.
        if (results.size() > 1) {
            const float dx = rowOffset(k, results.size(), size.width);
            addEffector(EffectorWidgetMove::createMoveBy(picture, ofPoint(dx, 0.0f), &Easing::linear,
                                                         static_cast<float>(seconds), 1.0f));
        }
    }
}
