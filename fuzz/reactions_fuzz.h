#pragma once

// The body of the two reactions-file fuzz targets: arbitrary bytes as the reactions file
// in one form. The reader must load it or refuse it, never crash, and every reaction it
// keeps must be found again by its sources, in either order of a pair.
#include "GameFuzzSupport.h"
#include "game/LogicReactionTable.h"
#include "game/ReactionSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

inline int fuzzReactionsFile(const std::uint8_t* data, std::size_t size, bool csv)
{
    fuzzsupport::Session session;
    const std::string path = csv ? "data/episodes/fuzz_reactions.csv" : "data/episodes/fuzz_reactions.xml";
    session.device->setFile(path, std::string(reinterpret_cast<const char*>(data), size));

    LogicReactionTable table;
    table.setCsvFormat(csv);
    table.load(path);
    for (const LogicReactionInfo& reaction : table.getReactions()) {
        if (table.find(reaction.getSources()) != &reaction)
            std::abort();
        const auto& names = reaction.getSources().names();
        if (names.size() == 2 && table.find(ReactionSource(names[1], names[0])) != &reaction)
            std::abort();
        (void)reaction.getResults().getQualifiers().size();
    }
    return 0;
}
