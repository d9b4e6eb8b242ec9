/*
 * Turns the prize table into slots, draws from them and keeps the win counts as JSON text. parse
 * yields the candidates, chooseWheelSlots moves up to eight of them onto the wheel,
 * loadWinCounters gives those their past wins, and pickWinningSlot weighs each by the wins it has
 * left. After a win the caller raises the counter and storeWinCounters writes it back. The draw
 * functions get their random number or source from the caller, so a fixed one gives a fixed
 * result.
 */
#include "shop/fortune/FortuneTable.h"

#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"

#include <algorithm>

namespace {

bool isNumber(const JsonRef& value)
{
    return value.type() == JsonType::Integer || value.type() == JsonType::Float;
}

// A present member: its number, or the fallback when it is no number.
std::int32_t numberOr(const JsonRef& value, std::int32_t notANumber)
{
    return isNumber(value) ? value.asInt() : notANumber;
}

} // namespace

FortuneTable FortuneTable::parse(const std::string& text)
{
    FortuneTable table;
    const Json json(text);
    const JsonRef root = json.root();
    if (!root.isObject()) {
        ofLog(OF_ERROR, "Config key \"fortune_wheel_slots\": the prize table is no JSON object; the wheel is empty.");
        return table;
    }
    // A member that is absent leaves the slot's initial value; the fallbacks below apply only to
    // one that is present but no number. The jackpot amounts and the chest pack belong to the
    // whole table, so they are accepted under any prize and the last one read wins.
    for (JsonRef prize = root.firstChild(); !prize.isNull(); prize.next()) {
        WheelSlot slot;
        slot.name = std::string(prize.name());
        for (JsonRef member = prize.firstChild(); !member.isNull(); member.next()) {
            const std::string_view name = member.name();
            if (name == "quantity") {
                const std::int32_t quantity = numberOr(member, 1);
                // A negative amount would show and be counted as some four billion units.
                if (quantity < 0)
                    ofLog(OF_ERROR, "Config key \"fortune_wheel_slots\": prize \"%s\" has quantity %d; 0 is used.",
                          slot.name.c_str(), quantity);
                slot.quantity = static_cast<std::uint32_t>(std::max(quantity, 0));
            } else if (name == "appear_prob")
                slot.appearProb = numberOr(member, 10);
            else if (name == "choose_prob")
                slot.chooseProb = numberOr(member, 10);
            else if (name == "mana1")
                table.jackpot[0] = numberOr(member, 10);
            else if (name == "mana2")
                table.jackpot[1] = numberOr(member, 100);
            else if (name == "mana3")
                table.jackpot[2] = numberOr(member, 1000);
            else if (name == "bonus_pack")
                table.chestPack = member.toString("free_bonus_smallest");
        }
        // The jackpot is as good as always on the wheel, and drawn first.
        if (slot.name == "_JACKPOT_" && !prize.get("appear_prob").isNull())
            slot.appearProb = kJackpotAppearProb;
        table.prizes.push_back(std::move(slot));
    }
    return table;
}

double fortuneRandom()
{
    // The result stays below 1 only while next() stays below 2^31.
    return static_cast<double>(Random::next()) / 2147483648.0;
}

int pickWeightedIndex(const std::vector<std::int32_t>& weights, double r)
{
    std::int64_t sum = 0;
    for (std::int32_t weight : weights)
        sum += std::max<std::int32_t>(weight, 0);
    if (sum <= 0)
        return -1;
    // With weights 10, 0 and 30 the sum is 40; r = 0.5 gives x = 20. The first range is 0 to 10,
    // the zero weight has none, and the third runs from 10 to 40, so index 2 is returned.
    const float x = static_cast<float>(r * static_cast<double>(sum));
    float c = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float weight = static_cast<float>(std::max<std::int32_t>(weights[i], 0));
        if (weight > 0.0f && c <= x && x < c + weight)
            return static_cast<int>(i);
        c += weight;
    }
    return -1;
}

std::vector<WheelSlot> chooseWheelSlots(std::vector<WheelSlot>& candidates, const FortuneRandom& random)
{
    std::vector<WheelSlot> slots;
    while (slots.size() < FortuneTable::kMaxSlots && !candidates.empty()) {
        // Built anew in each round, because the erase below shifts the candidates' indexes.
        std::vector<std::int32_t> weights;
        weights.reserve(candidates.size());
        for (const WheelSlot& candidate : candidates)
            weights.push_back(candidate.appearProb);
        // A draw without a result (-1) becomes index 0, which exists because the loop runs only
        // with candidates left.
        const int picked = std::max(pickWeightedIndex(weights, random()), 0);
        slots.push_back(candidates[static_cast<std::size_t>(picked)]);
        candidates.erase(candidates.begin() + picked);
    }
    return slots;
}

int pickWinningSlot(const std::vector<WheelSlot>& slots, double r)
{
    // Weights of 3 and 1 with one win on the first leave 2 and 1, so the total is 3. r = 0.5 gives
    // x = 1.5 and the first slot; r = 0.9 gives 2.7 and the second.
    std::int64_t total = 0;
    for (const WheelSlot& slot : slots)
        total += std::max<std::int64_t>(std::int64_t{slot.chooseProb} - slot.counter, 0);
    if (total == 0)
        total = 1;
    const float x = static_cast<float>(r * static_cast<double>(total));
    float c = 0.0f;
    std::size_t index = 0;
    for (; index < slots.size(); ++index) {
        // A slot that has used up its wins takes no share of the range; the total above leaves it
        // out in the same way, and the two must agree.
        const std::int64_t left = std::int64_t{slots[index].chooseProb} - slots[index].counter;
        if (left <= 0)
            continue;
        const float weight = static_cast<float>(left);
        if (c <= x && x < c + weight)
            break;
        c += weight;
    }
    if (slots.empty())
        return 0;
    // When no range matched, the index equals the size and is brought back to the last slot.
    return static_cast<int>(std::min(index, slots.size() - 1));
}

std::int64_t loadWinCounters(std::vector<WheelSlot>& slots, const std::string& text)
{
    const Json json(text);
    std::int64_t sum = 0;
    for (WheelSlot& slot : slots) {
        const JsonRef member = json.get(slot.key());
        slot.counter = member.isObject() ? member.get("counter").asInt() : 0;
        sum += slot.counter;
    }
    return sum;
}

std::string storeWinCounters(const std::vector<WheelSlot>& slots, const std::string& text, std::int64_t& sum)
{
    Json json(text);
    if (!json.root().isObject()) {
        ofLog(OF_ERROR, "Config key \"fortune_save_counter\": the win counters are no JSON object; they start again.");
        json = Json();
    }
    sum = 0;
    for (const WheelSlot& slot : slots) {
        JsonRef member = json.add(slot.key(), JsonType::Object);
        if (!member.isObject()) {
            // A member of another kind cannot hold the counter: the load reads it as 0 too.
            ofLog(OF_ERROR, "Config key \"fortune_save_counter\": \"%s\" is no object; its count is not kept.",
                  slot.key().c_str());
            continue;
        }
        const JsonRef counter = member.add("counter", JsonType::Integer);
        counter.setInt(slot.counter);
        // Slots skipped above add nothing, so the sum matches what a later load of the same text
        // would return.
        sum += slot.counter;
    }
    return json.toString();
}

std::string fortuneActionText(const std::vector<std::pair<std::string, std::string>>& members)
{
    // The statistics listener has always been sent these blanks; the values go through the
    // JSON writer, so a prize name from a server table cannot break the text.
    Json json;
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The document is only a scratch place for writing each value as a quoted string. Member
        // names are copied as they are and must need no escaping. A name of "mana" and an amount
        // of 50 give {"name" : "mana" ,"fortune_amount" : "50"}.
        const JsonRef value = json.add("", JsonType::String);
        value.setString(members[i].second);
        out += (i == 0 ? "\"" : " ,\"") + members[i].first + "\" : " + value.write();
    }
    return out + "}";
}
