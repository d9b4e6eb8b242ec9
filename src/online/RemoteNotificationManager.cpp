/*
 * Queues push notifications, runs them one by one and keeps the player's push setting in step with
 * the device. Both add methods go through enqueue; processQueue takes the front entry, records its
 * number in the configuration and hands it over to its kind. Layout changes and newly received
 * notifications drive the queue, and a finished notification does not start the next by itself.
 * The push state changes at construction, after a confirmed message box and when the token
 * changes.
 */
#include "online/RemoteNotificationManager.h"

#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "goods/GoodsServices.h"
#include "online/RemoteNotification.h"
#include "render/widgets/Widget.h"
#include "screens/ZMessageBox.h"

namespace {

constexpr char kLaunched[] = "launched";
constexpr char kReceived[] = "received";

// The fields of one comma-separated line; a field in double quotes may hold commas, and
// two double quotes inside it stand for one.
std::vector<std::string> splitFields(const std::string& line)
{
    // Starts with one empty field, so an empty line yields one empty field, not none. The line
    // a,"b,""c" yields two fields: a and b,"c.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Must be tested before the closing quote, or the first of two quotes would end the
            // quoted part.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

} // namespace

RemoteNotificationManager::RemoteNotificationManager(Device& device, Config& config, Hooks hooks)
    : m_device(device), m_config(config), m_hooks(std::move(hooks))
{
    // On the first run no choice is stored, so the device's state becomes the choice and the two
    // agree. Later a stored "1" on a device with push off asks for registration and gives
    // kRequested; a stored "0" with push on unregisters and gives kOff. A stored text that is not
    // a number counts as off.
    const bool enabled = m_device.getRemoteNotificationTypes();
    if (m_config.getString(cfg::kConfigRemoteNotificationState).empty())
        m_config.setString(cfg::kConfigRemoteNotificationState, enabled ? "1" : "0");
    bool ok = false;
    const unsigned long value = parseUnsigned(m_config.getString(cfg::kConfigRemoteNotificationState), ok);
    const bool choice = ok && value != 0;
    if (enabled != choice) {
        m_device.registerRemoteNotifications(choice);
        m_pushState = choice ? kRequested : kOff;
    } else {
        m_pushState = choice ? kOn : kOff;
    }
    listen(kEventLayoutDidChange);
    listen(kEventRemoteNotificationTokenChanged);
}

RemoteNotificationManager::~RemoteNotificationManager()
{
    // An open box may still hold this object or the current notification as its delegate, and both
    // are about to go. The current one is destroyed only after this body, so its pointer is still
    // good here. The cast gives null when there is no current notification or its kind takes no
    // dialog calls.
    unlistenAll();
    GoodsServices& services = GoodsServices::instance();
    services.forgetDialogDelegate(this);
    if (auto* delegate = dynamic_cast<DialogDelegate*>(m_current.get()))
        services.forgetDialogDelegate(delegate);
}

bool RemoteNotificationManager::enqueue(const std::string& kind, std::uint64_t number, const std::string& origin,
                                        const std::string& params)
{
    // The object is made at once, so an unknown kind is refused here and never enters the queue. A
    // repeated number is not checked here; processQueue drops it.
    std::unique_ptr<RemoteNotification> made =
        createByName<RemoteNotification>(FactoryRegistry::instance(), "remote_notification_" + kind);
    if (!made) {
        ofLog(OF_WARNING, "Push notification %llu of unknown kind \"%s\" dropped",
              static_cast<unsigned long long>(number), kind.c_str());
        return false;
    }
    m_queue.push_back({std::move(made), number, origin, params});
    return true;
}

bool RemoteNotificationManager::addLaunched(const std::string& kind, std::uint64_t number, const std::string& params)
{
    return enqueue(kind, number, kLaunched, params);
}

bool RemoteNotificationManager::addReceived(const std::string& kind, std::uint64_t number, const std::string& params)
{
    if (!enqueue(kind, number, kReceived, params))
        return false;
    // True means queued, not handled: with no screen, an intermediate one or no hook, the entry
    // waits for the next layout change.
    Widget* screen = m_hooks.currentScreen ? m_hooks.currentScreen() : nullptr;
    if (screen != nullptr && !screen->isIntermediate())
        processQueue();
    return true;
}

std::set<std::uint64_t> RemoteNotificationManager::readProcessed(const std::string& line)
{
    std::set<std::uint64_t> numbers;
    for (const std::string& field : splitFields(line)) {
        bool ok = false;
        const unsigned long value = parseUnsigned(field, ok);
        if (ok && !field.empty())
            numbers.insert(value);
    }
    return numbers;
}

std::string RemoteNotificationManager::writeProcessed(const std::set<std::uint64_t>& numbers)
{
    std::string line;
    // The set yields the numbers in ascending order and without repeats. They hold digits only, so
    // no quoting is needed for readProcessed to get them back.
    for (std::uint64_t number : numbers) {
        if (!line.empty())
            line += ',';
        line += std::to_string(number);
    }
    return line;
}

void RemoteNotificationManager::processQueue()
{
    // An unfinished notification blocks the queue. This also stops a layout change caused by its
    // own handle call from starting the next one.
    if (m_current) {
        if (!m_current->isFinished())
            return;
        m_current.reset();
    }
    if (m_queue.empty())
        return;
    std::set<std::uint64_t> processed = readProcessed(m_config.getString(cfg::kProcessedRemoteNotifications));
    // With 4 already recorded and a queue of 4, 4, 9, both 4s are dropped and 9 is handled.
    // Repeats further back are caught when they reach the front, since the record is read again on
    // each call.
    while (!m_queue.empty() && processed.count(m_queue.front().number) != 0)
        m_queue.pop_front();
    if (m_queue.empty())
        return;
    // Moved out before the pop, so that origin and params live until handle returns.
    Entry entry = std::move(m_queue.front());
    m_queue.pop_front();
    m_current = std::move(entry.kind);
    // Recorded before the kind runs: a kind that brings a new screen must not run twice.
    processed.insert(entry.number);
    m_config.setString(cfg::kProcessedRemoteNotifications, writeProcessed(processed));
    m_current->handle(entry.origin, entry.params);
}

bool RemoteNotificationManager::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == kEventLayoutDidChange) {
        processQueue();
    } else if (event->name == kEventRemoteNotificationTokenChanged) {
        // The stored token decides: an empty one means off, any other turns kRequested into kOn.
        // The hook is called in both cases.
        m_pushState = m_config.getString(cfg::kSocialNetPushToken).empty() ? kOff : kOn;
        if (m_hooks.sendToken)
            m_hooks.sendToken();
    }
    return false;
}

void RemoteNotificationManager::askEnable(bool on, const std::string& eventName)
{
    // Kept until dialogClosed; a further call replaces it. Neither the setting nor the push state
    // changes before the player confirms.
    m_pendingEvent = eventName;
    const char* text = on ? "MESSAGEBOX_SET_BONUSES_ON" : "MESSAGEBOX_SET_BONUSES_OFF";
    (void)GoodsServices::instance().openMessageBox(this, on ? kTagSwitchOn : kTagSwitchOff, text, "MESSAGEBOX_YES",
                                                   "MESSAGEBOX_NO");
}

void RemoteNotificationManager::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    // Only the yes button switches: closing the box is no answer.
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft)
        return;
    // Switching on stops at kRequested, because kOn needs the token event. Switching off takes
    // effect at once.
    if (tag == kTagSwitchOn) {
        m_config.setString(cfg::kConfigRemoteNotificationState, "1");
        m_device.registerRemoteNotifications(true);
        m_pushState = kRequested;
    } else if (tag == kTagSwitchOff) {
        m_device.registerRemoteNotifications(false);
        m_config.setString(cfg::kConfigRemoteNotificationState, "0");
        m_pushState = kOff;
    } else {
        return;
    }
    if (!m_pendingEvent.empty())
        dispatchNamedEvent(m_pendingEvent, this);
}
