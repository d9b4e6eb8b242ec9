/*
 * Owns the goods and bonus packs, fills them from the shop folder's XML files and the
 * configuration, and finds them by name. Duplicates are treated in opposite ways: the first good
 * of a name stays, while a later pack replaces and destroys the earlier one, so load order
 * matters. Callers get plain pointers that last only until the entry is replaced, removed or
 * cleared. Both maps are sorted by name, which fixes the order of updates, of the JSON text and of
 * the weighted pack choice.
 */
#include "goods/CommodityManager.h"

#include "core/app/FactoryRegistry.h"
#include "core/app/ZMutexLocker.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/time/Random.h"

#include <algorithm>

namespace {

CommodityManager* g_instance = nullptr;

constexpr char kGoodsFileSuffix[] = "_commodities.xml";

std::string joinFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

CommodityManager::~CommodityManager()
{
    // Only the current registry resets the pointer; destroying another one leaves lookups working.
    if (g_instance == this)
        g_instance = nullptr;
}

CommodityManager* CommodityManager::instance()
{
    return g_instance;
}

Commodity* findGood(const std::string& name)
{
    return g_instance != nullptr ? g_instance->getCommodity(name) : nullptr;
}

void CommodityManager::setInstance(CommodityManager* manager)
{
    g_instance = manager;
}

void CommodityManager::readCommodities(const std::string& path)
{
    Device* device = Device::instance();
    std::string text;
    if (device == nullptr || !device->readResourceFile(path, text))
        return;
    TiXmlDocument document;
    if (!parseXml(document, text)) {
        ofLog(OF_ERROR, "Goods file %s is not valid XML (%s, row %d); it gives no goods.", path.c_str(),
              document.ErrorDesc(), document.ErrorRow());
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::string(root->Value()) != "Commodities")
        return;
    for (const TiXmlElement* entry = root->FirstChildElement("Commodity"); entry != nullptr;
         entry = entry->NextSiblingElement("Commodity")) {
        const char* nameText = entry->Attribute("name");
        const std::string name = nameText != nullptr ? nameText : "";
        if (name.empty() || m_commodities.count(name) != 0)
            continue; // the first entry of a name wins
        // The factory must be able to make an object for the name; otherwise the entry is passed
        // over without a log line.
        std::unique_ptr<Commodity> good = createByName<Commodity>(FactoryRegistry::instance(), name);
        if (!good)
            continue;
        CommodityInfo& info = good->getInfo();
        info.name = name;
        // A missing attribute comes back as null, which a std::string must not be built from, so
        // it becomes empty text.
        auto text = [entry](const char* attribute) {
            const char* value = entry->Attribute(attribute);
            return std::string(value != nullptr ? value : "");
        };
        info.icon = text("icon");
        info.icon_big = text("icon_big");
        info.short_desc = text("short_desc");
        info.long_desc = text("long_desc");
        info.title = text("title");
        info.price = text("price");
        int amount = 0;
        // An absent amount is no error: it leaves the 0 set above and logs nothing. Only text that
        // does not parse as a number is reported.
        if (entry->QueryIntAttribute("amount", &amount) == TIXML_WRONG_TYPE) {
            ofLog(OF_ERROR, "Goods file %s: amount \"%s\" of %s is not a number; 0 is used.", path.c_str(),
                  entry->Attribute("amount"), name.c_str());
            amount = 0;
        }
        info.amount = amount;
        m_commodities.emplace(name, std::move(good));
    }
    for (const TiXmlElement* element = root->FirstChildElement("BonusPack"); element != nullptr;
         element = element->NextSiblingElement("BonusPack")) {
        auto pack = std::make_unique<BonusPack>();
        pack->readXml(*element);
        storePack(std::move(pack));
    }
}

// The plain file is read first, so its goods win over the same names in the extra files. Packs
// work the other way round: those of the configuration come last and replace packs of the same
// name from the files.
void CommodityManager::loadAll(const std::string& shopFolder)
{
    readCommodities(joinFolder(shopFolder, "commodities.xml"));
    std::vector<std::string> extra;
    if (Device* device = Device::instance()) {
        std::vector<Device::DirectoryEntry> entries;
        device->listDirectory(shopFolder, entries);
        // The array size includes the closing zero character, hence the minus one. The size test
        // below also asks for at least one character before the suffix; "commodities.xml" lacks
        // the leading underscore, so it is not read twice.
        const std::size_t suffix = sizeof kGoodsFileSuffix - 1;
        for (const Device::DirectoryEntry& entry : entries) {
            if (entry.isFolder == 0 && entry.name.size() > suffix && entry.name.ends_with(kGoodsFileSuffix))
                extra.push_back(entry.name);
        }
    }
    // Name order, whatever order the folder listing gives.
    std::sort(extra.begin(), extra.end());
    for (const std::string& name : extra)
        readCommodities(joinFolder(shopFolder, name));
    loadBonusPacksFromConfig();
}

void CommodityManager::refreshAll()
{
    for (const auto& [name, good] : m_commodities)
        good->refresh();
}

Commodity* CommodityManager::getCommodity(const std::string& name) const
{
    auto it = m_commodities.find(name);
    return it != m_commodities.end() ? it->second.get() : nullptr;
}

void CommodityManager::update()
{
    for (const auto& [name, good] : m_commodities)
        good->update();
}

std::string CommodityManager::toJson() const
{
    std::string out = "{";
    bool first = true;
    for (const auto& [name, good] : m_commodities) {
        if (!first)
            out += ",";
        first = false;
        out += "\"";
        for (char c : name) {
            // Quotes and backslashes get a backslash in front, so that a name cannot end its JSON
            // string early.
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += "\":" + std::to_string(good->getAmount());
    }
    return out + "}";
}

void CommodityManager::clear()
{
    m_packs.clear();
    m_commodities.clear();
}

void CommodityManager::clearCommodities()
{
    // Ends every good, so pointers from getCommodity or findGood become invalid; the packs stay.
    m_commodities.clear();
}

void CommodityManager::loadBonusPacksFromConfig()
{
    const Config* store = goodsConfig();
    if (store == nullptr)
        return;
    // Held over the whole batch, since addBonusPack and storePack take no lock themselves.
    ZMutexLocker lock(m_mutex);
    std::vector<std::string> keys;
    store->collectKeys(keys, "bonus_pack_", true);
    for (const std::string& key : keys)
        addBonusPack(store->getString(key));
}

BonusPack* CommodityManager::storePack(std::unique_ptr<BonusPack> pack)
{
    // The pack's name must be filled in by now, as it becomes the key. The slot is looked up
    // before the move, which leaves the pointer empty.
    std::unique_ptr<BonusPack>& slot = m_packs[pack->name];
    slot = std::move(pack);
    return slot.get();
}

BonusPack* CommodityManager::addBonusPack(const std::string& json)
{
    auto pack = std::make_unique<BonusPack>();
    pack->readJson(json);
    return storePack(std::move(pack));
}

BonusPack* CommodityManager::getBonusPack(const std::string& name)
{
    auto it = m_packs.find(name);
    if (it != m_packs.end())
        return it->second.get();
    // Unless a pack really has this name, it stands for a random draw among the day 5 packs
    // without mana, so repeated calls can return different packs.
    if (name == "bonuspack")
        return pickRandomBonusPack(5, true);
    return nullptr;
}

BonusPack* CommodityManager::pickRandomBonusPack(int day, bool excludeMana)
{
    const double r = static_cast<double>(Random::next()) / static_cast<double>(Random::kMax);
    return pickBonusPackAt(day, excludeMana, r);
}

BonusPack* CommodityManager::pickBonusPackAt(int day, bool excludeMana, double r)
{
    double sum = 0.0;
    BonusPack* last = nullptr;
    auto candidate = [day, excludeMana](const BonusPack& pack) {
        // Days above 4 also accept the day 5 packs: day 7 takes packs of day 7 and day 5, while
        // day 3 takes only its own.
        if (pack.day != day && !(day > 4 && pack.day == 5))
            return false;
        // Mana packs are recognised by "mana" anywhere in their name, so naming a pack decides
        // whether it can be left out.
        return !(excludeMana && pack.name.find("mana") != std::string::npos);
    };
    for (const auto& [name, pack] : m_packs) {
        if (candidate(*pack)) {
            sum += std::max(pack->chance, 0);
            // Remembers the last pack that can be drawn, as the fallback for the end of the second
            // loop.
            if (pack->chance > 0)
                last = pack.get();
        }
    }
    // Callers must expect null: when no candidate has a positive chance, which would also make the
    // division below one by zero, and for a draw of 0.
    if (sum <= 0.0 || r <= 0.0)
        return nullptr;
    // Chances of 1, 0 and 3 give running shares of 0.25, 0.25 and 1: a draw of 0.25 takes the
    // first pack and 0.3 the third. A pack without a chance is never returned.
    double share = 0.0;
    for (const auto& [name, pack] : m_packs) {
        if (!candidate(*pack))
            continue;
        share += std::max(pack->chance, 0) / sum;
        if (share >= r && pack->chance > 0)
            return pack.get();
    }
    // Rounding can leave the final share just under 1, so a draw of 1 may pass every pack and end
    // here.
    return last;
}

bool CommodityManager::findBonusPacksByPrefix(const std::string& prefix, std::vector<BonusPack*>& out) const
{
    bool found = false;
    // Names with a common prefix lie next to each other in the sorted map, so the walk starts at
    // the first and stops at the first mismatch. An empty prefix matches every pack. Results are
    // appended to what the list already holds.
    for (auto it = m_packs.lower_bound(prefix); it != m_packs.end() && it->first.starts_with(prefix); ++it) {
        out.push_back(it->second.get());
        found = true;
    }
    return found;
}

void CommodityManager::removeBonusPack(const std::string& name)
{
    m_packs.erase(name);
}
