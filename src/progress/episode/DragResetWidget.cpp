/*
 * Runs the slider as a small state machine. A press on the handle leads from Idle to Dragging; the
 * release leads to Waiting when it is close enough to the target, otherwise to Returning. The
 * box's answer, received in dialogClosed, ends Waiting: a yes resets and replays the episode,
 * anything else starts Returning. update() moves a returning handle home, which brings back Idle,
 * and sets the fade in every state but Idle.
 */
#include "progress/episode/DragResetWidget.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"

#include <algorithm>
#include <cmath>

void DragResetWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // An element that includes a layout file keeps what the file set unless it says otherwise.
    m_dragName = getAttrString(element, "drag", m_dragName);
    m_targetName = getAttrString(element, "target", m_targetName);
    m_fadeName = getAttrString(element, "alpha", m_fadeName);
    m_episode = getAttrString(element, "reset", m_episode);
    m_threshold = getAttrFloat(element, "threshold", m_threshold);
    // Looked up after the base class has loaded, when the children exist. An unnamed or unknown
    // child leaves null, and without both handle and target no drag can start.
    m_handle = m_dragName.empty() ? nullptr : findChild(m_dragName, false);
    m_target = m_targetName.empty() ? nullptr : findChild(m_targetName, false);
    m_fade = m_fadeName.empty() ? nullptr : findChild(m_fadeName, false);
}

void DragResetWidget::onShow()
{
    Widget::onShow();
    // The place the layout gives the handle is its rest position, to which every return leads and
    // whose y holds during a drag.
    if (m_handle != nullptr)
        m_rest = m_handle->getPosition();
    // The loaded value is not used as the factor: anything up to 1 becomes three tenths of the
    // target's width, so a width of 200 gives 60. That result is above 1 and is kept at the next
    // show.
    if (m_target != nullptr && m_threshold <= kRelativeThresholdLimit)
        m_threshold = m_target->getRect().width * kThresholdTenths / 10.0f;
}

float DragResetWidget::centreX(const Widget& widget)
{
    return widget.getRect().x + widget.getRect().width * 0.5f;
}

bool DragResetWidget::touchDown(const ofPoint& point)
{
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    // Only Idle accepts a press, so the handle cannot be grabbed while it slides back or while the
    // box is open.
    if (m_handle != nullptr && m_target != nullptr && m_state == State::Idle &&
        m_handle->getRect().containsStrictly(local)) {
        const ofPoint position = m_handle->getPosition();
        // Remembers where the handle was gripped so it does not jump to the finger: with the
        // handle at 100 and a press at 110 the offset is -10, and a finger at 150 puts the handle
        // at 140.
        m_grabOffset = ofPoint(position.x - local.x, position.y - local.y, 0.0f);
        m_state = State::Dragging;
        return true;
    }
    return Widget::touchDown(point);
}

void DragResetWidget::touchMoved(const ofPoint& point)
{
    if (m_state == State::Dragging && m_handle != nullptr) {
        const ofPoint local = getLocalMatrix().inverted().apply(point);
        m_handle->setPosition(local.x + m_grabOffset.x, m_rest.y);
    }
    Widget::touchMoved(point);
}

void DragResetWidget::touchUp(const ofPoint& point)
{
    // Only the release of a drag asks: a second box must not follow one still waiting.
    if (m_state == State::Dragging && m_handle != nullptr && m_target != nullptr) {
        const float distance = std::fabs(centreX(*m_handle) - centreX(*m_target));
        // Strictly closer: at a threshold of 30, a distance of 29 asks and one of 30 slides back.
        if (distance < m_threshold) {
            m_state = State::Waiting;
            ProgressServices& services = ProgressServices::instance();
            GameFlow* flow = services.getGameFlow();
            // The configured episode wins; the current game is the fallback. Here the name only
            // selects the wording of the question, and dialogClosed works it out again for the
            // reset.
            const std::string episode = !m_episode.empty() || flow == nullptr ? m_episode : flow->getCurrentGameName();
            services.showMessageBox(this, 0, resetConfirmKey(flow, episode, "MESSAGEBOX_RESET_CONFIRM"),
                                    "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        } else {
            m_state = State::Returning;
        }
    }
    Widget::touchUp(point);
}

void DragResetWidget::touchCancelled(const ofPoint& point)
{
    if (m_state == State::Dragging)
        m_state = State::Returning;
    Widget::touchCancelled(point);
}

void DragResetWidget::update(const ZTime& dt)
{
    if (m_handle != nullptr && m_target != nullptr) {
        bool fade = m_state != State::Idle;
        if (m_state == State::Returning) {
            const ofPoint position = m_handle->getPosition();
            // Each step covers only a share of the remaining way, so the handle would creep
            // towards rest without this snap. From 40 away, frames of 0.05 s leave 20, 10, 5, 2.5,
            // 1.25 and 0.625, and the next frame snaps.
            if (std::fabs(m_rest.x - position.x) <= kSnapDistance) {
                m_handle->setPosition(m_rest);
                m_state = State::Idle;
                fade = false;
            } else {
                // A long frame must not carry the handle past its place.
                const double share = std::min(1.0, kReturnRate * dt.toSeconds());
                const double x = position.x + (m_rest.x - position.x) * share;
                m_handle->setPosition(static_cast<float>(x), m_rest.y);
            }
        }
        if (fade && m_fade != nullptr) {
            const float width = m_fade->getRect().width;
            const float distance = std::fabs(centreX(*m_handle) - centreX(*m_fade));
            // Opacity grows with the distance between the centres: 25 away at a width of 100 gives
            // 0.25, a full width or more gives 1. A width of 0 takes the second branch, so nothing
            // is divided by zero.
            m_fade->setAlpha(distance < width ? distance / width : 1.0f);
        }
    }
    Widget::update(dt);
}

void DragResetWidget::dialogClosed(Dialog* dialog, unsigned)
{
    const std::optional<int> result = ProgressServices::instance().getMessageBoxResult(dialog);
    if (!result)
        return;
    // Result 1 is the yes button; any other answer sends the handle home and leaves the game as it
    // is.
    if (*result != 1) {
        m_state = State::Returning;
        return;
    }
    if (m_handle != nullptr)
        m_handle->setPosition(m_rest);
    m_state = State::Idle;
    // A copy, so that the fallback below does not overwrite m_episode; an unnamed widget asks for
    // the current game afresh each time.
    std::string episode = m_episode;
    if (GameFlow* flow = ProgressServices::instance().getGameFlow()) {
        // A play screen that several games share names none: the game being played.
        if (episode.empty())
            episode = flow->getCurrentGameName();
        // The reset comes before the switch, and both before "play_episode", so the episode is
        // shown from its cleared state.
        flow->resetGame(episode);
        flow->switchToGame(episode);
    }
    // By now the reset is done; if nobody takes the command, only the showing of the episode is
    // missing, hence a warning.
    if (!CommandHandlerRegistry::instance().dispatch(CommandBinding("play_episode", {episode, "", "1"}, "")))
        ofLog(OF_WARNING, "Reset of %s: nobody handles \"play_episode\"; the episode is not shown again.",
              episode.c_str());
}
