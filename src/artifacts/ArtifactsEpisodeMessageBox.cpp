#include "artifacts/ArtifactsEpisodeMessageBox.h"

#include "artifacts/ArtifactMng.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "progress/ProgressServices.h"
#include "render/font/ScalingFont.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <cmath>

namespace {

Game* currentGame()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    return flow != nullptr ? flow->getCurrentGame() : nullptr;
}

void setLabel(Widget* root, const std::string& name, bool isKey, const std::string& text)
{
    if (auto* label = childAs<Label>(root, name)) {
        label->setText(isKey, text);
        label->setVisible(true);
    }
}

float textWidth(Label* label, const std::string& text)
{
    const ScalingFont* font = label != nullptr ? label->getFont() : nullptr;
    return font != nullptr ? std::trunc(font->stringWidth(text, false)) : 0.0f;
}

} // namespace

ArtifactsEpisodeMessageBox::ArtifactsEpisodeMessageBox(const std::string& templatePath)
    : ZMessageBox(templatePath.empty() ? std::string(kTemplate) : templatePath)
{
}

void ArtifactsEpisodeMessageBox::onShow()
{
    ZMessageBox::onShow();
    fill();
}

std::string ArtifactsEpisodeMessageBox::episodeText(const std::string& key)
{
    const Game* game = currentGame();
    const LogicEpisode* episode = game != nullptr ? game->getEpisode() : nullptr;
    const std::string name = episode != nullptr ? Localization::translate(episode->getString("gameName", "")) : "";
    // The format comes from the texts: the checked formatter takes only what fits.
    return ofFormatStringChecked(Localization::translate(key).c_str(), name);
}

bool ArtifactsEpisodeMessageBox::fillEntries(Widget& content)
{
    const ArtifactMng* manager = ArtifactMng::instance();
    // An empty list has no columns to lay out.
    const float column = m_artifacts.empty() ? 0.0f : content.getRect().width / static_cast<float>(m_artifacts.size());
    bool allOpened = true;
    for (std::size_t i = 0; i < m_artifacts.size(); ++i) {
        Artifact* artifact = manager != nullptr ? manager->find(m_artifacts[i]) : nullptr;
        if (artifact == nullptr) {
            allOpened = false;
            continue;
        }
        const bool opened = artifact->isOpened();
        allOpened = allOpened && opened;
        Widget* entry = findChild("artifact_" + std::to_string(i + 1), true);
        auto* picture = childAs<ZImage>(entry, "img_a");
        if (picture == nullptr)
            continue;
        picture->setTexture(screenServices().getImage(opened ? artifact->getOpenImg() : artifact->getCloseImg()));
        ofRectangle rect = entry->getRect();
        rect.x = column * static_cast<float>(i) + (column - rect.width) * 0.5f;
        entry->setRect(rect);
        entry->setVisible(true);
        setLabel(entry, "aname", true, artifact->getName());
        setShown(entry->findChild("img_check", true), opened);
    }
    return allOpened;
}

void ArtifactsEpisodeMessageBox::fill()
{
    Widget* content = findChild("artifacts_content", true);
    if (content == nullptr)
        return;
    const bool allOpened = fillEntries(*content);
    if (m_artifacts.size() == 3)
        dispatchNamedEvent("set_ar_pos", nullptr);
    Game* game = currentGame();
    if (allOpened && game != nullptr) {
        game->setCanOpened(true);
        game->save();
    }
    if (game != nullptr && game->canBeOpened()) {
        setLabel(this, "text2", false, episodeText("YOU_DISCAVERY_EPISODE"));
        setButtonMode(1);
        setText(kMiddleText, "MESSAGEBOX_CONTINUE");
        setShown(findChild("text3", true), false);
        setShown(findChild("txt_skip2", true), false);
        setShown(findChild("scip_content", true), false);
        return;
    }
    setLabel(this, "text2", false, episodeText("YOU_DISCAVERY_EPISODE2"));
    setButtonMode(2);
    setText(kLeftText, "FIND_ARTIFACTS");
    setLabel(this, "text3", true, "FOR_CONTINUE_PLAYING");
    Device* device = Device::instance();
    fillSkip(device != nullptr && device->getGameType() == kPaidGameType);
}

void ArtifactsEpisodeMessageBox::fillSkip(bool paid)
{
    setShown(findChild("txt_skip2", true), paid);
    setShown(findChild("scip_content", true), !paid);
    // The price line carries the skip text itself; the button's own label would print it twice.
    setShown(findChild("right_text", true), paid);
    if (paid) {
        setText(kRightText, "SKIP_AND_PLAY");
        return;
    }
    setText(kRightText, "SKIP_FOR_MANA");
    const Config* config = Application::currentConfig();
    const unsigned long price = config != nullptr ? config->getULong(cfg::kManaForOpenEpisode) : 100;
    setLabel(this, "txt_mana", false, ofFormatString("%lu", price));
    layoutSkipLine();
}

void ArtifactsEpisodeMessageBox::layoutSkipLine()
{
    Widget* group = findChild("scip_content", true);
    auto* mana = childAs<Label>(this, "txt_mana");
    auto* skip = childAs<Label>(this, "txt_skip");
    Widget* icon = findChild("icon_ligh", true);
    Widget* right = findChild("right", true);
    if (group == nullptr || mana == nullptr || skip == nullptr || icon == nullptr)
        return;
    // The layout's x of the icon and of the price are the spaces before each: set side by side,
    // the letters ran into the icon's ring.
    const float textGap = std::max(0.0f, icon->getOriginalRect().x);
    const float iconGap = std::max(0.0f, mana->getOriginalRect().x);
    const float w = textWidth(skip, Localization::translate("SKIP_FOR_MANA")) + textGap;
    const float groupHeight = std::trunc(group->getRect().height);
    icon->setRect(
        ofRectangle(w, (groupHeight - icon->getRect().height) * 0.5f, icon->getRect().width, icon->getRect().height));
    ofRectangle manaRect = mana->getRect();
    manaRect.x = icon->getRect().width + w + iconGap;
    mana->setRect(manaRect);
    const float groupWidth = std::trunc(icon->getRect().width + w + iconGap + textWidth(mana, mana->getText()));
    ofRectangle groupRect = group->getRect();
    groupRect.width = groupWidth;
    groupRect.height = groupHeight;
    if (right != nullptr) {
        groupRect.x = std::trunc((right->getRect().width - groupWidth) * 0.5f);
        groupRect.y = std::trunc((right->getRect().height - groupHeight) * 0.5f);
    }
    group->setRect(groupRect);
}
