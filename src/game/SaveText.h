#pragma once

// The save's long lists (element entries and reactions) written straight to text, exactly as
// TiXmlPrinter prints the same tree with a tab indent and "\n" line breaks, without building
// the tree: every combination saves on the main thread, and building and printing the tree
// costs several times more than the text. Game::saveText splices the lists into the printed
// rest of the save. Each writer here mirrors one tree writer (Game::ElementInfo::save,
// writeSaveReaction, writeSaveAllReaction); the tests hold both to the same bytes.

#include "game/Game.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SaveTextWriter {
public:
    // `depth` is the nesting of the first element written (its indent in tabs).
    explicit SaveTextWriter(std::string& out, int depth = 0);

    // Starts an element; attributes follow, then children, then close().
    void open(const char* name);
    void attribute(const char* name, std::string_view value);
    // A whole element holding only `text` ("<name />" for no text, as the tree prints it).
    void textElement(const char* name, std::string_view text);
    void close();

private:
    void indent(std::size_t depth);
    void encoded(std::string_view text);

    std::string& m_out;
    std::size_t m_depth;
    std::vector<const char*> m_open;
    bool m_startTagOpen = false;
};

void writeSaveElementText(SaveTextWriter& writer, const Game::ElementInfo& element);
void writeSaveReactionText(SaveTextWriter& writer, const LogicReactionInfo& reaction);
void writeSaveAllReactionText(SaveTextWriter& writer, const Game::ReactionInfo& reaction);
