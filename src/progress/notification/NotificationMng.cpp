/*
 * Keeps the log's entries in memory in the order they were added and mirrors them to one XML file.
 * Construction loads the file; adding an entry, marking one shown and resetting the new count each
 * write the whole list again. Click parameters are held as layout names in memory but saved as
 * dictionary keys where one is known: addNotification looks up the key for a name, and loadText
 * the name for a key. Each clearing of the list raises the generation, which tells holders of
 * entry pointers to drop them. A file that fails to parse is remembered, so that save can set it
 * aside before writing over it.
 */
#include "progress/notification/NotificationMng.h"

#include "core/device/Device.h"
#include "core/device/XmlSaveFile.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationInfo2.h"
#include "progress/notification/NotificationInfo3.h"
#include "progress/notification/NotificationInfo4.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace {

// The file holds three levels; anything far deeper is refused before the recursive parser sees it.
constexpr int kMaxFileDepth = 16;

const XmlSaveFile& reader()
{
    // Built on first use and shared by later loads.
    static const XmlSaveFile file("Notification log", "the log starts empty", kMaxFileDepth);
    return file;
}

// An empty entry of the kind an element names; null for other names.
std::unique_ptr<NotificationInfo> makeKind(const std::string& name)
{
    // These names must match each kind's getTypeName, which saveElement writes. A kind without a
    // branch here is skipped on loading, and the next save then leaves its entries out of the
    // file.
    if (name == "Notification")
        return std::make_unique<NotificationInfo>();
    if (name == "Notification2")
        return std::make_unique<NotificationInfo2>();
    if (name == "Notification3")
        return std::make_unique<NotificationInfo3>();
    if (name == "Notification4")
        return std::make_unique<NotificationInfo4>();
    return nullptr;
}

} // namespace

NotificationMng::NotificationMng(std::string savePath, std::string dictionaryPath)
    : m_savePath(std::move(savePath)), m_dictionaryPath(std::move(dictionaryPath))
{
    load();
}

NotificationMng::~NotificationMng()
{
    // Events stop first, then the entries are saved while they still exist; saving after clear
    // would write an empty log.
    unlistenAll();
    save();
    clear();
}

std::string NotificationMng::dictionaryText() const
{
    std::string text;
    Device* device = Device::instance();
    // An empty result stands for no path, no device or a failed read alike, and callers then go on
    // without a dictionary.
    if (m_dictionaryPath.empty() || device == nullptr || !device->readResourceFile(m_dictionaryPath, text))
        return {};
    return text;
}

void NotificationMng::addNotification(std::unique_ptr<NotificationInfo> info)
{
    if (!info)
        return;
    // A key that is already set is kept. Otherwise the dictionary is searched by text: with an
    // entry <shop>ShopMoney</shop>, the parameter "ShopMoney" gets the key "shop". Without a match
    // the key stays empty and the parameter is saved as it is.
    if (!info->getClickParam().empty() && info->getLayoutKey().empty()) {
        // The key of the first dictionary entry naming the parameter.
        TiXmlDocument dictionary;
        const std::string text = dictionaryText();
        if (!text.empty() && parseXml(dictionary, text) && dictionary.RootElement() != nullptr) {
            for (const TiXmlElement* entry = dictionary.RootElement()->FirstChildElement(); entry != nullptr;
                 entry = entry->NextSiblingElement()) {
                if (getElementText(entry, "") == info->getClickParam()) {
                    info->setLayoutKey(entry->Value());
                    break;
                }
            }
        }
    }
    m_entries.push_back(std::move(info));
    ++m_newCount;
    int waiting = 0;
    // Walks from newest to oldest, counting unshown entries until three are found, and marks
    // everything older as shown. With A, B, C and D unshown and D the newest, D, C and B keep
    // waiting and A is marked. Entries already shown do not use up a place.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (waiting >= kMaxUnshown)
            (*it)->setShown(true);
        else if (!(*it)->isShown())
            ++waiting;
    }
    save();
}

void NotificationMng::clear()
{
    m_entries.clear();
    // Rises even when the list was already empty, and one load can raise it twice, so holders
    // should compare for a difference and not for a step of one.
    ++m_generation;
}

NotificationInfo* NotificationMng::findUnshown()
{
    for (const auto& entry : m_entries)
        if (!entry->isShown())
            return entry.get();
    return nullptr;
}

void NotificationMng::markShown(NotificationInfo* info)
{
    // The pointer is only compared until a match is found, so one whose entry has been deleted is
    // not followed here.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [info](const std::unique_ptr<NotificationInfo>& e) { return e.get() == info; });
    if (info == nullptr || found == m_entries.end())
        return;
    info->setShown(true);
    save();
}

std::vector<NotificationInfo*> NotificationMng::getList()
{
    std::vector<NotificationInfo*> list;
    for (const auto& entry : m_entries)
        list.push_back(entry.get());
    return list;
}

void NotificationMng::resetNewCount()
{
    m_newCount = 0;
    // Saved at once, so the count is still 0 after a restart.
    save();
}

TiXmlElement NotificationMng::saveElement() const
{
    TiXmlElement root("Notifications");
    addXmlTextInt(addXmlElement(&root, "NewInLogCount"), m_newCount);
    // The element name records the kind, which makeKind needs to create the right object on
    // loading.
    for (const auto& entry : m_entries)
        (void)entry->saveXml(addXmlElement(&root, entry->getTypeName()));
    return root;
}

std::string NotificationMng::saveText() const
{
    return XmlSaveFile::print(saveElement());
}

void NotificationMng::save() const
{
    Device* device = Device::instance();
    // When the unreadable file cannot be set aside, nothing is written, so its contents stay on
    // disk and the new entries live only in memory.
    if (!m_broken.keepAside("Notification log"))
        return;
    bool mended = false;
    const std::string text = XmlSaveFile::print(saveElement(), &mended);
    // Logged once per object, since the same entries would be mended again on every save. The flag
    // is mutable because save is const.
    if (mended && !m_mendLogged) {
        m_mendLogged = true;
        ofLog(OF_ERROR, "Notification log %s is written with U+FFFD for bytes of its entries that are not UTF-8 text.",
              m_savePath.c_str());
    }
    // The device replaces the file whole: a failed write leaves the previous file.
    if (device == nullptr || !device->writeFile(m_savePath, text))
        ofLog(OF_ERROR, "Notification log %s could not be written; the entries are kept in memory.",
              m_savePath.c_str());
}

void NotificationMng::load()
{
    // Cleared before reading, so a missing device or an unreadable file leaves an empty log and
    // not the old entries.
    clear();
    Device* device = Device::instance();
    std::string text;
    if (device == nullptr || m_broken.read(m_savePath, text) != BrokenFile::Read::Read)
        return;
    // A blank file holds nothing to keep.
    if (!loadText(text) && text.find_first_not_of(" \t\r\n") != std::string::npos)
        m_broken.noteCopy(m_savePath, text);
}

bool NotificationMng::loadText(const std::string& text)
{
    clear();
    TiXmlDocument document;
    if (!reader().parse(text, m_savePath, document))
        return false;
    TiXmlDocument dictionary;
    bool haveDictionary = false;
    bool dictionaryRead = false;
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        const std::string name = element->Value();
        if (name == "NewInLogCount") {
            m_newCount = getElementTextInt(element, 0);
            continue;
        }
        std::unique_ptr<NotificationInfo> info = makeKind(name);
        // Elements with unknown names are passed over without failing the load.
        if (!info)
            continue;
        (void)info->loadXml(element);
        const std::string param = info->getClickParam();
        if (!param.empty()) {
            // Read once per load, and only when an entry needs it.
            if (!dictionaryRead) {
                // Set before the attempt, so a dictionary that cannot be read is not tried again
                // for every entry.
                dictionaryRead = true;
                const std::string words = dictionaryText();
                haveDictionary = !words.empty() && parseXml(dictionary, words) && dictionary.RootElement() != nullptr;
            }
            const TiXmlElement* entry =
                haveDictionary ? dictionary.RootElement()->FirstChildElement(param.c_str()) : nullptr;
            // A parameter that is no key in the dictionary gives an empty text here and stays as
            // written, with no layout key.
            const std::string layout = getElementText(entry, "");
            if (!layout.empty()) {
                // With <shop>ShopMoney</shop>, a saved "shop" becomes the key and "ShopMoney" the
                // parameter, and the next save writes "shop" again.
                info->setLayoutKey(param);
                info->setClickParam(layout);
            }
        }
        // File order becomes list order, oldest first. The limit of three waiting entries is not
        // applied here but when the next entry is added.
        m_entries.push_back(std::move(info));
    }
    return true;
}
