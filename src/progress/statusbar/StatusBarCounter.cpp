/*
 * Keeps a counter label up to date: showing finds the label and starts listening, and an update
 * event recounts and starts the flash. While the flash timer is active, each frame writes the text
 * again so that the count's colour can change. A subclass supplies the timer and the numbers, and
 * hands the numbers back through setCounts, which stores and shows them.
 */
#include "progress/statusbar/StatusBarCounter.h"

#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "progress/ProgressText.h"
#include "progress/statusbar/FlashTimer.h"
#include "render/widgets/Label.h"

StatusBarCounter::~StatusBarCounter()
{
    // The counter may be destroyed without onHide having run, so listening ends here too.
    unlistenAll();
}

void StatusBarCounter::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element != nullptr)
        m_alias = getAttrString(element, "alias", m_alias);
}

void StatusBarCounter::onShow()
{
    Widget::onShow();
    m_value = dynamic_cast<Label*>(findChild("value", true));
    if (m_value != nullptr)
        m_value->setFormatEnabled(false);
    // The label must be found before this: the subclasses' updateCount returns early without one.
    updateCount();
    listen(kEventUpdateStatusbar);
}

void StatusBarCounter::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void StatusBarCounter::update(const ZTime& dt)
{
    Widget::update(dt);
    FlashTimer& timer = flashTimer();
    timer.advance(dt);
    if (timer.isActive())
        showValue();
}

bool StatusBarCounter::processEvent(Event* event)
{
    if (event != nullptr && event->name == kEventUpdateStatusbar) {
        updateCount();
        flashTimer().start();
    }
    return false;
}

void StatusBarCounter::setCounts(std::int64_t count, std::uint64_t total)
{
    m_count = count;
    m_total = total;
    showValue();
}

void StatusBarCounter::clearValue()
{
    m_count = 0;
    m_total = 0;
    if (m_value != nullptr)
        m_value->setText(false, "");
}

void StatusBarCounter::showValue()
{
    if (m_value == nullptr)
        return;
    // The timer turns the label's own colour into the one for this moment. It goes into the
    // count's colour tag as eight hex digits (0xff00 becomes 0000ff00), so the total keeps the
    // label's colour.
    const std::uint32_t colour = flashTimer().update(m_value->getTextColor());
    const std::string count =
        ofFormatString("{{color=%08x}}%lld{{/color}}", static_cast<unsigned>(colour), static_cast<long long>(m_count));
    const std::string total = uintToString(static_cast<unsigned long>(m_total));
    // The alias text comes from the translations: only its texts' places are filled.
    m_value->setText(false, ofFormatStringChecked(Localization::translate(m_alias).c_str(), count, total));
}
