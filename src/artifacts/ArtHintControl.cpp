/*
 * Holds what hints share: the good that pays, an effect group advanced by update, and the active
 * flag that a hide event clears. Listening lasts from onShow to onHide, while activate and
 * deactivate come from derived classes. The free functions at the end match an artifact's element
 * names against those opened in the main games.
 */
#include "artifacts/ArtHintControl.h"

#include "artifacts/Artifact.h"
#include "artifacts/ArtifactsLayout.h"
#include "artifacts/IArtifactsLayout.h"
#include "core/events/Event.h"
#include "game/GameFlow.h"
#include "goods/CommodityManager.h"
#include "render/widgets/WidgetServices.h"

ArtHintControl::ArtHintControl(IArtifactsLayout* screen, const std::string& goodName)
    : Widget(goodName), m_screen(screen), m_commodity(findGood(goodName))
{
}

ArtHintControl::~ArtHintControl()
{
    // Covers a control destroyed while still shown, when onHide has not run.
    unlistenAll();
}

void ArtHintControl::onShow()
{
    Widget::onShow();
    listen(ArtifactsLayout::kHintHideEvent);
}

void ArtHintControl::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void ArtHintControl::update(const ZTime& dt)
{
    Widget::update(dt);
    m_effects.update(dt);
}

bool ArtHintControl::processEvent(Event* event)
{
    if (event->name != ArtifactsLayout::kHintHideEvent)
        return false;
    // A text that reads back null ends nothing; an event with no text skips the name check.
    if (event->hasParam(EventParamKind::Text)) {
        const std::string* name = event->paramAs<std::string>();
        if (name == nullptr || *name != getName())
            return false;
    }
    if (m_hintActive) {
        // Cleared first, so isHintActive() already reads false inside deactivate() and a repeated
        // event does not call it again.
        m_hintActive = false;
        deactivate();
    }
    return false;
}

void ArtHintControl::spendOne()
{
    if (m_commodity != nullptr)
        m_commodity->subtract(1);
}

const Game::ElementMap& openedMainGameElements()
{
    // Static because a reference is returned, which must outlive the call.
    static const Game::ElementMap kNone;
    const GameFlow* flow = widgetServices().getGameFlow();
    return flow != nullptr ? flow->getOpenedElementNames() : kNone;
}

std::vector<Game::ElementInfo*> requiredElementRecords(const Artifact* artifact)
{
    std::vector<Game::ElementInfo*> records;
    if (artifact == nullptr)
        return records;
    const Game::ElementMap& opened = openedMainGameElements();
    for (const std::string& name : artifact->getElements())
        if (const auto found = opened.find(name); found != opened.end())
            records.push_back(found->second);
    return records;
}
