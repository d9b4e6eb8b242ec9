/*
 * Takes the application through start-up, frames, input and focus changes, leaving screens to
 * frame() and managers to services(). firstStageSetup runs first and prepares the configuration,
 * session, font list and layouts; backgroundSetup then loads the rest, queues the picture, text
 * and font steps with add() and sets m_ready near its end. update() works that queue off through
 * run() and holds back dialogs, managers and music until it is empty and the setup is ready.
 * m_config, m_charset and m_lastUpdateTime carry state between these parts.
 */
#include "core/app/Application.h"

#include "core/app/ApplicationServices.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/SaveArchive.h"
#include "core/app/WaitScreen.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "core/time/StartupTimeline.h"

#include <cstdio>
#include <vector>

namespace {

std::vector<Application::TypeRegistration>& typeRegistrations()
{
    // Constructed at the first call, so the list can be used whatever the order in which static
    // objects of other files are initialised.
    static std::vector<Application::TypeRegistration> registrations;
    return registrations;
}

// Whether the name ends with the suffix and is longer than it.
bool hasLongerSuffix(const std::string& name, const std::string& suffix)
{
    // The strict size test runs first, so the unsigned subtraction cannot wrap. A bare
    // "_quotes.txt" (11 characters against 11) is refused, "a_quotes.txt" is accepted.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The language the text reload asks for: "options_language", else "EN", else the first listed.
std::string textLanguage(const Config* config, Localization& localization)
{
    std::string language = config ? config->getString(cfg::kOptionsLanguage) : std::string();
    const std::set<std::string> listed = localization.listLanguages();
    // Only the test uses the resolved name; the result is the unresolved one, so a caller that
    // needs the resolved form resolves it again, as reloadFonts does.
    if (listed.count(localization.resolveLanguage(language)) == 0) {
        language = "EN";
        // A std::set is sorted, so with "DE" and "FR" listed and no match for "EN" the result is
        // "DE". With nothing listed "EN" stays.
        if (listed.count(localization.resolveLanguage(language)) == 0 && !listed.empty())
            language = *listed.begin();
    }
    return language;
}

} // namespace

void Application::setTypeRegistrations(std::vector<TypeRegistration> registrations)
{
    typeRegistrations() = std::move(registrations);
}

void Application::runTypeRegistrations()
{
    // Runs in list order. A registration must not call setTypeRegistrations, which would replace
    // the vector during this walk.
    for (TypeRegistration registration : typeRegistrations())
        registration();
}

ApplicationFrame& Application::frame() const
{
    // One default-constructed frame shared by every caller, so the methods below can use frame()
    // without a null test while m_frame is not set.
    static ApplicationFrame absent;
    return m_frame != nullptr ? *m_frame : absent;
}

// ---- start-up

void Application::firstStageSetup()
{
    // Set before startSession below, which stores this value as the beginning of the session.
    m_lastUpdateTime = Clock::nowSeconds();
    // Paths built from here on reach the loaders unchanged.
    ofDisableDataPath();
    frame().checkTextureSizes();
    startup::mark("texture size check");
    // A save replacement killed half-way is settled before anything reads a save.
    if (!m_documentsFolder.empty())
        (void)SaveArchive(m_documentsFolder).recoverInterrupted();
    createConfig();
    startup::mark("config");
    services().createNetworking();
    startup::mark("networking made");
    // Written by the background stage: the first frame does not wait on the disk.
    startSession(false);
    startup::mark("session");
    frame().createImageManager();
    startup::mark("image manager");
    frame().chooseAspect();
    startup::mark("aspect");
    frame().chooseImageSet();
    startup::mark("image set");
    frame().loadShrinkList();
    startup::mark("shrink list");
    frame().loadFonts();
    startup::mark("font config");
    frame().loadLayouts();
    startup::mark("layouts");
    services().createRemoteNotifications();
    startup::mark("remote notifications");
    // The payload is used once: it is moved to a local and the member emptied before queueUrl
    // runs. Without a notification manager it stays pending.
    if (services().hasRemoteNotificationManager() && !m_pendingLaunchPayload.empty()) {
        std::string payload = std::move(m_pendingLaunchPayload);
        m_pendingLaunchPayload.clear();
        queueUrl(payload);
    }
    // While this is set, onGotFocus sends no return event. The first update() that gets past its
    // readiness test clears it.
    m_launchEventPending.store(true, std::memory_order_release);
}

void Application::backgroundSetup()
{
    if (m_config)
        (void)m_config->save(); // the session the first stage started
    reportLoadingProgress(0.0f);
    loadFeatured();
    startup::mark("featured banners");
    reportLoadingProgress(0.1f);
    // The static instance is handed a raw pointer while m_localization owns the object, so the
    // object must live as long as the instance is in use.
    if (!m_localization) {
        m_localization = std::make_unique<Localization>(resourcePath("localization"), "EN");
        Localization::setInstance(m_localization.get());
    }
    reportLoadingProgress(0.2f);
    frame().loadSounds(m_config.get());
    startup::mark("sounds and music");
    loadCommodities(false);
    startup::mark("goods");
    frame().loadGameFlow();
    reportLoadingProgress(0.3f);
    convertSaves(false);
    startup::mark("save conversion");
    services().createProductGame();
    startup::mark("game object");
    services().setupNetworking();
    startup::mark("networking set up");
    services().createAchievements();
    startup::mark("achievements");
    services().createCloudSaves();
    startup::mark("cloud saves");
    services().loadLocalNotifications();
    startup::mark("local notification texts");
    reportLoadingProgress(0.4f);
    reportLoadingProgress(0.55f);
    // These steps are only queued here; update() runs them within its budget, so they may still be
    // waiting when this method returns.
    add(&Application::loadGroupImages);
    add(&Application::loadElementImages);
    startup::mark("pictures queued");
    reportLoadingProgress(0.9f);
    services().setupUniverse();
    startup::mark("universe");
    reloadLanguage(false);
    startup::mark("language reload queued");
    // The queued reload takes the tables read here instead of parsing them on the main thread.
    if (m_localization) {
        // Picks the language with the same function as reloadTexts, so the tables read ahead are
        // those the queued step asks for, provided the setting does not change in between.
        m_localization->prepareLanguage(textLanguage(m_config.get(), *m_localization));
        startup::mark("texts read ahead");
    }
    reportLoadingProgress(0.95f);
    services().createBonusChecker();
    startup::mark("offers and bonus checker");
    // Integer division gives 16, and 16 - 2 leaves 14: the budget that update() and
    // returnToMainMenu pass to run().
    m_setupBudget.store(1000 / 60 - 2, std::memory_order_relaxed);
    m_lastUpdateTime = Clock::nowSeconds();
    if (m_launchEventPending.load(std::memory_order_acquire))
        dispatchNamedEvent(kEventApplicationLaunch, this);
    // The empty name is what a binding without a "handler" attribute carries, so such commands end
    // up in processCommand below.
    CommandHandlerRegistry::instance().registerHandler("", static_cast<CommandHandler*>(this));
    goToMainMenu();
    startup::mark("first screen requested");
    // Before the main loop goes on: the filler changes the games and saves.
    if (m_config && m_config->getBool(cfg::kFillSaves)) {
        m_config->setUInt(cfg::kFillSaves, 0);
        services().fillSaves();
    }
    // Stored with release order after the work above, so a thread that sees the flag through an
    // acquire load also sees everything built here.
    m_ready.store(true, std::memory_order_release);
    reportLoadingProgress(1.0f);
}

void Application::loadFeatured()
{
    // The stored list lives where the start-game answer writes it; the shipped one is the
    // default until a first answer came. A click saves to the stored list, never over the
    // shipped file.
    ApplicationServices& managers = services();
    const std::string stored = cachePath(cfg::kFileFeature);
    managers.setFeaturedFileName(stored);
    managers.loadFeatured();
    if (managers.isFeaturedEmpty()) {
        managers.setFeaturedFileName(resourcePath(cfg::kFileFeaturedBundle));
        managers.loadFeatured();
        // The name is switched back without another load, so the shipped list serves as content
        // while the stored path is the one in use.
        managers.setFeaturedFileName(stored);
    }
}

void Application::loadCommodities(bool clear)
{
    services().loadCommodities(resourcePath("shop"), clear);
}

void Application::reportLoadingProgress(float x)
{
    char text[64];
    // Seven decimals hide the rounding of a float: 0.1f becomes {"val":0.1000000}, 17 characters,
    // well within the buffer.
    std::snprintf(text, sizeof text, "{\"val\":%.7f}", static_cast<double>(x));
    Json json(text);
    // The event carries the address of a local, so a handler that needs the value after this
    // method returns has to copy it.
    dispatchNamedEvent(kEventApplicationProgressLoading, this, &json);
}

void Application::changeLayout(const std::string& name, const std::string& transition)
{
    frame().requestScreen(name, transition);
}

bool Application::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    return frame().processCommand(command, params);
}

void Application::goToMainMenu()
{
    if (frame().currentScreenName() != "MainMenu")
        changeLayout("MainMenu", "");
}

// Queues the steps instead of running them, so the old texts and fonts are still in place on
// return. The order matters: reloadTexts rebuilds m_charset and sets the language, loadQuotes
// reads that language's folder with this character set, and reloadFonts needs both.
void Application::reloadLanguage(bool withWaitScreen)
{
    if (withWaitScreen)
        add(&Application::showWaitScreen);
    add(&Application::reloadTexts);
    add(&Application::loadQuotes);
    add(&Application::reloadFonts);
    if (withWaitScreen)
        add(&Application::hideWaitScreen);
}

void Application::reloadTexts()
{
    if (!m_localization)
        return;
    m_charset.clear();
    // These characters are in the set whatever the texts contain, so the font reload gets digits,
    // punctuation, Latin and Cyrillic letters in each language.
    m_charset.addUtf8CharsToSet(" 0123456789~!@#$%^&*()_+|\\/?><'-=.,:;`"
                                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                "£¥€ бру"
                                "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                "яюэьыъщшчцхфутсрпонмлкйизжёедгвба₽");
    m_localization->setLanguage(textLanguage(m_config.get(), *m_localization), m_charset);
    startup::mark("texts reloaded");
}

QuoteManager& Application::quotes()
{
    // Made on demand and empty until loadQuotes fills it. loadQuotes clears this same object
    // instead of replacing it, so the reference returned here stays usable across a language
    // change.
    if (!m_quoteManager)
        m_quoteManager = std::make_unique<QuoteManager>();
    return *m_quoteManager;
}

void Application::loadQuotes()
{
    if (!m_localization)
        return;
    if (!m_quoteManager)
        m_quoteManager = std::make_unique<QuoteManager>();
    // Cleared before the folder is tested, so a language without a folder ends up with no quotes
    // rather than with those of the previous one.
    m_quoteManager->clear();
    const std::string folder = m_localization->currentLanguageFolder();
    if (folder.empty())
        return;
    m_quoteManager->loadQuotes(folder + "/quotes.txt", m_charset, false);
    m_quoteManager->loadPairMessages(folder + "/messages.txt", m_charset, false);
    Device* device = Device::instance();
    // Without a device or a listing, the two plain files read above remain as the whole content.
    if (device == nullptr)
        return;
    std::vector<Device::DirectoryEntry> entries;
    if (!device->listDirectory(folder, entries))
        return;
    for (const Device::DirectoryEntry& entry : entries) {
        const std::string& name = entry.name;
        // The plain "quotes.txt" has no underscore, so it does not match and is not read a second
        // time; the same holds for "messages.txt" below.
        if (hasLongerSuffix(name, "_quotes.txt"))
            m_quoteManager->loadQuotes(folder + "/" + name, m_charset, true);
        if (hasLongerSuffix(name, "_messages.txt"))
            m_quoteManager->loadPairMessages(folder + "/" + name, m_charset, true);
    }
    startup::mark("quotes loaded");
}

void Application::reloadFonts()
{
    const std::string language =
        m_localization ? m_localization->resolveLanguage(m_localization->currentLanguage()) : std::string("EN");
    frame().reloadFonts(language, m_charset.toString());
    startup::mark("fonts reloaded");
}

void Application::loadGroupImages()
{
    frame().loadGroupImages();
}

void Application::loadElementImages()
{
    frame().loadElementImages(imageSetPath(cfg::kFileElements));
}

void Application::showWaitScreen()
{
    WaitScreen::show();
}

void Application::hideWaitScreen()
{
    WaitScreen::hide();
}

// ---- the frame

void Application::update(const ZTime& dt)
{
    m_lastUpdateTime = Clock::nowSeconds();
    // Screens and the root are updated before the readiness test, so they keep moving while the
    // setup is still going on.
    frame().updateScreens(dt);
    frame().updateRoot(dt);
    // The queue's lock is taken only when the timeline is written.
    const bool queued = startup::timelineEnabled() && !isEmpty();
    const bool more = run(m_setupBudget.load(std::memory_order_relaxed));
    if (queued)
        startup::mark(more ? "setup queue ran, more to come" : "setup queue ran, now empty");
    // Until the queue is empty and the setup is ready, nothing below runs: the configuration timer
    // does not count and the launch event stays pending.
    if (more || !isReady())
        return;
    frame().updateDialogs(dt);
    services().updateManagers(dt);
    m_configTimer += dt;
    // Made once: a key this long is a heap allocation each time it is built.
    static const std::string kUpdateTimeKey = cfg::kConfigUpdateTime;
    // The interval is read again on each full frame, so a changed value applies at once. With an
    // interval of 10, a timer at 10.02 triggers the request and restarts from zero, dropping the
    // extra 0.02.
    if (m_config && m_configTimer.toSeconds() >= static_cast<double>(m_config->getULong(kUpdateTimeKey))) {
        services().requestConfig();
        m_configTimer = ZTime();
    }
    if (m_config)
        m_config->update(dt);
    frame().updateMusic(dt);
    m_launchEventPending.store(false, std::memory_order_release);
}

void Application::draw()
{
    frame().draw();
}

bool Application::mayTouchScreen() const
{
    // Anything attached to the root, such as a dialog, keeps input away from the screen beneath
    // it.
    return !frame().rootHasChildren() && !frame().screensBusy() && frame().hasCurrentScreen();
}

void Application::touch(TouchPhase phase, const ofPoint& point)
{
    m_lastTouch = point;
    // The root goes first and mayTouchScreen() is asked afterwards, so a child that the root
    // gained or lost through this very touch already counts.
    frame().rootTouch(phase, point);
    if (mayTouchScreen())
        frame().screenTouch(phase, point);
}

void Application::scrollWheel(const ofPoint& point, float delta)
{
    // The widgets find the view under the pointer from the last touch point.
    m_lastTouch = point;
    // Unlike a touch, a wheel step that the root accepts ends there, even if the screen could take
    // input.
    if (!frame().rootWheel(delta) && mayTouchScreen())
        frame().screenWheel(delta);
}

void Application::touches(TouchPhase phase, const ApplicationFrame::TouchMap& map)
{
    frame().rootTouches(phase, map);
    if (mayTouchScreen())
        frame().screenTouches(phase, map);
}

// ---- focus and memory

void Application::startSession(bool save)
{
    // The flag makes repeated calls count one session: after firstStageSetup the first onGotFocus
    // changes nothing here, and only onLostFocus, which resets it, allows the next count.
    if (!m_config || m_sessionStarted)
        return;
    m_config->setULong(cfg::kSocialNetSessionNumber, m_config->getULong(cfg::kSocialNetSessionNumber) + 1);
    m_config->setULong(cfg::kSocialNetSessionBegin, static_cast<unsigned long>(m_lastUpdateTime));
    if (save)
        (void)m_config->save();
    m_sessionStarted = true;
}

void Application::onLostFocus()
{
    std::lock_guard lock(m_focusLock);
    if (m_focusState != 0)
        return;
    if (frame().hasCurrentScreen()) {
        frame().screenLostFocus();
        // An update with no elapsed time lets the screens act on the lost focus at once, without
        // waiting for a regular frame.
        frame().updateScreens(ZTime());
    }
    // The state is 2 until the close event has been dispatched and 1 while onGotFocus works;
    // either handler returns at once when it finds a nonzero state.
    m_focusState = 2;
    frame().purgeUnused();
    frame().stopMusic();
    frame().clearXmlCache();
    if (m_config) {
        // The end of the session is the time of the last frame, not the current time. It is saved
        // right away because onGotFocus measures the absence from it.
        m_config->setULong(cfg::kSocialNetSessionEnd, static_cast<unsigned long>(m_lastUpdateTime));
        (void)m_config->save();
        m_sessionStarted = false;
    }
    dispatchNamedEvent(kEventApplicationClose, this);
    m_focusState = 0;
    frame().unloadSounds();
    services().statisticsAppClose();
    services().scheduleLocalNotifications();
}

void Application::onGotFocus()
{
    std::lock_guard lock(m_focusLock);
    if (m_focusState != 0)
        return;
    m_focusState = 1;
    services().cancelLocalNotifications();
    services().statisticsEnterForeground();
    startSession();
    if (m_config) {
        // Signed arithmetic keeps a clock that was set back harmless: the absence turns negative
        // and no reset follows. With an end at 1000, now at 1400 and a timeout of 300, the 400
        // seconds lead to the main menu; exactly 300 would not.
        const std::int64_t away =
            Clock::nowSeconds() - static_cast<std::int64_t>(m_config->getULong(cfg::kSocialNetSessionEnd));
        if (away > static_cast<std::int64_t>(m_config->getULong(cfg::kInitgameParamsResetToMainMenuTimeout)))
            returnToMainMenu();
        frame().enableMusic(m_config->getBool(cfg::kOptionsMusic));
        m_lostFocusType = static_cast<unsigned>(m_config->getULong(cfg::kLostFocusType));
    }
    // Comes after the possible return to the main menu, so the screen that is current by then is
    // the one told.
    if (frame().hasCurrentScreen())
        frame().screenGotFocus();
    // During start-up the launch event stands for this moment, so the return event is left out
    // while that one is pending.
    if (!m_launchEventPending.load(std::memory_order_acquire))
        dispatchNamedEvent(kEventApplicationReturn, this);
    m_focusState = 0;
    // Fires once at the next frame's timers and asks for rewards; a pending one stays as it is.
    if (SchedulerTime* scheduler = services().getScheduler())
        scheduler->add(this, 0, 0.0f);
}

void Application::onMemoryWarning()
{
    frame().purgeUnused();
}

bool Application::onBack()
{
    // True means the key was used up: it is swallowed while screens are busy, then closes a
    // dialog, and only then reaches the screen.
    if (frame().screensBusy())
        return true;
    if (frame().closeCurrentDialog())
        return true;
    if (!frame().hasCurrentScreen())
        return false;
    // The screen decides: the planet refuses while its first visit's intro spins, which the
    // intro flag alone does not tell (a first visit with new elements leaves it for later).
    return frame().screenBack();
}

void Application::returnToMainMenu()
{
    frame().resetScreens();
    goToMainMenu();
    frame().purgeUnused();
    // run() is called even before the setup is ready, because it is the first operand. Only with
    // an empty queue and a finished setup are the screens updated with no elapsed time, so the
    // request takes effect without waiting for the next frame.
    if (!run(m_setupBudget.load(std::memory_order_relaxed)) && isReady())
        frame().updateScreens(ZTime());
}
