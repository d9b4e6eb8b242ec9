#pragma once

#include "online/ICloudSyncProgressLabel.h"

#include <cstdint>
#include <string>

// The product's progress lines of the cloud dialog: the elements opened in the main games,
// the quests and the puzzles, one "main_game", "quests" and "puzzles" text each; a count
// below 0 (unknown) reads as "?".
class VOCloudSyncProgressLabel : public ICloudSyncProgressLabel {
public:
    VOCloudSyncProgressLabel() = default;
    ~VOCloudSyncProgressLabel() override = default;

    void onShow() override;
    void setProgress(const GameProgress& progress) override;

    // One line's text for the count and the key of its kind of game.
    static std::string lineText(std::int32_t count, const std::string& key);

private:
    void fill();

    std::int32_t m_main = 0;
    std::int32_t m_quests = 0;
    std::int32_t m_puzzles = 0;
};
