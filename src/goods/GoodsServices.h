#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BonusPack;
class Commodity;
class ZTime;
class Config;
class DialogDelegate;
class ZMessageBox;

// What the goods ask of the application and of the subsystems above them: the
// configuration, sounds, the notification log, the reward box of the bonus checker, the
// advertising side and the pentagram. The real answers are installed by those subsystems;
// every default here is the answer while none is installed.
class GoodsServices {
public:
    virtual ~GoodsServices() = default;

    // The installed services, or the defaults; never null.
    static GoodsServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(GoodsServices* services);

    // The application's configuration store; null while there is none.
    virtual Config* config();
    // Wall-clock seconds of the current frame.
    virtual std::int64_t now();

    // Plays the named sound once.
    virtual void playSound(const std::string& name) { }
    // Adds an entry to the in-game notification log, without click command.
    virtual void addNotification(const std::string& message, const std::string& icon, const std::string& title,
                                 const std::string& name)
    {
    }

    // BonusChecker::giveBonus. Until the checker exists, packs that ask for it are applied
    // here and no box shows; returns whether a box was shown. The delegate hears of the box.
    virtual bool giveBonus(BonusPack* bought, BonusPack* free, const std::string& message,
                           DialogDelegate* delegate = nullptr);

    // The current game's type and name (GameFlow); false while no game is current.
    virtual bool currentGame(std::string& type, std::string& name) { return false; }

    // Application::setupMessageBox with a box made here: no message; two button texts give
    // the left and right buttons, else the middle one has button1; the application keeps the
    // box until it has closed. Dropped (and logged) while there is no application to show it.
    virtual void queueMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag = 0,
                                 const std::string& button1 = "", const std::string& button2 = "");
    // A delegate that goes away is no longer told of the boxes queued with it.
    virtual void forgetDialogDelegate(const DialogDelegate* delegate) { }

    // Device::hasVideoAvail: a rewarded video can be shown now. The host has none.
    virtual bool hasVideoAvail() { return false; }
    // BonusChecker::writeDailyBonusPlan.
    virtual void writeDailyBonusPlan() { }

    // Pentagram::getPower, getStep and setPower of the game model.
    virtual std::uint32_t pentagramPower() { return 0; }
    virtual std::uint32_t pentagramStep() { return 0; }
    virtual void setPentagramPower(std::uint32_t power) { }
    // GameFlow::getPentagramMaxPower and getPentagramType (3 is the unlimited light).
    virtual std::uint32_t pentagramMaxPower() { return 0; }
    virtual std::uint32_t pentagramType() { return 3; }
    // Pentagram::getSecondsToNextReload; 0 when no charge is on its way.
    virtual std::int64_t pentagramSecondsToNextReload() { return 0; }
    // GameFlow::update, so that the game's timers run while a goods screen is up.
    virtual void updateGameFlow(const ZTime& dt) { }

    // Application::showMessageBox: a box of the default template with the texts as keys (two
    // texts give left and right buttons, one the middle one). Null, logged, while there is
    // no application to show it.
    virtual ZMessageBox* openMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                        const std::string& button1, const std::string& button2);
    // Application::showMessageBoxOver: the same box over whatever box is up now.
    virtual ZMessageBox* openMessageBoxOver(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                            const std::string& button1, const std::string& button2);
    // Application::showMessageBoxTemplate: a box of that template file.
    virtual ZMessageBox* openMessageBoxTemplate(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                                                const std::string& message, const std::string& button1,
                                                const std::string& button2);
    // The file exists among the resources of the chosen aspect folder.
    virtual bool hasAspectResource(const std::string& path);
    // An application command, such as "show_bank" with "crossfade".
    virtual void applicationCommand(const std::string& command, const std::vector<std::string>& params);
    // Application::changeLayout.
    virtual void changeLayout(const std::string& name, const std::string& transition);
    // AutoOffers::getShopDiscount: 0 or a negative percentage from the running automatic
    // offers; 0 while none runs (the offers are not part of this game yet).
    virtual int shopDiscount(const Commodity* good) { return 0; }
    // Device::hasInAppSupport.
    virtual bool hasInAppSupport();

    // buyNoAds of the ads side: "ad_inapp_bought" := 1, then "no_ads_bought".
    virtual void buyNoAds();
};
