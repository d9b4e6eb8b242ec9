/*
 * Turns the current game's found and total counts into a percent and writes it into a label. The
 * counts are not kept: each refresh asks the game again, so an opened element needs no bookkeeping
 * here beyond the event. The label is looked up on show, and until then a refresh does nothing.
 */
#include "progress/statusbar/StatusBarProgress.h"

#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "render/widgets/Label.h"

StatusBarProgress::~StatusBarProgress()
{
    unlistenAll();
}

void StatusBarProgress::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_alias = getAttrString(element, "alias", m_alias);
    m_includeClosedButDiscovered = getAttrBool(element, "includeClosedButDiscovered", m_includeClosedButDiscovered);
}

void StatusBarProgress::onShow()
{
    Widget::onShow();
    m_value = dynamic_cast<Label*>(findChild("value", true));
    refresh();
    listen(kEventElementOpened);
}

void StatusBarProgress::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool StatusBarProgress::processEvent(Event* event)
{
    if (event == nullptr || event->name != kEventElementOpened)
        return false;
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    // The event changes nothing while no game is current, so the label keeps its last text; a
    // direct refresh would empty it.
    if (flow != nullptr && flow->getCurrentGame() != nullptr)
        refresh();
    return false;
}

void StatusBarProgress::refresh()
{
    if (m_value == nullptr)
        return;
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    // Past this check the flow is known to exist too, which the log line below relies on.
    if (game == nullptr) {
        m_value->setText(false, "");
        return;
    }
    // The last argument comes from the XML and stays false unless the element sets it.
    const auto [found, total] = game->getProgress(false, false, m_includeClosedButDiscovered);
    // The percent is made into text first, because it goes into the translated format as a string.
    const std::string text = ofFormatString("%u", static_cast<unsigned>(progressPercent(found, total)));
    ofLog(OF_VERBOSE, "progress of %s: %s %%", flow->getCurrentGameName().c_str(), text.c_str());
    m_value->setText(false, ofFormatStringChecked(Localization::translate(m_alias).c_str(), text));
}
