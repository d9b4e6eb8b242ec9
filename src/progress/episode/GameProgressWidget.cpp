/*
 * Shows a game's progress as a percentage in the child label "value". The figures are read once
 * per show, so progress made while the widget is visible appears only at the next onShow.
 */
#include "progress/episode/GameProgressWidget.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "render/widgets/Label.h"

void GameProgressWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_gameName = getAttrString(element, "game", m_gameName);
    m_hide = getAttrBool(element, "hide", m_hide);
    m_includeClosedButDiscovered = getAttrBool(element, "includeClosedButDiscovered", m_includeClosedButDiscovered);
}

void GameProgressWidget::onShow()
{
    Widget::onShow();
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    m_game = flow != nullptr ? flow->getGame(m_gameName) : nullptr;
    m_label = dynamic_cast<Label*>(findChild("value", true));
    // Without the game or the label, both visibility and text stay as the layout left them.
    if (m_game == nullptr || m_label == nullptr)
        return;
    // A completed game is hidden when "hide" is set; otherwise visibility follows whether the game
    // is unlocked.
    setVisible(m_game->isCompleted() && m_hide ? false : m_game->isUnlocked());
    const auto [found, total] = m_game->getProgress(false, false, m_includeClosedButDiscovered);
    // 45 of 60 shows as "75%"; the doubled sign prints one percent sign.
    m_label->setText(false, ofFormatString("%u%%", static_cast<unsigned>(progressPercent(found, total))));
}
