#include "progress/statusbar/StatusBarGoal.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "render/widgets/Label.h"

namespace {

constexpr char kTargetElement[] = "targetElement";

} // namespace

void StatusBarGoal::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_iconHeight = getAttrFloat(element, "icon_height", m_iconHeight);
    m_messageKey = getAttrString(element, "msg_alias", m_messageKey);
}

void StatusBarGoal::onShow()
{
    Widget::onShow();
    refresh();
}

std::string StatusBarGoal::targetElement(const Game& game)
{
    const LogicEpisode* episode = game.getEpisode();
    if (episode == nullptr)
        return {};
    // Our puzzle episodes keep it among their parameters.
    const std::string property = episode->getString(kTargetElement, "");
    if (!property.empty())
        return property;
    const auto& parameters = episode->getParameters();
    const auto found = parameters.find(kTargetElement);
    return found != parameters.end() ? found->second : std::string();
}

void StatusBarGoal::refresh()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return;
    const std::string target = targetElement(*game);
    if (target.empty())
        return;
    if (auto* text = dynamic_cast<Label*>(findChild("text", true)))
        text->setText(false, ofFormatStringChecked(localizedText(m_messageKey).c_str(), localizedText(target)));
}
