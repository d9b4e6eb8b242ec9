/*
 * Reads a gesture from XML and plays it on the parent widget, not on itself. Loading sets offset,
 * duration and repeat count; the first show turns them into a repeated chain of two moves, and
 * update drives that chain. Values loaded after that first show no longer reach the gesture.
 */
#include "progress/tutorial/TutorialHand.h"

#include "animation/ActionComposite.h"
#include "animation/EffectorWidgetMove.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "progress/teaser/TeaserXml.h"

#include <tinyxml.h>

#include <climits>
#include <utility>

TutorialHand::TutorialHand() = default;

TutorialHand::~TutorialHand() = default;

void TutorialHand::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    m_offset.x = readScriptNumber(element, "offset_x", 0.0f, basePath);
    m_offset.y = readScriptNumber(element, "offset_y", 0.0f, basePath);
    m_duration = readScriptNumber(element, "duration", 1.0f, basePath);
    // Only a negative duration is refused; 0 passes and makes the slide immediate.
    if (m_duration < 0.0f) {
        ofLog(OF_ERROR, "%s: TutorialHand \"%s\" has \"duration\"=\"%g\", below 0; 1 is kept", basePath.c_str(),
              getName().c_str(), static_cast<double>(m_duration));
        m_duration = 1.0f;
    }
    if (const char* text = element != nullptr ? element->Attribute("repeat") : nullptr) {
        bool ok = false;
        const long value = parseLong(text, ok);
        if (ok && value >= INT_MIN && value <= INT_MAX)
            m_repeat = static_cast<int>(value);
        else
            ofLog(OF_ERROR, "%s: TutorialHand \"%s\" has \"repeat\"=\"%s\", not a whole number; -1 is kept",
                  basePath.c_str(), getName().c_str(), escapeForLog(text).c_str());
    }
}

void TutorialHand::onShow()
{
    Widget::onShow();
    Widget* parent = getParent();
    // Later shows stop here, so the start point stays the one the parent had at the first show.
    // Without a parent nothing is built, and a later show tries again.
    if (m_action || parent == nullptr)
        return;
    const ofPoint start = parent->getPosition();
    ActionGroup::Children moves;
    // The zero-length move to the start is the snap back that opens each round; without it the
    // offsets would add up.
    moves.emplace_back(EffectorWidgetMove::createMoveTo(parent, start, nullptr, 0.0f, 0.0f));
    moves.emplace_back(EffectorWidgetMove::createMoveBy(parent, m_offset, nullptr, 0.0f, m_duration));
    auto chain = std::make_unique<ActionChain>();
    chain->setChildren(std::move(moves));
    m_action = std::make_unique<ActionRepeat>();
    m_action->init(chain.release(), m_repeat);
}

void TutorialHand::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_action)
        m_action->update(dt);
}
