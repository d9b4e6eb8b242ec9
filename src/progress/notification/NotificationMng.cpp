#include "progress/notification/NotificationMng.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "progress/notification/NotificationInfo.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace {

// The file holds three levels; anything far deeper is refused before the recursive parser sees it.
constexpr int kMaxFileDepth = 16;
constexpr const char* kValueNames[] = {"Val1", "Val2", "Val3"};

std::string typeName(const NotificationInfo& info)
{
    const std::size_t values = std::min<std::size_t>(info.getValues().size(), 3);
    return values == 0 ? std::string("Notification") : "Notification" + std::to_string(values + 1);
}

// How many values an element name's kind carries; -1 for other names.
int valuesOfKind(const std::string& name)
{
    if (name == "Notification")
        return 0;
    if (name == "Notification2")
        return 1;
    if (name == "Notification3")
        return 2;
    if (name == "Notification4")
        return 3;
    return -1;
}

std::int64_t now()
{
    const Application* application = Application::instance();
    return application != nullptr ? application->getLastUpdateTime() : ofGetSystemTime() / 1000;
}

void addText(TiXmlElement* parent, const char* name, const std::string& text)
{
    addXmlText(addXmlElement(parent, name), text);
}

std::string childText(const TiXmlElement* element, const char* name)
{
    return getElementText(element->FirstChildElement(name), "");
}

} // namespace

NotificationMng::NotificationMng(std::string savePath, std::string dictionaryPath)
    : m_savePath(std::move(savePath)), m_dictionaryPath(std::move(dictionaryPath))
{
    load();
}

NotificationMng::~NotificationMng()
{
    save();
    clear();
}

std::string NotificationMng::dictionaryText() const
{
    std::string text;
    Device* device = Device::instance();
    if (m_dictionaryPath.empty() || device == nullptr || !device->readResourceFile(m_dictionaryPath, text))
        return {};
    return text;
}

void NotificationMng::addNotification(std::unique_ptr<NotificationInfo> info)
{
    if (!info)
        return;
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
    save();
}

std::string NotificationMng::saveText() const
{
    TiXmlElement root("Notifications");
    addXmlTextInt(addXmlElement(&root, "NewInLogCount"), m_newCount);
    for (const auto& entry : m_entries) {
        TiXmlElement* element = addXmlElement(&root, typeName(*entry));
        const std::vector<std::string>& values = entry->getValues();
        for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 3); ++i)
            addText(element, kValueNames[i], values[i]);
        addText(element, "Msg", entry->getMessage());
        addText(element, "Icon", entry->getIcon());
        addText(element, "Shown", entry->isShown() ? "1" : "0");
        if (entry->hasClickCmd()) {
            addText(element, "ClickCmd", entry->getClickCmd());
            if (!entry->getClickParam().empty())
                addText(element, "ClickParam",
                        entry->getLayoutKey().empty() ? entry->getClickParam() : entry->getLayoutKey());
            if (!entry->getClickHandler().empty())
                addText(element, "ClickHandler", entry->getClickHandler());
        }
        addXmlTextInt(addXmlElement(element, "Time"), static_cast<std::int32_t>(entry->getTime()));
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    root.Accept(&printer);
    return printer.Str();
}

void NotificationMng::save() const
{
    Device* device = Device::instance();
    if (!m_broken.keepAside("Notification log"))
        return;
    // The device replaces the file whole: a failed write leaves the previous file.
    if (device == nullptr || !device->writeFile(m_savePath, saveText()))
        ofLog(OF_ERROR, "Notification log %s could not be written; the entries are kept in memory.",
              m_savePath.c_str());
}

void NotificationMng::load()
{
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
    const int depth = xmlNestingDepth(text);
    TiXmlDocument document;
    if (depth > kMaxFileDepth) {
        ofLog(OF_ERROR, "Notification log %s nests %d levels deep, far more than it holds; the log starts empty.",
              m_savePath.c_str(), depth);
        return false;
    }
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "Notification log %s is not XML (%s); the log starts empty.", m_savePath.c_str(),
              document.Error() ? document.ErrorDesc() : "no element");
        return false;
    }
    TiXmlDocument dictionary;
    bool haveDictionary = false;
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        const std::string name = element->Value();
        if (name == "NewInLogCount") {
            m_newCount = getElementTextInt(element, 0);
            continue;
        }
        const int values = valuesOfKind(name);
        if (values < 0)
            continue;
        std::string param = childText(element, "ClickParam");
        std::string key;
        if (!param.empty()) {
            if (!haveDictionary) {
                const std::string words = dictionaryText();
                haveDictionary = !words.empty() && parseXml(dictionary, words) && dictionary.RootElement() != nullptr;
            }
            const TiXmlElement* entry =
                haveDictionary ? dictionary.RootElement()->FirstChildElement(param.c_str()) : nullptr;
            const std::string layout = getElementText(entry, "");
            if (!layout.empty()) {
                key = param;
                param = layout;
            }
        }
        auto info = std::make_unique<NotificationInfo>(childText(element, "Msg"), childText(element, "Icon"),
                                                       childText(element, "ClickCmd"), param,
                                                       childText(element, "ClickHandler"));
        info->setLayoutKey(key);
        std::vector<std::string> read;
        for (int i = 0; i < values; ++i)
            read.push_back(childText(element, kValueNames[i]));
        info->setValues(std::move(read));
        info->setShown(getElementTextInt(element->FirstChildElement("Shown"), 0) != 0);
        const TiXmlElement* time = element->FirstChildElement("Time");
        info->setTime(time != nullptr && time->GetText() != nullptr ? getElementTextInt(time, 0) : now());
        m_entries.push_back(std::move(info));
    }
    return true;
}
