/*
 * Adds an on/off value that changes through a delegate. A release inside makes the state pending,
 * then the base click reaches notifyClicked, which asks the delegate, and its answer comes back
 * through commitToggle. This override replaces the base one, so the plain button delegate is not
 * told of the click.
 */
#include "render/widgets/ZCheckButton.h"

#include "core/text/XmlReaders.h"

#include <tinyxml.h>

void ZCheckButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZButton::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    if (const char* readOnly = element->Attribute("read_only")) {
        const std::string value = readOnly;
        if (value == "true" || value == "1")
            m_readOnly = true;
    }
}

void ZCheckButton::refresh()
{
    if (m_onChild == nullptr || m_offChild == nullptr)
        return;
    // A pending change still shows the old value: kTurningOff keeps "on" visible at half alpha
    // until the answer comes.
    m_onChild->setVisible(m_checkState == kOn || m_checkState == kTurningOff);
    m_onChild->setAlpha(m_checkState == kTurningOff ? 0.5f : 1.0f);
    m_offChild->setVisible(m_checkState == kOff || m_checkState == kTurningOn);
    m_offChild->setAlpha(m_checkState == kTurningOn ? 0.5f : 1.0f);
}

void ZCheckButton::onShow()
{
    // Looked up again on each show, first match per name. If either child is missing, refresh()
    // changes nothing.
    m_onChild = nullptr;
    m_offChild = nullptr;
    for (Widget* child : getChildren()) {
        if (m_onChild == nullptr && child->getName() == "on")
            m_onChild = child;
        if (m_offChild == nullptr && child->getName() == "off")
            m_offChild = child;
    }
    refresh();
    ZButton::onShow();
}

void ZCheckButton::setOn()
{
    m_checkState = kOn;
    refresh();
}

void ZCheckButton::setOff()
{
    m_checkState = kOff;
    refresh();
}

void ZCheckButton::commitToggle(bool accept)
{
    // From kTurningOff, accepting gives kOff and refusing returns to kOn; kTurningOn works the
    // other way round.
    if (accept)
        m_checkState = m_checkState == kTurningOff ? kOff : kOn;
    else
        m_checkState = m_checkState == kTurningOff ? kOn : kOff;
    refresh();
}

void ZCheckButton::requestToggle()
{
    if (m_checkDelegate != nullptr)
        m_checkDelegate->onToggleRequest(this, &ZCheckButton::commitToggle);
}

bool ZCheckButton::touchDown(const ofPoint& point)
{
    if (m_readOnly || m_checkState == kTurningOff || m_checkState == kTurningOn)
        return false;
    return ZButton::touchDown(point);
}

void ZCheckButton::touchUp(const ofPoint& point)
{
    if (m_readOnly)
        return;
    if (isPressed()) {
        if (m_checkState == kTurningOff || m_checkState == kTurningOn)
            return;
        // Pending only when the release clicks: a release outside asks nobody, and a
        // pending state nobody was asked about would refuse every later tap.
        if (isEnabled() && containsPoint(point)) {
            // Must come before the base touchUp below, whose click asks the delegate only if the
            // state is already pending.
            m_checkState = m_checkState == kOn ? kTurningOff : kTurningOn;
            refresh();
        }
    }
    ZButton::touchUp(point);
}

void ZCheckButton::notifyClicked()
{
    // A click made from code on a resting button therefore asks nobody.
    if (m_checkState == kTurningOff || m_checkState == kTurningOn)
        requestToggle();
}
