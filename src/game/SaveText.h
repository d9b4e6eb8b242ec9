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
    // Appends to `out`; `depth` is the nesting of the first element written (its indent).
    explicit SaveTextWriter(std::string& out, int depth = 0);
    // Leaves `out` at its written length (finish()); append to `out` only after this.
    ~SaveTextWriter();
    SaveTextWriter(const SaveTextWriter&) = delete;
    SaveTextWriter& operator=(const SaveTextWriter&) = delete;

    // Starts an element; attributes follow, then children, then close().
    void open(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    void attribute(std::string_view name, std::int64_t value);
    // A whole element with one attribute and nothing inside: "<name key="value" />".
    void emptyElement(std::string_view name, std::string_view key, std::string_view value);
    // A whole element holding only `text` ("<name />" for no text, as the tree prints it).
    void textElement(std::string_view name, std::string_view text);
    void close();
    // Cuts `out` to what was written (it grows ahead of the text while writing).
    void finish();

private:
    // Room for `size` more bytes at the end of what is written.
    char* room(std::size_t size)
    {
        if (m_length + size > m_out.size())
            grow(size);
        char* cursor = m_out.data() + m_length;
        m_length += size;
        return cursor;
    }
    void grow(std::size_t size);
    void put(std::string_view text);
    void putEncoded(std::string_view text);

    std::string& m_out;
    std::size_t m_length;
    std::size_t m_depth;
    std::vector<std::string_view> m_open;
    bool m_startTagOpen = false;
};

void writeSaveElementText(SaveTextWriter& writer, const Game::ElementInfo& element);
void writeSaveReactionText(SaveTextWriter& writer, const LogicReactionInfo& reaction);
void writeSaveAllReactionText(SaveTextWriter& writer, const Game::ReactionInfo& reaction);
