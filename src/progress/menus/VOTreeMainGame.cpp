/*
 * Adds to the tree a way past a locked episode: a box about the needed artifacts, or an early
 * opening that may cost mana. A locked episode becomes the flow's current game, showArtifactsBox
 * describes that game and stores its name in m_selected, and dialogClosed acts on the stored name.
 * Early opening goes through openEarly, which settles the price, and unlockAndPlay, which records
 * the unlock and starts the game. Boxes without the artifacts id are answered by the base class.
 */
#include "progress/menus/VOTreeMainGame.h"

#include "core/app/Application.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/MessageQueue.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "game/LogicEpisode.h"
#include "progress/ProgressServices.h"
#include "screens/ScreenServices.h"

bool VOTreeMainGame::isSkipFree()
{
    Device* device = Device::instance();
    // Without a device the setting counts as not free, so openEarly asks for mana.
    return device != nullptr && device->getBundleValue(kSkipSetting) == "free";
}

void VOTreeMainGame::onShow()
{
    TreeMainGame::onShow();
    // A non-empty message under this key asks for the box about the current game as soon as the
    // screen shows.
    if (!screenServices().messageQueue().takeMessage(kShowMessage).empty())
        showArtifactsBox();
}

void VOTreeMainGame::showArtifactsBox()
{
    ProgressServices& services = ProgressServices::instance();
    GameFlow* flow = services.getGameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr || game->getEpisode() == nullptr)
        return;
    // The box's answers act on the game it shows.
    m_selected = flow->getCurrentGameName();
    // The tag is 0, which matches neither base class tag; dialogClosed knows this box by the id
    // set here.
    if (Dialog* box = services.showArtifactsEpisodeBox(this, 0, game->getEpisode()->getNeedArtifacts(),
                                                       game->canBeOpened(), isSkipFree()))
        box->setDialogId(kArtifactsId);
}

void VOTreeMainGame::onEpisodeLocked(const std::string& name)
{
    m_selected = name;
    ProgressServices& services = ProgressServices::instance();
    if (services.artifactCatalogueSize() > 0) {
        // The switch must come first, since showArtifactsBox reads the current game and not
        // m_selected.
        if (GameFlow* flow = services.getGameFlow())
            flow->switchToGame(name);
        showArtifactsBox();
        return;
    }
    // With no artifacts in the catalogue there is nothing to collect, so the episode opens at once
    // without charge.
    unlockAndPlay();
}

void VOTreeMainGame::unlockAndPlay()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    Game* game = flow != nullptr ? flow->getGame(m_selected) : nullptr;
    if (game == nullptr)
        return;
    // The unlock is set and saved before play, so the saved game is already open when the episode
    // starts.
    game->setCanOpened(true);
    game->save();
    play(m_selected, "");
}

void VOTreeMainGame::openEarly()
{
    if (isSkipFree()) {
        unlockAndPlay();
        return;
    }
    ProgressServices& services = ProgressServices::instance();
    const Config* store = Application::currentConfig();
    const unsigned long price = store != nullptr ? store->getULong(kPriceKey) : 0;
    const bool unlimited = store != nullptr && store->getBool(cfg::kManaUnlimitedPurchased);
    ICommodity* mana = GameFlowServices::instance().getCommodity("mana");
    // With a price of 30, an amount of 50 drops to 20, while an amount of 10 passes only with
    // unlimited mana and stays 10. Without a configuration the price is 0.
    if (unlimited || (mana != nullptr && mana->getAmount() >= price)) {
        // Unlimited mana may stand for a shortfall; the amount never goes below 0.
        if (mana != nullptr && mana->getAmount() >= price)
            mana->subtract(price);
        unlockAndPlay();
        return;
    }
    // The id lets the base class open the money shop on a yes. The other box has no id and tag 0,
    // so its answer leads to no action there.
    if (services.hasInAppSupport())
        services.showMessageBoxWithId(kNoManaId, this, 0, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    else
        services.showMessageBox(this, 0, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "");
}

void VOTreeMainGame::dialogClosed(Dialog* dialog, unsigned tag)
{
    if (dialog == nullptr || dialog->getDialogId() != kArtifactsId) {
        TreeMainGame::dialogClosed(dialog, tag);
        return;
    }
    const std::optional<int> result = ProgressServices::instance().getMessageBoxResult(dialog);
    if (!result)
        return;
    switch (*result) {
    case 1:
        ProgressServices::instance().changeLayout("ArtifactsMenu", "");
        break;
    case 2:
        play(m_selected, "");
        break;
    case 3:
        openEarly();
        break;
    default:
        break;
    }
}
