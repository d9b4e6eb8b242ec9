/*
 * Turns the promos the manager holds for a placement's types into entries, sorts and shuffles
 * them, and hands them out as a rotating queue. A reload from the manager runs readEntries and
 * then order; pickNext later takes the first usable entry and moves it to the back. The entries
 * are owned here but point at promos the manager owns, so neither outlives a new answer. The promo
 * id noted at the end of order tells pickNext when a round is over and a new shuffle is due.
 */
#include "promo/PromoOperator.h"

#include "core/json/Json.h"
#include "core/time/Random.h"
#include "promo/Promo.h"
#include "promo/PromoManager.h"

#include <algorithm>
#include <utility>

namespace {

bool isListed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

PromoOperator::PromoOperator(PromoManager& manager, std::vector<std::string> types, std::vector<std::string> fileRoles,
                             std::vector<std::string> textRoles, bool readNow)
    : m_manager(manager),
      m_types(std::move(types)),
      m_fileRoles(std::move(fileRoles)),
      m_textRoles(std::move(textRoles))
{
    // Registration comes before reading, and the destructor undoes it so the manager keeps no
    // pointer to a dead operator.
    m_manager.addOperator(this);
    if (readNow) {
        readEntries();
        order();
    }
}

PromoOperator::~PromoOperator()
{
    m_manager.removeOperator(this);
}

void PromoOperator::reload()
{
    readEntries();
    order();
}

// Entries come out grouped by type in the order of the type list, and in answer order within a
// type. Clearing destroys the old entries, so a pointer from an earlier pickNext is invalid
// afterwards.
void PromoOperator::readEntries()
{
    m_entries.clear();
    for (const std::string& type : m_types) {
        for (Promo* promo : m_manager.getPromos(type))
            m_entries.push_back(readEntry(*promo, m_fileRoles, m_textRoles));
    }
}

std::unique_ptr<PromoEntry> PromoOperator::readEntry(Promo& promo, const std::vector<std::string>& fileRoles,
                                                     const std::vector<std::string>& textRoles)
{
    auto entry = std::make_unique<PromoEntry>();
    entry->promo = &promo;
    const Json json(promo.getJson());
    entry->verticalPriority = json.get("vertical_priority").asIntOr(0);
    entry->horizontalPriority = json.get("horizontal_priority").asIntOr(0);
    const JsonRef content = json.get("content");
    // Without a content array the entry still takes part in the ordering, with its priorities but
    // no files, texts or link.
    if (!content.isArray())
        return entry;
    for (JsonRef item = content.firstChild(); !item.isNull(); item.next()) {
        const std::string type = item.get("type").toString("");
        const std::string name = item.get("name").toString("");
        if (type == "file") {
            if (isListed(fileRoles, name)) {
                const std::string url = item.get("path").toString("") + item.get("filename").toString("");
                // The content is looked up by its full URL, path and filename joined; of two items
                // with the same role the later one wins.
                entry->files[name] = promo.findContent(url);
            }
        } else if (type == "url") {
            if (name == "promo_link") {
                entry->link = item.get("url").toString("");
                entry->target.platform = item.get("platform").toString("");
                entry->target.store = item.get("store").toString("");
                entry->target.gameType = item.get("game_type").toString("");
                entry->target.gameId = item.get("game_id").toString("");
            }
        } else if (type == "text") {
            if (isListed(textRoles, name))
                entry->texts[name] = item.get("text").toString("");
        }
    }
    return entry;
}

// Works in two passes: a selection sort puts higher vertical priorities first, then each run of
// equal priority is shuffled by weighted draws without replacement. Vertical priorities 1, 5, 5
// become 5, 5, 1, and only the two 5s are shuffled with each other.
void PromoOperator::order()
{
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (m_entries[j]->verticalPriority > m_entries[best]->verticalPriority)
                best = j;
        }
        std::swap(m_entries[i], m_entries[best]);
    }
    for (std::size_t start = 0; start < count;) {
        std::size_t end = start + 1;
        while (end < count && m_entries[end]->verticalPriority == m_entries[start]->verticalPriority)
            ++end;
        // Weights are added in 64 bits: a hostile answer may carry huge or negative ones.
        long long sum = 0;
        for (std::size_t j = start; j < end; ++j)
            sum += std::max(m_entries[j]->horizontalPriority, 0);
        // The last place of a group is no choice: no draw, so a lone promo leaves the game's
        // random sequence as it was.
        for (std::size_t i = start; i + 1 < end; ++i) {
            // The draw lies between 1 and sum, and the entry whose running total first reaches it
            // wins. With weights 3 and 1, draws 1 to 3 take the first entry and 4 the second. A
            // weight of zero or below cannot win while a positive one remains; at sum 0 the draw
            // is 0 and the rest keep their places.
            const long long r =
                sum != 0 ? static_cast<long long>(Random::next() % static_cast<unsigned long long>(sum)) + 1 : 0;
            long long total = 0;
            for (std::size_t j = i; j < end; ++j) {
                total += std::max(m_entries[j]->horizontalPriority, 0);
                if (total >= r) {
                    std::swap(m_entries[i], m_entries[j]);
                    // After the swap the winner sits at i, so its weight is read there; sum then
                    // again equals the total of the places still to be drawn.
                    sum -= std::max(m_entries[i]->horizontalPriority, 0);
                    break;
                }
            }
        }
        start = end;
    }
    if (!m_entries.empty())
        m_lastPromoId = m_entries.back()->promo->getId();
}

bool PromoOperator::isCached(const PromoEntry& entry, const std::string& role) const
{
    const PromoContent* content = entry.file(role);
    return content != nullptr && m_manager.exists(*content);
}

PromoEntry* PromoOperator::pickNext()
{
    return pickNext(nullptr);
}

// Entries passed over keep their places and are tried first next time. The filter runs before
// isReady, which is not asked about entries that do not fit.
PromoEntry* PromoOperator::pickNext(const std::function<bool(const PromoEntry&)>& fits)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if ((fits && !fits(*m_entries[i])) || !isReady(*m_entries[i]))
            continue;
        std::unique_ptr<PromoEntry> picked = std::move(m_entries[i]);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        PromoEntry* entry = picked.get();
        m_entries.push_back(std::move(picked));
        // In the order A, B, C the noted id is C's: handing out A and B only rotates the queue,
        // and handing out C shuffles it. The shuffle swaps owning pointers, not entries, so the
        // returned pointer stays valid.
        if (entry->promo->getId() == m_lastPromoId)
            order();
        return entry;
    }
    return nullptr;
}
