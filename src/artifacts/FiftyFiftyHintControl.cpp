/*
 * Keeps a full list of opened elements and a shrinking offer, and publishes one of them through
 * the static alphabet list that the screen's alphabet is rebuilt from. Each activation halves the
 * current offer again, so repeated use narrows it until only required elements remain or halving
 * removes nothing. Deactivation shows the full list but leaves the offer as it was; onShow is what
 * resets it.
 */
#include "artifacts/FiftyFiftyHintControl.h"

#include "artifacts/ArtifactsLayout.h"
#include "artifacts/IArtifactsLayout.h"
#include "core/events/EventBus.h"
#include "core/time/Random.h"
#include "play/alphabet/AlphabetWidget.h"

#include <algorithm>

FiftyFiftyHintControl::FiftyFiftyHintControl(IArtifactsLayout* screen)
    : ArtHintControl(screen, kGood), m_allElements(openedMainGameElements())
{
    ArtifactsLayout::artifactAlphabetList() = m_allElements;
}

void FiftyFiftyHintControl::onShow()
{
    Widget::onShow();
    m_offered = m_allElements;
}

Game::ElementMap FiftyFiftyHintControl::reduce(const Game::ElementMap& list,
                                               const std::vector<Game::ElementInfo*>& required)
{
    if (list.empty())
        return list;
    // The drawn positions count over the names in byte order, as the map holds them.
    std::vector<Game::ElementMap::const_iterator> rest;
    rest.reserve(list.size());
    std::vector<Game::ElementMap::const_iterator> kept;
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        const bool isRequired = std::any_of(required.begin(), required.end(), [&entry](const Game::ElementInfo* r) {
            return r != nullptr && r->getName() == entry->first;
        });
        (isRequired ? kept : rest).push_back(entry);
    }
    const std::size_t n = list.size();
    // Of 10 entries with 3 required, min(5, 7) removes 5; of 6 with 4 required, min(3, 2) removes
    // 2 and just the required ones stay.
    const std::size_t k = std::min(n / 2, n - kept.size());
    if (k == 0)
        return list;
    for (std::size_t i = 0; i < k; ++i)
        rest.erase(rest.begin() + Random::next() % rest.size());
    Game::ElementMap copy;
    for (const auto& entry : rest)
        copy.emplace_hint(copy.end(), entry->first, entry->second);
    for (const auto& entry : kept)
        copy.emplace(entry->first, entry->second);
    return copy;
}

void FiftyFiftyHintControl::offer(const Game::ElementMap& list)
{
    ArtifactsLayout::artifactAlphabetList() = list;
    if (AlphabetWidget* alphabet = screen()->getAlphabet())
        alphabet->rebuild();
}

void FiftyFiftyHintControl::activate()
{
    const std::size_t before = m_offered.size();
    if (screen()->getArtifact() != nullptr)
        m_offered = reduce(m_offered, requiredElementRecords(screen()->getArtifact()));
    // An empty offer falls back to the full list.
    offer(m_offered.empty() ? m_allElements : m_offered);
    // An activation that removed nothing is free, but the alphabet is still brought in below.
    if (m_offered.size() < before)
        spendOne();
    dispatchNamedEvent(kShowAlphabetEvent, this);
    setHintActive(false);
}

void FiftyFiftyHintControl::deactivate()
{
    offer(m_allElements);
}
