/*
 * Queues statistics events as ready-made request forms and hands them one at a time to Networking,
 * which answers through the listener calls. sendEvent appends an entry, update sends the front one
 * once the wait is over, and answered removes it on success or leaves it for another try. While
 * the background flag is set each change is also saved as XML, which loadText turns back into
 * entries. m_mutex guards the queue, the flags and the wait; it is not recursive, so save and the
 * other methods that lock it are called after it is released.
 */
#include "online/StatisticsManager.h"

#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "core/time/Clock.h"
#include "core/time/ZTime.h"
#include "online/Networking.h"
#include "online/ofxHttpResponse.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace {

const char* textOf(const TiXmlElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? text : "";
}

} // namespace

// An empty item is still pushed, as an empty string, because IDs and Values are paired by position
// and a skipped one would shift the rest. 64 entries load without a word; the 65th is logged and
// ends the reading, and the first 64 stay.
void StatisticsManager::readList(const TiXmlElement* form, const char* listName, const char* itemName,
                                 std::vector<std::string>& list) const
{
    const TiXmlElement* items = form->FirstChildElement(listName);
    if (items == nullptr)
        return;
    for (const TiXmlElement* item = items->FirstChildElement(itemName); item != nullptr;
         item = item->NextSiblingElement(itemName)) {
        if (list.size() == kMaxFields) {
            ofLog(OF_ERROR, "Statistics queue %s: a form has more than %zu \"%s\" entries; the rest are dropped.",
                  m_path.c_str(), kMaxFields, itemName);
            return;
        }
        list.push_back(textOf(item));
    }
}

StatisticsManager::StatisticsManager(Networking& networking, Config& config, std::string path, Sources sources)
    : m_networking(networking), m_config(config), m_path(std::move(path)), m_sources(std::move(sources))
{
    load();
}

StatisticsManager::~StatisticsManager()
{
    // The game ends here whichever way it goes (a closed window, a quit signal, the end of a
    // run): the events not yet sent are written and on disk before the process is gone.
    Device* device = Device::instance();
    if (device == nullptr)
        return;
    bool waiting = false;
    {
        std::lock_guard lock(m_mutex);
        waiting = !m_queue.empty();
    }
    // An empty queue is still written over an existing file; otherwise forms already delivered
    // would be loaded and sent again at the next start.
    if (!waiting && !device->fileExists(m_path))
        return;
    save();
    device->flushWrites();
}

// The text begins with "&" so that it can follow "?cmd=stat" directly, and is empty without a
// device. sendEvent calls this before it locks, so the source functions run without m_mutex held.
std::string StatisticsManager::commonQuery() const
{
    Device* device = Device::instance();
    if (device == nullptr)
        return {};
    // The game server's keys first, as every command carries them.
    std::string query = "&" + m_networking.commonQuery();
    if (Localization* localization = Localization::instance())
        query += "&lang=" + localization->resolveLanguage(localization->currentLanguage());
    query += "&timestamp=" + std::to_string(Clock::nowSeconds());
    query += "&timezone=" + device->getTimeZoneOffset();
    query += "&mana=" + std::to_string(m_config.getULong("initgame_params_mana"));
    query += "&mana_buy=" + std::to_string(m_config.getULong("initgame_params_mana_buy"));
    query += "&elements=" + std::to_string(m_sources.openedElements ? m_sources.openedElements() : 0);
    query += "&episode=" + urlEncode(currentGameName());
    query += "&session=" + std::to_string(m_config.getULong("social_net_session_number"));
    const std::string deviceIds = device->getDeviceIdQuery();
    if (!deviceIds.empty())
        query += "&" + deviceIds;
    return query;
}

std::string StatisticsManager::currentGameName() const
{
    return m_sources.currentGame ? m_sources.currentGame() : std::string();
}

void StatisticsManager::sendEvent(const std::string& name, const std::string& value)
{
    sendEvent(name, value, HttpForm());
}

// The device gets its own copy of the event at once, whatever becomes of the queued request. The
// name goes into the URL as given while the value is encoded here, so a name must already be fit
// for a query.
void StatisticsManager::sendEvent(const std::string& name, const std::string& value, HttpForm form)
{
    if (Device* device = Device::instance())
        device->sendStatEvent(name, urlDecode(value));
    if (form.method == 0)
        form.method = HttpForm::kQuery;
    form.action = "?cmd=stat" + commonQuery() + "&event=" + name + "&amount=" + urlEncode(value);
    form.listener = this;
    {
        std::lock_guard lock(m_mutex);
        // One entry is dropped before the new one is added, so the size stays at 100. With ids 1
        // to 100 waiting and 1 out, the next event pushes out 2; with nothing out it pushes out 1.
        if (m_queue.size() >= kLimit) {
            // The oldest waiting form goes; the one out stays until its answer.
            auto oldest = m_queue.begin();
            if (m_inFlight && oldest != m_queue.end() && oldest->id == m_sentId)
                ++oldest;
            if (oldest != m_queue.end())
                m_queue.erase(oldest);
        }
        m_queue.push_back({std::move(form), ++m_nextId});
    }
    if (isBackground())
        save();
}

void StatisticsManager::update(const ZTime& elapsed)
{
    std::unique_lock lock(m_mutex, std::try_to_lock);
    // The wait counts down only while the lock is had; a skipped frame is a frame short.
    if (!lock.owns_lock())
        return;
    m_wait -= elapsed.toSeconds();
    if (m_inFlight || m_wait > 0.0 || m_queue.empty())
        return;
    m_inFlight = true;
    m_sentId = m_queue.front().id;
    // The form is copied and its entry stays in the queue, so a failure needs no queueing again:
    // the same entry is still at the front for the next try.
    const HttpForm form = m_queue.front().form;
    // Released before the call, since an answer given from inside it would lock m_mutex again.
    lock.unlock();
    m_networking.sendStatistics(form);
}

void StatisticsManager::newResponse(const ofxHttpResponse& response)
{
    // Any other status, a 404 for instance, counts as a failure: the form is kept and sent again
    // after 15 seconds.
    answered(response.status == 200);
}

void StatisticsManager::newError(const ofxHttpResponse&)
{
    answered(false);
}

void StatisticsManager::answered(bool success)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_inFlight)
            return;
        m_inFlight = false;
        m_wait = success ? kWaitAfterSuccess : kWaitAfterFailure;
        if (success) {
            // Looked up by id and not simply taken from the front: ids are not reused, so if
            // loadText has replaced the queue meanwhile, the old id matches no entry and no unsent
            // event is lost.
            auto sent =
                std::find_if(m_queue.begin(), m_queue.end(), [this](const Entry& e) { return e.id == m_sentId; });
            if (sent != m_queue.end())
                m_queue.erase(sent);
        }
    }
    if (isBackground())
        save();
}

// The flag is set first and in its own block, so that the close event already counts as a
// background change and sendEvent can take the mutex. The goods go in encoded because sendEvent
// decodes the value for the device.
void StatisticsManager::onAppClose()
{
    {
        std::lock_guard lock(m_mutex);
        m_background = true;
    }
    sendEvent(kCloseEvent, urlEncode(m_sources.goodsJson ? m_sources.goodsJson() : std::string()));
    save();
}

void StatisticsManager::onEnterForeground()
{
    std::lock_guard lock(m_mutex);
    m_background = false;
}

bool StatisticsManager::isBackground() const
{
    std::lock_guard lock(m_mutex);
    return m_background;
}

std::size_t StatisticsManager::size() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::deque<HttpForm> StatisticsManager::forms() const
{
    std::lock_guard lock(m_mutex);
    std::deque<HttpForm> list;
    for (const Entry& entry : m_queue)
        list.push_back(entry.form);
    return list;
}

bool StatisticsManager::isInFlight() const
{
    std::lock_guard lock(m_mutex);
    return m_inFlight;
}

// The ids and the listener are left out because they mean nothing to a later run; loadText gives
// out both anew. The tree is built under the lock but printed after it, so other threads do not
// wait for the printing.
std::string StatisticsManager::saveText() const
{
    TiXmlElement root("Queue");
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& entry : m_queue) {
            const HttpForm& form = entry.form;
            TiXmlElement* element = addXmlElement(&root, "Form");
            element->SetAttribute("name", form.name);
            element->SetAttribute("method", form.method);
            TiXmlElement* ids = addXmlElement(element, "IDs");
            for (const std::string& id : form.IDs)
                addXmlText(addXmlElement(ids, "ID"), id);
            TiXmlElement* values = addXmlElement(element, "Values");
            for (const std::string& value : form.Values)
                addXmlText(addXmlElement(values, "Val"), value);
            addXmlText(addXmlElement(element, "Action"), form.action);
        }
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    root.Accept(&printer);
    return printer.Str();
}

void StatisticsManager::save()
{
    // Held from making the text to handing it over: of two threads saving at once, one could
    // otherwise write its older text over the newer. saveText locks m_mutex inside this lock, so a
    // caller must hold neither.
    std::lock_guard saving(m_saveMutex);
    Device* device = Device::instance();
    if (device == nullptr || !m_broken.keepAside("Statistics queue"))
        return;
    // The save writer replaces the file whole, in the order asked.
    if (!device->writeFileLater(m_path, saveText()))
        ofLog(OF_ERROR, "Statistics queue %s could not be written; the events are kept in memory.", m_path.c_str());
}

void StatisticsManager::load()
{
    Device* device = Device::instance();
    std::string text;
    if (device == nullptr)
        return;
    std::lock_guard saving(m_saveMutex);
    if (m_broken.read(m_path, text) != BrokenFile::Read::Read)
        return;
    // Text that did not load whole is passed to m_broken, partly read files included; a file of
    // nothing but white space holds no events and is left out.
    if (!loadText(text) && text.find_first_not_of(" \t\r\n") != std::string::npos)
        m_broken.noteCopy(m_path, text);
}

// Parses into a local queue without the lock and moves the entries in at the end, so text that is
// not XML leaves the present queue as it was.
bool StatisticsManager::loadText(const std::string& text)
{
    TiXmlDocument document;
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "Statistics queue %s is not XML (%s); the queue starts empty.", m_path.c_str(),
              document.Error() ? document.ErrorDesc() : "no element");
        return false;
    }
    std::deque<Entry> loaded;
    bool whole = true;
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement("Form"); element != nullptr;
         element = element->NextSiblingElement("Form")) {
        HttpForm form;
        if (const char* name = element->Attribute("name"))
            form.name = name;
        if (const char* method = element->Attribute("method"))
            form.method = readNumberOr<int>(method, 0, {m_path, "Form method"}, 0, HttpForm::kQuery | HttpForm::kPost);
        readList(element, "IDs", "ID", form.IDs);
        readList(element, "Values", "Val", form.Values);
        form.action = textOf(element->FirstChildElement("Action"));
        // Our forms are URL-encoded text; bytes that are not UTF-8 mean damage, and the XML
        // reader may have taken markup into them, so the form would not read back as written.
        const auto utf8 = [](const std::vector<std::string>& texts) {
            return std::all_of(texts.begin(), texts.end(), [](const std::string& text) { return isValidUtf8(text); });
        };
        if (!isValidUtf8(form.name) || !isValidUtf8(form.action) || !utf8(form.IDs) || !utf8(form.Values)) {
            ofLog(OF_ERROR, "Statistics queue %s: a form holds text that is not UTF-8; it is dropped.", m_path.c_str());
            whole = false;
            continue;
        }
        form.listener = this;
        loaded.push_back({std::move(form), 0});
    }
    // A file never holds more than the limit and the close event; more is not ours to send.
    if (loaded.size() > kLimit) {
        ofLog(OF_ERROR, "Statistics queue %s holds %zu forms; the oldest %zu are dropped.", m_path.c_str(),
              loaded.size(), loaded.size() - kLimit);
        // Of 103 forms the first 3 go and the newest 100 stay, in their order.
        loaded.erase(loaded.begin(), loaded.end() - static_cast<std::ptrdiff_t>(kLimit));
        whole = false;
    }
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_inFlight = false;
    for (Entry& entry : loaded) {
        entry.id = ++m_nextId;
        m_queue.push_back(std::move(entry));
    }
    return whole;
}
