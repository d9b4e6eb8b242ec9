/*
 * Runs the prize wheel from the tap on a button to the payment of the prize. onShow reads the
 * table, draws the slots and places them; update then refreshes the buttons and moves a running
 * spin forward in small steps. startSpin picks the winner before the wheel moves, so the turning
 * only leads to a result already fixed. finishSpin counts the win, pays it and clears m_winner,
 * and settleSpin reaches the same end at once when the screen is left early. Progress lives in the
 * configuration, so wins, stars and cool-downs outlast the screen.
 */
#include "shop/fortune/MessageBoxFortune.h"

#include "animation/AnimationController.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "core/time/TimeFormat.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/FactorsBonus.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/ZMessageBox.h"
#include "shop/fortune/FactorSpin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr const char* kRewardTitle = "TEASER_Q2_FIN_CAPTION";
constexpr const char* kLastSaveSuffix = "_last_save";
// One update advances the spin by a sixtieth of a second in thirty steps of 1/1800 s. The arrow's
// motion is summed step by step, so changing either number also changes how it flaps.
constexpr int kSubSteps = 30;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kPinJitter = 0.3490658402442932f;  // 20 degrees
constexpr double kPinOffset = 0.17453292519943295; // 10 degrees

void setLabel(Widget* root, const std::string& name, const std::string& text)
{
    if (auto* label = childAs<Label>(root, name))
        label->setText(false, text);
}

// The whole part toward zero, one more for a fraction above one half (one less below minus
// one half); exactly one half stays.
long nearestWhole(double value)
{
    const double whole = std::trunc(value);
    const double fraction = value - whole;
    return static_cast<long>(whole) + (fraction > 0.5 ? 1 : 0) - (fraction < -0.5 ? 1 : 0);
}

void sendSpinEvent(const std::string& name, std::string text)
{
    dispatchNamedEvent(name, nullptr, &text);
}

} // namespace

MessageBoxFortune::MessageBoxFortune() = default;
MessageBoxFortune::~MessageBoxFortune() = default;

void MessageBoxFortune::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Layout::loadFromXml(basePath, element);
    // The label's own text is the format. It is taken here because refreshSpinButtons later
    // overwrites the label with the filled-in time.
    if (const auto* countdown = childAs<Label>(this, "countdown"))
        m_countdownFormat = Localization::translate(countdown->getText());
    else
        m_countdownFormat = "Free spin in %s";
}

void MessageBoxFortune::onShow()
{
    Layout::onShow();
    setButtonDelegate(this, true);
    m_wheel = findChild("wheel_table", true);
    m_arrow = findChild("wheel_arrow", true);
    m_starsWidget = findChild("stars", true);
    if (m_arrow != nullptr)
        m_arrow->setRotation(Angle::fromTurns(-0.015f));
    if (m_wheel == nullptr)
        return;
    m_previousAngle = m_currentAngle = 0.0f;
    // Cleared before the refresh below, which picks the visible buttons by m_spinning.
    m_spinning = m_landed = false;
    m_arrowAngle = 0.0f;
    refreshSpinButtons();
    m_wheel->setRotation(Angle::fromRadians(m_currentAngle));
    m_candidates.clear();
    m_slots.clear();
    Config* config = GoodsServices::instance().config();
    if (config == nullptr)
        return;
    const std::string table = config->getString(cfg::kFortuneWheelSlots);
    const std::string lastSaveKey = std::string(cfg::kFortuneWheelSlots) + kLastSaveSuffix;
    const std::string copy = config->getString(lastSaveKey);
    m_spinCount = config->getULong(cfg::kFortuneSpinCount);
    m_spinSize = config->getULong(cfg::kFortuneSpinSize);
    // The copy is the table last seen here. Once the table differs, the stored wins no longer fit
    // its weights, so progress starts again. This has to follow the loading of m_spinCount, which
    // the reset sets to 0, and precede the reading of the stars further down.
    if (table != copy) {
        config->setString(lastSaveKey, table);
        resetProgress();
    }
    FortuneTable parsed = FortuneTable::parse(table);
    m_candidates = std::move(parsed.prizes);
    m_jackpot = parsed.jackpot;
    m_chestPack = parsed.chestPack;
    if (!m_chestPack.empty() && CommodityManager::instance() != nullptr &&
        CommodityManager::instance()->getBonusPack(m_chestPack) == nullptr)
        ofLog(OF_WARNING, "Config key \"fortune_wheel_slots\": the chest names no bonus pack \"%s\".",
              m_chestPack.c_str());
    // The labels run from the highest prize to the lowest: price_1 shows the amount for three
    // stars, price_3 that for one.
    setLabel(findChild("price_1", true), "txt", std::to_string(m_jackpot[2]));
    setLabel(findChild("price_2", true), "txt", std::to_string(m_jackpot[1]));
    setLabel(findChild("price_3", true), "txt", std::to_string(m_jackpot[0]));
    m_stars = static_cast<std::int32_t>(config->getLong(cfg::kFortuneJackpotStars));
    showStars(m_stars);
    // The draws come from the game's random source as it stands, not reseeded from the clock:
    // a run replayed with the same seed then opens the same wheel.
    chooseSlots();
    arrangeSlots();
}

void MessageBoxFortune::onHide()
{
    // A spin still turning is paid out before the screen goes, so the player does not lose it.
    settleSpin();
    Layout::onHide();
}

void MessageBoxFortune::update(const ZTime& dt)
{
    Layout::update(dt);
    refreshSpinButtons();
    // The spin is counted in frames, not in wall-clock time.
    for (int i = 0; i < kSubSteps && m_spinning; ++i)
        stepSpin(kFrameSeconds / kSubSteps);
}

void MessageBoxFortune::refreshSpinButtons()
{
    GoodsServices& services = GoodsServices::instance();
    Config* config = services.config();
    if (config == nullptr)
        return;
    const std::int64_t now = services.now();
    // A stored time of 0 makes the elapsed time the whole of `now`; the _SPIN_ prize uses this to
    // grant the next spin free.
    const auto elapsed = static_cast<std::uint32_t>(now - config->getLong(cfg::kFortuneLastFreeSpinTime));
    const auto cooldown = static_cast<std::uint32_t>(config->getULong(cfg::kFortuneFreeSpinCooldown));
    const Commodity* spins = findGood("spin_fortune");
    // The cool-down must be exceeded, not just reached: with 3600 seconds, 3600 still counts down
    // and 3601 is free. A held spin makes the wheel free whatever the time.
    const bool free = elapsed > cooldown || (spins != nullptr && spins->getAmount() != 0);
    bool factor = false;
    if (!free) {
        FactorsBonus::instance();
        // This question can write to the configuration, since a cool-down that has passed is
        // cleared on asking. It is therefore put only when no free spin is on offer.
        factor = isFactorSpinAvailable(*config, static_cast<long>(now)) && services.hasVideoAvail();
    }
    Widget* spinFree = findChild("spin_free", true);
    Widget* spin = findChild("spin", true);
    Widget* factorButton = findChild("spin_free_factor", true);
    auto* countdown = childAs<Label>(this, "countdown");
    setShown(factorButton, factor);
    // `factor` can be true only when `free` is false, so one offer at most is shown: the video
    // spin, the free spin or the paid one with its countdown.
    if (factor) {
        setShown(spinFree, false);
        setShown(spin, false);
        setShown(countdown, false);
    } else if (free) {
        setShown(spinFree, true);
        setShown(spin, false);
        setShown(countdown, false);
    } else {
        setShown(spinFree, false);
        setShown(spin, true);
        setLabel(spin, "price", std::to_string(config->getULong(cfg::kFortuneSpinPrice)));
        setShown(countdown, true);
        if (countdown != nullptr) {
            // Cannot wrap below zero, because this branch is reached only with elapsed no greater
            // than the cool-down.
            const std::string left = formatTimeSpan(timeFormat, cooldown - elapsed, countdown->getTextColor());
            countdown->setText(false, ofFormatStringChecked(m_countdownFormat.c_str(), left));
        }
    }
    if (m_spinning) {
        setShown(spinFree, false);
        setShown(spin, false);
        setShown(factorButton, false);
    }
    setShown(findChild("spin_disabled", true), m_spinning);
}

void MessageBoxFortune::showStars(int count)
{
    // Stars fill from the first: a count of 2 shows star1 and star2 full and star3 empty.
    for (int i = 1; i <= 3; ++i) {
        Widget* star = m_starsWidget != nullptr ? m_starsWidget->findChild("star" + std::to_string(i), true) : nullptr;
        if (star == nullptr)
            continue;
        setShown(star->findChild("star_full", true), i <= count);
        setShown(star->findChild("star_empty", true), i > count);
    }
}

void MessageBoxFortune::chooseSlots()
{
    m_slots = chooseWheelSlots(m_candidates, fortuneRandom);
}

void MessageBoxFortune::arrangeSlots()
{
    if (m_wheel == nullptr)
        return;
    for (int i = 0; i < 8; ++i)
        m_positions[i] = i;
    // Eight swaps of random pairs shuffle the positions; each number from 0 to 7 still occurs
    // once.
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t a = Random::next() % 8;
        const std::uint32_t b = Random::next() % 8;
        std::swap(m_positions[a], m_positions[b]);
    }
    // The first slot drawn (the jackpot, in practice) always sits at position 1.
    for (int& position : m_positions) {
        if (position == 1)
            position = m_positions[0];
    }
    // The entry that held 1 has just taken over the first entry's number, so no position is used
    // twice: 5, 3, 1 becomes 1, 3, 5.
    m_positions[0] = 1;
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_slots.size() && i < 8 && index < 8; ++i) {
        const int position = m_positions[index];
        Widget* slot = m_wheel->findChild("slot_" + std::to_string(position), false);
        if (slot == nullptr)
            continue;
        ++index;
        slot->setVisible(true);
        // A slot carries children for several prizes, so all are hidden before the one named after
        // the drawn prize is shown. A prize without such a child leaves its slot blank.
        for (Widget* child : slot->getChildren())
            child->setVisible(false);
        Widget* prize = slot->findChild(m_slots[i].name, true);
        if (prize == nullptr)
            continue;
        prize->setVisible(true);
        // Each position is an eighth of a turn, so position 3 stands at 135 degrees. startSpin
        // aims with the same eighths, and both must change together.
        prize->setRotation(Angle::fromDegrees(static_cast<float>(position) * 45.0f));
        const std::string& name = m_slots[i].name;
        const bool plain =
            name == "_JACKPOT_" || name == "_CHEST_" || name == "_SPIN_" || name == "disable_repetitions";
        // These prizes have no amount worth showing, so the label is emptied instead of keeping
        // the template's text.
        setLabel(prize, "txt", plain ? std::string() : std::to_string(m_slots[i].quantity));
    }
}

// With loadOnly the stored wins are read into the slots; without it the slots' wins are written to
// the store. Either way the sum comes back, and without a configuration it is 0 and the slots stay
// as they are.
std::int64_t MessageBoxFortune::syncCounters(std::vector<WheelSlot>& slots, bool loadOnly)
{
    Config* config = GoodsServices::instance().config();
    if (config == nullptr)
        return 0;
    const std::string text = config->getString(cfg::kFortuneSaveCounter);
    if (loadOnly)
        return loadWinCounters(slots, text);
    std::int64_t sum = 0;
    config->setString(cfg::kFortuneSaveCounter, storeWinCounters(slots, text, sum));
    return sum;
}

int MessageBoxFortune::pickWinner()
{
    // As many wins as the cycle is long means the cycle is complete. resetProgress changes only
    // the stored text, so the slots' own counters have to be loaded again before the draw.
    if (syncCounters(m_slots, true) >= static_cast<std::int64_t>(m_spinSize)) {
        resetProgress();
        syncCounters(m_slots, true);
    }
    return pickWinningSlot(m_slots, fortuneRandom());
}

void MessageBoxFortune::startSpin()
{
    if (m_spinning)
        return;
    GoodsServices::instance().playSound("wof_turn");
    m_arrowSpeed = 0.0f;
    m_spinning = true;
    m_previousAngle = m_startAngle = m_currentAngle;
    // Gives 10 to 19 full turns.
    const std::uint32_t turns = Random::next() % 10 + 10;
    m_winner = pickWinner();
    // The angle is not brought back to zero between spins, so the turns already made are added to
    // the target; without them a later spin could run backwards.
    const long k = nearestWhole(static_cast<double>(m_startAngle) / kTwoPi);
    // Lies between -20 and +20 degrees. With the fixed 10 degrees added below, the wheel stops
    // from 10 degrees before to 30 degrees past the position's multiple of 45.
    const float jitter = -kPinJitter + 2.0f * kPinJitter * static_cast<float>(fortuneRandom());
    // Clamped so that the winner always indexes one of the eight positions.
    const int position = m_positions[static_cast<std::size_t>(std::clamp(m_winner, 0, 7))];
    // From a standing start at 0, with 12 turns, position 3 and no jitter, this is 4320 + 135 + 10
    // = 4465 degrees, held in radians.
    const double target = turns * kTwoPi + static_cast<double>(k) * kTwoPi + position * 0.125 * kTwoPi +
                          (static_cast<double>(jitter) + kPinOffset);
    m_targetAngle = static_cast<float>(target);
    m_elapsed = 0.0;
    // Longer ways take longer, but only by the square root: 12 turns are about 75.4 radians and
    // last about 8.8 seconds. The added 0.1 keeps the duration above zero, as stepSpin divides by
    // it.
    m_duration = 0.1 + std::sqrt(std::fabs(static_cast<double>(m_targetAngle - m_startAngle)));
}

void MessageBoxFortune::stepSpin(double dt)
{
    if (!m_spinning)
        return;
    m_elapsed += dt;
    if (!m_landed) {
        const double t = m_elapsed / m_duration;
        // Runs from 0 at t = 0 to 1 at t = 1. The exponent puts the speed at the start: half the
        // way is done after about 15 percent of the time, and the rest is a long slowing down.
        const double eased = (std::sin((std::pow(t, 0.36) - 0.5) * std::numbers::pi) + 1.0) / 2.0;
        m_currentAngle = static_cast<float>(m_startAngle + (m_targetAngle - m_startAngle) * eased);
        if (m_elapsed >= m_duration) {
            // Set to the exact target, since the last step may overshoot the duration. m_landed
            // then keeps the win animation from being started again.
            m_currentAngle = m_targetAngle;
            m_landed = true;
            playWinAnimation();
        }
        // Turned the opposite way to the prizes' own rotation, so a prize placed at 135 degrees
        // comes upright when the wheel has turned by 135.
        if (m_wheel != nullptr)
            m_wheel->setRotation(Angle::fromRadians(-m_currentAngle));
    } else if (m_elapsed >= m_duration + 1.0) {
        // The wheel rests for one second after landing. Both flags are cleared first, because
        // finishSpin does nothing while m_spinning is set.
        m_spinning = false;
        m_landed = false;
        finishSpin();
    }
    if (m_arrow != nullptr) {
        // The arrow flaps against the pins between the slots and springs back.
        const float a = m_currentAngle;
        const float p = m_previousAngle;
        const auto s = static_cast<float>(dt);
        // Shifts the angle by 11.25 degrees, so that the pins lie off the slots' multiples of 45.
        const float e = a + kPi / 16.0f;
        // A spring that pulls the arrow back to rest, harder the further it is bent.
        float force = -100.0f * m_arrowAngle;
        if (std::fabs(m_arrowAngle) < 4.0f * kPi / 13.0f) {
            const float quarter = kPi / 4.0f;
            // Removes the whole eighths of a turn and leaves the place within one. The arrow
            // touches a pin where that rest exceeds 20 degrees: at 30 degrees the rest is 41.25
            // and it is pushed, at 50 it is 16.25 and it springs free.
            const float n = std::floor(std::fabs(e) / quarter);
            const float m = n * quarter * (e < 0.0f ? -1.0f : (e > 0.0f ? 1.0f : 0.0f));
            const float d = e - m;
            if (std::fabs(d) > kPi / 9.0f) {
                // While the wheel turns, its speed drives the arrow; once it has landed, the arrow
                // stops dead against the pin.
                m_arrowSpeed = m_landed ? 0.0f : std::fabs(0.4f * (a - p) / s - m_arrowSpeed);
                if (!m_landed)
                    m_arrowAngle = (std::fabs(kPi / 8.0f - d) * 6.0f - 0.2f) * 0.01f + m_arrowAngle * 0.99f;
                force = 0.0f;
            }
        }
        // The speed is updated before the angle, so the arrow moves by the new speed; the other
        // order would make the spring swing wider.
        m_arrowSpeed += s * force;
        m_arrowAngle += s * m_arrowSpeed;
        // Friction for each sub-step; over the thirty of one update a free arrow loses about 8.5
        // percent of its speed.
        m_arrowSpeed /= 1.002960205078125f;
        m_arrow->setRotation(Angle::fromRadians(m_arrowAngle));
    }
    // Kept for the next sub-step, which takes the wheel's speed from the difference.
    m_previousAngle = m_currentAngle;
}

void MessageBoxFortune::playWinAnimation()
{
    if (m_wheel == nullptr || m_winner < 0 || m_winner >= 8)
        return;
    Widget* slot = m_wheel->findChild("slot_" + std::to_string(m_positions[m_winner]), false);
    if (auto* animation = childAs<AnimationController>(slot, "win_anim"))
        animation->play(true);
}

void MessageBoxFortune::settleSpin()
{
    if (!m_spinning)
        return;
    // Puts the wheel where it would have stopped, so a following spin starts from the right angle.
    m_currentAngle = m_previousAngle = m_targetAngle;
    m_spinning = false;
    m_landed = false;
    finishSpin();
}

void MessageBoxFortune::finishSpin()
{
    // m_winner is -1 once a prize has been paid, so a second call for the same spin gives nothing.
    if (m_spinning || m_winner < 0 || m_winner >= static_cast<int>(m_slots.size()))
        return;
    GoodsServices& services = GoodsServices::instance();
    Config* config = services.config();
    if (config == nullptr)
        return;
    ++m_spinCount;
    config->setULong(cfg::kFortuneSpinCount, static_cast<unsigned long>(m_spinCount));
    WheelSlot& winner = m_slots[static_cast<std::size_t>(m_winner)];
    ++winner.counter;
    // The raised counter must be stored before the check below, which may clear the store and load
    // the slots again.
    const std::int64_t sum = syncCounters(m_slots, false);
    // More wins than spins means the two records no longer fit together; a full count ends the
    // cycle. With a spin size of 100, the hundredth spin resets both.
    if (sum > static_cast<std::int64_t>(m_spinCount) || m_spinCount >= m_spinSize) {
        resetProgress();
        syncCounters(m_slots, true);
    }
    services.playSound("wof_win");
    std::vector<std::pair<std::string, std::string>> action{{"name", winner.name}};
    if (winner.name == "_JACKPOT_") {
        ++m_stars;
        showStars(m_stars);
        CommandHandlerRegistry::instance().dispatch(CommandBinding("play", {""}, "blink"));
        // Recorded before the payment, which sets the stars back to 0: the third star is reported
        // as 3.
        action.emplace_back("stars", std::to_string(m_stars));
        if (m_stars >= 3)
            payJackpot();
        // Written after the payment, so three stars leave 0 in the store while one or two are kept
        // for the next visit.
        config->setLong(cfg::kFortuneJackpotStars, m_stars);
    } else if (winner.name == "_CHEST_") {
        action.emplace_back("bonuspack", m_chestPack);
        CommodityManager* manager = CommodityManager::instance();
        BonusPack* pack = manager != nullptr ? manager->getBonusPack(m_chestPack) : nullptr;
        services.giveBonus(nullptr, pack, kRewardTitle);
    } else if (winner.name == "_SPIN_") {
        config->setLong(cfg::kFortuneLastFreeSpinTime, 0);
    } else {
        action.emplace_back("fortune_amount", std::to_string(winner.quantity));
        // Given once and without an amount, whatever quantity the table holds.
        const bool single = winner.name == "disable_repetitions";
        grantReward(winner.name, single ? 1 : static_cast<int>(winner.quantity), !single);
    }
    sendSpinEvent("event_fortune_action", fortuneActionText(action));
    m_winner = -1;
}

void MessageBoxFortune::grantReward(const std::string& good, int amount, bool showAmount)
{
    // Held as a member because giveBonus gets a bare pointer; the pack stays alive until the next
    // reward replaces it.
    m_rewardPack = std::make_unique<BonusPack>();
    Commodity* commodity = findGood(good);
    if (commodity == nullptr) {
        ofLog(OF_WARNING, "The wheel's prize \"%s\" names no good; nothing is given.", good.c_str());
        return;
    }
    m_rewardPack->items.push_back({commodity, amount, showAmount});
    GoodsServices::instance().giveBonus(nullptr, m_rewardPack.get(), kRewardTitle);
}

void MessageBoxFortune::payJackpot()
{
    // A full set arrives here from finishSpin, one or two stars from the "back" command. Two stars
    // pay m_jackpot[1]; none pay nothing, so a repeated call is harmless.
    if (m_stars < 1 || m_stars > 3)
        return;
    grantReward("mana", m_jackpot[static_cast<std::size_t>(m_stars - 1)], true);
    m_stars = 0;
    showStars(m_stars);
    if (Config* config = GoodsServices::instance().config())
        config->setLong(cfg::kFortuneJackpotStars, 0);
}

// Starts a new cycle in the store and in m_spinCount. The counters inside m_slots stay as they
// are, so a caller that goes on using them must load them again.
void MessageBoxFortune::resetProgress()
{
    m_spinCount = 0;
    Config* config = GoodsServices::instance().config();
    if (config == nullptr)
        return;
    config->setULong(cfg::kFortuneSpinCount, 0);
    config->setString(cfg::kFortuneSaveCounter, "");
    config->setLong(cfg::kFortuneJackpotStars, 0);
}

bool MessageBoxFortune::processCommand(const std::string& command, const std::vector<std::string>&)
{
    if (command != "back")
        return false;
    // The order matters: the running spin may still add a star, and the stars are cashed in only
    // after that.
    settleSpin();
    payJackpot();
    GoodsServices::instance().changeLayout("back", "crossfade");
    return true;
}

void MessageBoxFortune::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto* box = dynamic_cast<ZMessageBox*>(dialog);
    // Tag 2 is the box that offers more mana, opened below when in-app purchases are supported;
    // the tag 3 box has only a cancel button and leads nowhere.
    if (box != nullptr && tag == 2 && box->getResult() == ZMessageBox::kLeft)
        GoodsServices::instance().changeLayout("ShopMoney", "");
}

void MessageBoxFortune::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    GoodsServices& services = GoodsServices::instance();
    Config* config = services.config();
    const std::int64_t now = services.now();
    const std::string& name = button->getName();
    // A tap on the stand-in shown while the wheel turns, or on a spin button then, does
    // nothing: each spin event counts towards a free spin, and such taps cost nothing.
    const bool spinButton = name == "spin" || name == "spin_free" || name == "spin_free_factor";
    if (name == "spin_disabled" || (m_spinning && spinButton))
        return;
    // Stays as it is for a tap that starts no spin, such as the one on the video button.
    std::string outcome = "spin_disabled";
    if (name == "spin_free_factor") {
        sendSpinEvent("event_need_factor", "SPIN_FORTUNE");
        // The wheel does not turn on this tap: the use is counted and one "spin_fortune" is named
        // as the reward.
        if (config != nullptr)
            markFactorSpinUsed(*config, static_cast<long>(now));
        if (const Commodity* spins = findGood("spin_fortune"))
            FactorsBonus::instance().setCommodity(*spins, 1);
    } else if (config == nullptr) {
        // No store of the spin's price and times: nothing is paid or started.
    } else if (name == "spin") {
        const unsigned long price = config->getULong(cfg::kFortuneSpinPrice);
        Commodity* mana = findGood("mana");
        // Compared before subtracting; a price of 50 is met by exactly 50.
        const bool enough = mana != nullptr && mana->getAmount() >= price;
        if (enough || unlimitedMana()) {
            // Unlimited mana may stand for a shortfall: the amount never goes below 0.
            if (enough)
                mana->subtract(price);
            startSpin();
            outcome = "spin_buy";
        } else {
            if (services.hasInAppSupport())
                services.openMessageBox(this, 2, "SHOP_NO_MANA", "MESSAGEBOX_MORE", "MESSAGEBOX_CANCEL");
            else
                services.openMessageBox(this, 3, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "");
            outcome = "spin_no_money";
        }
    } else if (name == "spin_free") {
        // A held spin is used up first, yet the cool-down below starts again in either case.
        if (Commodity* spins = findGood("spin_fortune"); spins != nullptr && spins->getAmount() > 0)
            spins->subtract(1);
        config->setLong(cfg::kFortuneLastFreeSpinTime, static_cast<long>(now));
        startSpin();
        outcome = "spin_free";
    }
    sendSpinEvent("event_fortune_spin", outcome);
}
