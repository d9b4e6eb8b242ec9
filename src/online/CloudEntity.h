#pragma once

#include "game/GameProgress.h"

#include <cstddef>
#include <string>

// One player entity of the cloud table as a download reads it (JSON, no metadata).
struct CloudEntity {
    // Limits of a body read: far above what any save set of this game reaches.
    static constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxPieces = 4096;

    // The counts read; 0, 0, 0 when the entity has no progress text.
    GameProgress progress;
    // The "progress" property held a text, so the other properties were read.
    bool hasProgress = false;
    // The "save" property exists.
    bool saveFound = false;
    // The base64 text of the archive, all pieces joined.
    std::string saveText;
    // The server's version of the entity ("" when the answer named none).
    std::string etag;

    // A main count above 0 and a save text.
    bool isUsable() const { return progress.mainElements > 0 && !saveText.empty(); }
    // The archive bytes of the save text, exactly as decoded (no padding).
    std::string archiveBytes() const;

    // Reads a download's body; anything that is not an entity gives the empty one.
    static CloudEntity read(const std::string& body);
};
