/*
 * Fills an icon and a text with the element that the current game's episode asks for. The
 * element's name is the key to both: it selects the picture in the atlas and, translated, goes
 * into the message. Nothing listens for changes here, so a new target appears at the next show or
 * at a direct call of refresh.
 */
#include "progress/statusbar/StatusBarGoal.h"

#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "play/pictures/BaseElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"

namespace {

constexpr char kTargetElement[] = "targetElement";

} // namespace

void StatusBarGoal::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_iconHeight = getAttrFloat(element, "icon_height", m_iconHeight);
    // The present value is passed as the default, so an element without the attribute keeps the
    // built-in key.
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
    return episode->getParameter(kTargetElement);
}

void StatusBarGoal::refresh()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return;
    const std::string target = targetElement(*game);
    // Without a target the method ends before it touches the children, so the icon and the text
    // keep what they had.
    if (target.empty())
        return;
    if (auto* icon = dynamic_cast<ZImage*>(findChild("icon", true))) {
        const ElementImagesManager2* atlas = BaseElementImage::applicationElementImages();
        const TexturePart picture = atlas != nullptr ? atlas->findElementRect(target) : TexturePart();
        icon->setTexturePart(picture);
        // An element missing from the atlas has an empty cell: width 0, not a division by 0.
        const float h = picture.rect.height;
        // The height is fixed and the width follows the picture's proportions: with an icon height
        // of 50, a picture 120 wide and 80 high gives 50 * 120 / 80 = 75.
        const float width = h > 0.0f ? m_iconHeight * picture.rect.width / h : 0.0f;
        const ofRectangle& r = icon->getRect();
        icon->setRect(ofRectangle(r.x, r.y, width, m_iconHeight));
    }
    if (auto* text = dynamic_cast<Label*>(findChild("text", true)))
        text->setText(false, ofFormatStringChecked(Localization::translate(m_messageKey).c_str(),
                                                   Localization::translate(target)));
}
