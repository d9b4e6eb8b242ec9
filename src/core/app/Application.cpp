/*
 * Holds together what the whole game shares: folder paths, configuration, notification payloads,
 * purchase events, server answers and the packing of saves. Work of other managers goes through
 * services(), which always yields an object, so callers need no null test. The folders have to be
 * set before createConfig(), which builds its file paths from them. Server values are merged into
 * the configuration first, and only then do the bonus packs, the pin code and the listeners of the
 * update event get their turn.
 */
#include "core/app/Application.h"

#include "core/app/ApplicationServices.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/SaveArchive.h"
#include "core/codec/Base64.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"

namespace {

// Not owned. The constructor does not set it; setInstance() does.
Application* g_application = nullptr;

constexpr char kSplashFinish[] = "splash_finish";
constexpr char kStarterKitProduct[] = "inappStarterKit";
constexpr char kFirstShowPlanet[] = "firstShowPlanet";
constexpr char kGameFileKey[] = "game_file";
constexpr char kElementImagesFileKey[] = "element_images_file";

std::string withoutTrailingSlashes(std::string path)
{
    // "/data/app//" becomes "/data/app", and "/" alone becomes empty, which still joins correctly:
    // resourcePath("x") then gives "/x".
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// The JSON parameter of an event (a ZEvent's own document or one sent by code); null
// without one or when the parameter is of another kind.
const Json* jsonParameter(const Event* event)
{
    return event->paramAs<const Json>();
}

} // namespace

Application::Application()
{
    runTypeRegistrations();
    listen(kSystemAspectChangedEvent);
    listen(kSystemAspectChangingEvent);
    listen(kEventInappBuy);
    listen(kEventReturnToGameFromReaction);
    listen(kSplashFinish);
}

Application::~Application()
{
    unlistenAll();
    // The cast hands over the address of the CommandHandler part, which with several base classes
    // can differ from this; the registry has to be given the handler's own address.
    CommandHandlerRegistry::instance().unregisterHandler("", static_cast<CommandHandler*>(this));
    // Both global pointers are cleared only while they still refer to this object's own instances,
    // so one installed by someone else in the meantime stays.
    if (Localization::instance() == m_localization.get())
        Localization::setInstance(nullptr);
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::instance()
{
    return g_application;
}

Config* Application::currentConfig()
{
    return g_application != nullptr ? g_application->getConfig() : nullptr;
}

void Application::setInstance(Application* application)
{
    g_application = application;
}

ApplicationServices& Application::services() const
{
    // One shared stand-by object for the time when no services are installed.
    static ApplicationServices absent;
    return m_services != nullptr ? *m_services : absent;
}

CloudManager* Application::getCloudManager() const
{
    return services().getCloudManager();
}

// ---- folders and paths

void Application::setDocumentsFolder(const std::string& path)
{
    m_documentsFolder = withoutTrailingSlashes(path);
}

void Application::setResourceFolder(const std::string& path)
{
    m_resourceFolder = withoutTrailingSlashes(path);
}

std::string Application::resourcePath(const std::string& name) const
{
    // A name that brings its own slash is appended as it is, so with the folder "/res" both
    // "a.xml" and "/a.xml" give "/res/a.xml". An empty name gives the folder itself.
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return m_resourceFolder + name;
    return m_resourceFolder + "/" + name;
}

std::string Application::documentsPath(const std::string& name) const
{
    return joinPath(m_documentsFolder, name);
}

std::string Application::cachePath(const std::string& name) const
{
    // Until a cache folder is set, cache files go to the documents folder.
    return joinPath(m_cacheFolder.empty() ? m_documentsFolder : m_cacheFolder, name);
}

std::string Application::imageSetPath(const std::string& name, int priority) const
{
    // The frame, when there is one, decides on the image directory in place of the services. An
    // empty result means that there is no directory at this priority, which foundImageSetPath()
    // takes as the end of its search.
    std::optional<std::string> directory =
        m_frame != nullptr ? m_frame->imageDirectory(priority) : services().imageDirectory(priority);
    if (!directory)
        return {};
    return resourcePath(joinPath(cfg::kFolderResolution, joinPath(*directory, name)));
}

std::string Application::foundImageSetPath(const std::string& name) const
{
    Device* device = Device::instance();
    // Tries priority 0, 1, 2 and so on until a file exists or the directories run out. Without a
    // device nothing can be tested and the loop is skipped.
    for (int priority = 0; device != nullptr; ++priority) {
        const std::string path = imageSetPath(name, priority);
        if (path.empty())
            break;
        if (device->resourceFileExists(path))
            return path;
    }
    // The fallback is the path at priority 0, whether or not a file is there, so a non-empty
    // result does not prove that the picture exists.
    return imageSetPath(name, 0);
}

std::string Application::aspectPath(const std::string& name) const
{
    return resourcePath(joinPath(cfg::kFolderAspect, joinPath(m_aspectFolder, name)));
}

std::string Application::userConfigPath() const
{
    return documentsPath(cfg::kFileUserConfig);
}

std::string Application::getFileName(const std::string& key)
{
    if (key == kGameFileKey)
        return resourcePath(cfg::kFileGame);
    // The elements picture file of the first image directory, below "resolution" where the
    // image directories live.
    if (key == kElementImagesFileKey)
        return imageSetPath(cfg::kFileElements, 0);
    return {};
}

// ---- configuration

void Application::createConfig()
{
    // The member stays empty until loading has finished, so code reached from the callbacks during
    // load() cannot get at a half-loaded configuration through it.
    m_config.reset();
    auto config = std::make_unique<Config>();
    config->setDefaults();
    config->setFileName(resourcePath(cfg::kFileBundleConfig));
    // Asked for through a callback, so the path follows the documents folder set at the time of
    // asking. The callbacks hold this, so the configuration must not outlive the application that
    // owns it. They are set before load() so that they are in place while it runs.
    config->setUserFileNameCallback([this] { return userConfigPath(); });
    config->setConverterSelector([this](const Config& userFile) { return services().selectSaveConverters(userFile); });
    config->setRemoteConfigRequest([this] { services().requestConfig(); });
    config->load();
    m_config = std::move(config);

    // The stored time marks the first run: it is written only when empty, so a run that finds it
    // there leaves m_firstRun alone.
    if (m_config->getString(cfg::kNotifyFirstRunTime).empty()) {
        m_firstRun = true;
        m_config->setULong(cfg::kNotifyFirstRunTime, static_cast<unsigned long>(Clock::nowSeconds()));
    }
}

// ---- launch source and notification payloads

std::optional<Application::NotificationPayload> Application::parseNotificationPayload(const std::string& payload)
{
    // For {"vimble":{"id":"a","n":"3","p":{"x":1}}} the result has the id "a", the number 3 and
    // the text of the "p" object as params. The long names "number" and "params" win over the
    // short ones. Without "vimble" or an id there is no result, while an unreadable number only
    // becomes 0.
    Json json(payload);
    JsonRef vimble = json.get("vimble");
    if (vimble.isNullValue())
        return std::nullopt;
    JsonRef id = vimble.get("id");
    if (id.isNullValue())
        return std::nullopt;

    NotificationPayload result;
    result.id = id.toString();

    JsonRef number = vimble.get("number");
    if (number.isNull())
        number = vimble.get("n");
    bool ok = false;
    unsigned long value = parseUnsigned(number.toString(), ok);
    result.number = ok ? value : 0;

    JsonRef params = vimble.get("params");
    if (params.isNull())
        params = vimble.get("p");
    if (!params.isNull())
        result.params = params.write();
    return result;
}

void Application::queueUrl(const std::string& payload)
{
    m_launchSource = LaunchSource::PushNotification;
    if (!services().hasRemoteNotificationManager()) {
        // Kept unparsed for the time when there is a manager. There is room for one payload, so a
        // later one replaces it.
        m_pendingLaunchPayload = payload;
        return;
    }
    if (auto parsed = parseNotificationPayload(payload))
        services().addLaunchedNotification(parsed->id, parsed->number, parsed->params);
}

void Application::handleUrl(const std::string& payload)
{
    // Unlike a launch payload, one received while running is dropped when there is no manager to
    // take it.
    if (!services().hasRemoteNotificationManager())
        return;
    if (auto parsed = parseNotificationPayload(payload))
        services().addReceivedNotification(parsed->id, parsed->number, parsed->params);
}

// ---- events, server answers and the reward timer

bool Application::processEvent(Event* event)
{
    // The result is false on every path, also after a ticket has been submitted.
    if (event == nullptr || event->name != kEventInappBuy)
        return false;
    const Json* json = jsonParameter(event);
    if (json == nullptr)
        return false;
    const std::string productId = json->get("id").toString();
    // Marked before the product is looked up, so the starter kit counts as bought even when the
    // product is not found or there is no device.
    if (productId == kStarterKitProduct)
        services().markStarterKitBought();
    if (productId.empty())
        return false;
    std::optional<Device::InAppItem> product = services().findInAppItem(productId);
    Device* device = Device::instance();
    if (!product || device == nullptr)
        return false;

    const std::string ticketText = json->get("ticket").toString();
    // Four Base64 characters make three bytes, and the extra byte makes up for the rounding: a
    // text of 8 characters gets 7 bytes of room for at most 6 decoded ones. The resize then cuts
    // the ticket to the length really decoded.
    std::string ticket(ticketText.size() * 3 / 4 + 1, '\0');
    ticket.resize(base64Decode(ticketText, reinterpret_cast<unsigned char*>(ticket.data())));
    device->submitTicket(*product, product->price, ticket, extractReal(product->price));
    return false;
}

void Application::onConfigReceived(const std::map<std::string, std::string>& values)
{
    if (m_config) {
        m_config->merge(values);
        (void)m_config->save(); // a failed save leaves the store dirty for the autosave
    }
    // Runs after the merge so that the packs are built from the new values.
    services().loadBonusPacksFromConfig();
    if (m_config) {
        const unsigned long local = m_config->getULong(cfg::kLocalPincodeReset);
        const unsigned long server = m_config->getULong(cfg::kServerPincodeReset);
        // The server asks for a reset by raising its number. With 2 here and 3 there the pin code
        // is set to -1 and the local number becomes 3, so the same answer received again does not
        // reset a newly chosen code.
        if (local < server) {
            m_config->setLong(cfg::kOptionsPinCode, -1);
            m_config->setULong(cfg::kLocalPincodeReset, server);
            (void)m_config->save();
        }
    }
    // Sent last, so listeners find the merged values and the reset already done. It also goes out
    // when there is no configuration.
    dispatchNamedEvent(kEventConfigFileUpdate, static_cast<void*>(this), nullptr);
}

void Application::onFeaturedReceived(const std::string& answer)
{
    ApplicationServices& managers = services();
    managers.setFeaturedFileName(cachePath(cfg::kFileFeature));
    // Read off the frame; once applied, the list is kept in the file and its pictures fetched.
    managers.parseFeatured(answer);
}

void Application::onTimer(const ZTime&)
{
    services().requestReward();
}

// ---- services of the screens

void Application::markFirstShowPlanet(const std::string& gameName)
{
    if (!services().episodeHasProperty(gameName, kFirstShowPlanet))
        return;
    // Clearing first leaves a single message of this kind, however often the method is called.
    m_messageQueue.clearMessages(kFirstShowPlanet);
    m_messageQueue.addMessage(kFirstShowPlanet, "1");
}

void Application::openWikiLink(const std::string& key)
{
    const Localization* localization = Localization::instance();
    std::string link = localization != nullptr ? localization->getLink(key) : std::string();
    // A key without a link opens no page and sends no event. With a link the event is sent even
    // when there is no device to open it.
    if (link.empty())
        return;
    if (Device* device = Device::instance())
        device->openWebPage(link);
    // The parameter is the link as a std::string.
    dispatchNamedEvent(kEventWikipediaClick, nullptr, &link);
}

void Application::setLostFocusType(unsigned value)
{
    if (m_config)
        m_config->setUInt(cfg::kLostFocusType, value);
}

// ---- archive of the documents folder

std::string Application::packSaves(bool includeTextFiles) const
{
    return SaveArchive(m_documentsFolder).packFolder(includeTextFiles);
}

std::string Application::packFiles(const std::vector<std::string>& names, bool includeTextFiles) const
{
    return SaveArchive(m_documentsFolder).pack(names, includeTextFiles);
}

bool Application::unpackSaves(const void* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0)
        return false;
    if (!SaveArchive(m_documentsFolder).unpack(bytes, length))
        return false;
    // Converted only after a successful unpacking. The outcome of the conversion does not change
    // the result.
    convertSaves(true);
    return true;
}

void Application::convertSaves(bool full)
{
    services().convertGameSaves(full);
    // A pin code of -1 is what a reset in onConfigReceived() leaves behind. Kids-safe mode is then
    // switched off too, so it does not stay on without a code. The file is saved only when this
    // changed something.
    if (m_config && m_config->getLong(cfg::kOptionsPinCode) == -1 && m_config->getBool(cfg::kOptionsKidsSafe)) {
        m_config->setUInt(cfg::kOptionsKidsSafe, 0);
        (void)m_config->save();
    }
}

void countGlowTutorialEnd()
{
    Application* application = Application::instance();
    Config* config = application != nullptr ? application->getConfig() : nullptr;
    if (config == nullptr)
        return;
    // Raises the count in the configuration only; this function does not save the file.
    config->setULong(cfg::kGlowEndCount, config->getULong(cfg::kGlowEndCount) + 1);
}
