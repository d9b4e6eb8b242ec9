/*
 * Shows a hint about one element, with its picture, a sentence naming it, a turning glow and two
 * pulsing widgets. Showing the layout settles the element name first, since both the picture and
 * the sentence are built from it. The holder in the widget tree owns the picture and m_picture
 * only points at it, so hiding, destruction and a new showing all go through removePicture().
 */
#include "play/hint/LayoutHint1.h"

#include "core/events/MessageQueue.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "play/pictures/ElementImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <cmath>
#include <memory>

namespace {

constexpr char kLastElementName[] = "lastElementName";
constexpr float kHalfPi = static_cast<float>(M_PI / 2.0);

} // namespace

LayoutHint1::~LayoutHint1()
{
    removePicture();
}

void LayoutHint1::onShow()
{
    Layout::onShow();
    // Cleared so that the next update looks both widgets up again.
    m_e1 = m_e2 = nullptr;
    m_elapsed = ZTime::zero;
    m_phases[0] = 0.0f;
    m_phases[1] = kHalfPi;

    m_elementName = screenServices().messageQueue().takeMessage(kElementMessage);
    // A name that arrives is stored, so a later showing without a message repeats the last
    // element.
    if (m_elementName.empty())
        m_elementName = getString(kLastElementName, "");
    else
        setProperty(kLastElementName, m_elementName);
    showPicture();
    showSentence();
}

void LayoutHint1::showPicture()
{
    removePicture();
    auto* holder = dynamic_cast<ZImage*>(findChild("result", true));
    if (holder == nullptr || m_elementName.empty())
        return;
    auto picture = std::make_unique<ElementImage>(m_elementName, std::string());
    // The pointer is taken before the move empties picture, and m_picture is set only once the
    // holder has accepted the child.
    ElementImage* raw = picture.get();
    if (holder->addOwnedChild(std::move(picture), 0) == nullptr)
        return;
    raw->onShow();
    m_picture = raw;
}

void LayoutHint1::showSentence()
{
    auto* label = dynamic_cast<Label*>(findChild("whatif", true));
    if (label == nullptr)
        return;
    // The label's own text is the key of the format; later showings reuse the format.
    if (m_whatIfFormat.empty())
        m_whatIfFormat = Localization::translate(label->getText());
    label->setText(false, ofFormatStringChecked(m_whatIfFormat.c_str(), Localization::translate(m_elementName)));
}

void LayoutHint1::removePicture()
{
    if (m_picture == nullptr)
        return;
    ElementImage* picture = m_picture;
    // Cleared before the removal, so the member does not outlive the picture it points at.
    m_picture = nullptr;
    if (Widget* holder = picture->getParent())
        holder->removeChild(picture);
}

void LayoutHint1::onHide()
{
    removePicture();
    Layout::onHide();
}

float LayoutHint1::pulseScale(double elapsedSeconds, float phase)
{
    // The sine is mapped to 0..1 and then to a scale of 0.7..1.2, with a full cycle every 1.2
    // seconds. At 0 s phase 0 gives 0.95 and a quarter turn gives 1.2; at 0.3 s the two have
    // swapped.
    const double wave = std::sin(elapsedSeconds / 0.3 * M_PI / 2.0 + phase) * 0.5 + 0.5;
    return static_cast<float>(wave * 0.5 + 0.7);
}

void LayoutHint1::update(const ZTime& dt)
{
    Layout::update(dt);
    // The step is fixed per update and ignores dt, so a full turn takes kUpdatesPerTurn updates.
    if (Widget* glow = findChild("glow", true))
        glow->setRotation(glow->getRotation() + Angle::fromTurns(1.0f / kUpdatesPerTurn));
    if (m_e1 == nullptr)
        m_e1 = findChild("e1", true);
    if (m_e2 == nullptr)
        m_e2 = findChild("e2", true);
    const double seconds = m_elapsed.milliseconds() / 1000.0;
    if (m_e1 != nullptr)
        m_e1->setScale(pulseScale(seconds, m_phases[0]));
    if (m_e2 != nullptr)
        m_e2->setScale(pulseScale(seconds, m_phases[1]));
    // Advanced after use, so the first update after a showing pulses from time zero.
    m_elapsed += dt;
}

bool LayoutHint1::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    (void)params;
    if (command.empty())
        return false;
    if (command == "back")
        screenServices().changeLayout("back", "");
    // A non-empty command counts as handled even when nothing is done for it.
    return true;
}
