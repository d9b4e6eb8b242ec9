// Our content's pictures: every element of the game data, of the credits and of the PIN pad has
// a cell of its own in each image set's element atlas, holding a picture (not a flat square)
// that no other element shares; likewise every group in the group atlas.
#include "linux/HostWindow.h"
#include "render/widgets/BackgroundReader.h"
#include "screens/options/LayoutPinCode.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::optional<TiXmlDocument> parse(const fs::path& file)
{
    TiXmlDocument document;
    if (!document.Parse(testsupport::readFileBytes(file).c_str()) || document.Error())
        return std::nullopt;
    return document;
}

// Element name → group, from the episodes' element lists and the given other lists.
std::map<std::string, std::string> contentElements(const std::vector<fs::path>& extraLists)
{
    std::vector<fs::path> lists = extraLists;
    for (const auto& entry : fs::directory_iterator(testsupport::resourcesDir() / "data" / "episodes"))
        if (entry.path().filename().string().ends_with("_elements.xml"))
            lists.push_back(entry.path());
    std::map<std::string, std::string> elements;
    for (const fs::path& list : lists) {
        const auto document = parse(list);
        EXPECT_TRUE(document) << list;
        if (!document)
            continue;
        const TiXmlElement* root = document->RootElement();
        for (const TiXmlElement* e = root ? root->FirstChildElement("Element") : nullptr; e != nullptr;
             e = e->NextSiblingElement("Element")) {
            const char* group = e->Attribute("group");
            if (e->GetText() != nullptr)
                elements[e->GetText()] = group ? group : "";
        }
    }
    return elements;
}

// The folders a set's pictures are looked up in: the set, then its fallback sets.
std::vector<fs::path> lookupFolders(const fs::path& set)
{
    std::vector<fs::path> folders{set};
    if (!fs::exists(set / "fallback.xml"))
        return folders;
    const auto document = parse(set / "fallback.xml");
    if (!document || document->RootElement() == nullptr)
        return folders;
    for (const TiXmlElement* r = document->RootElement()->FirstChildElement("Resolution"); r != nullptr;
         r = r->NextSiblingElement("Resolution"))
        if (const char* value = r->Attribute("value"); value != nullptr && r->Attribute("upscale") == std::string("1"))
            folders.push_back(set.parent_path() / value);
    return folders;
}

std::uint32_t pixelAt(const std::vector<std::uint8_t>& rgba, std::size_t i)
{
    return static_cast<std::uint32_t>(rgba[i]) << 24 | static_cast<std::uint32_t>(rgba[i + 1]) << 16 |
           static_cast<std::uint32_t>(rgba[i + 2]) << 8 | rgba[i + 3];
}

struct Cell {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::uint32_t plate = 0; // its most frequent pixel

    std::size_t colours = 0;
};

// Each layer's cell of the description "<set>/<folder>/<folder>.xml", read from its sheet.
std::map<std::string, Cell> readCells(const fs::path& set, const std::string& folder)
{
    std::map<std::string, Cell> cells;
    const auto document = parse(set / folder / (folder + ".xml"));
    EXPECT_TRUE(document) << set / folder;
    if (!document)
        return cells;
    for (const auto& [sheet, layers] : readBackground(*document, nullptr)) {
        host::Pixels pixels;
        bool found = false;
        for (const fs::path& base : lookupFolders(set)) {
            const fs::path file = sheet.starts_with("/") ? base / sheet.substr(1) : base / folder / sheet;
            if (fs::exists(file)) {
                found = host::readPng(file.string(), pixels);
                break;
            }
        }
        EXPECT_TRUE(found) << "sheet " << sheet << " of " << set;
        if (!found)
            continue;
        for (const auto& [name, layer] : layers) {
            const ofRectangle& r = layer.rect;
            Cell cell;
            cell.width = static_cast<int>(r.width);
            cell.height = static_cast<int>(r.height);
            std::set<std::uint32_t> colours;
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
                for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                    const std::uint32_t p = x < pixels.width && y < pixels.height ? pixels.at(x, y) : 0;
                    for (int shift : {24, 16, 8, 0})
                        cell.rgba.push_back(static_cast<std::uint8_t>(p >> shift));
                    // Colours told apart in steps of 16, so that antialiased edges alone do not count.
                    if ((p & 0xFF) > 128)
                        colours.insert((p >> 28) << 8 | (p >> 20 & 0xF) << 4 | (p >> 12 & 0xF));
                }
            cell.colours = colours.size();
            std::map<std::uint32_t, int> counts;
            for (std::size_t i = 0; i + 3 < cell.rgba.size(); i += 4)
                ++counts[pixelAt(cell.rgba, i)];
            int most = 0;
            for (const auto& [pixel, count] : counts)
                if (count > most) {
                    cell.plate = pixel;
                    most = count;
                }
            cells[name] = std::move(cell);
        }
    }
    return cells;
}

std::vector<fs::path> imageSets(const std::string& folder)
{
    std::vector<fs::path> sets;
    for (const auto& entry : fs::directory_iterator(testsupport::resourcesDir() / "resolution"))
        if (fs::exists(entry.path() / folder / (folder + ".xml")))
            sets.push_back(entry.path());
    return sets;
}

// Of the pixels where either cell shows more than its plate, the share where both show the
// same colour: about 0.6 to 0.7 for one symbol on plates of two colours (its edges blend
// with the plate), below 0.4 for two symbols (two glyphs with one cloud in them share most).
double symbolLikeness(const Cell& a, const Cell& b)
{
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        // The middle of the cell: its symbol, clear of the plate's rim and corners.
        const int x = static_cast<int>(i / 4) % a.width;
        const int y = static_cast<int>(i / 4) / a.width;
        if (x < a.width / 8 || x >= a.width - a.width / 8 || y < a.height / 10 || y >= a.height - a.height / 10)
            continue;
        const bool onA = pixelAt(a.rgba, i) != a.plate;
        const bool onB = pixelAt(b.rgba, i) != b.plate;
        if (!onA && !onB)
            continue;
        ++either;
        bool same = onA && onB;
        for (int k = 0; k < 4 && same; ++k)
            same = std::abs(static_cast<int>(a.rgba[i + k]) - static_cast<int>(b.rgba[i + k])) <= 8;
        both += same ? 1 : 0;
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

// Fails on a name without a cell, a cell that holds a flat square, and two names whose cells
// hold the same pixels, or (for pictures on flat plates) the same symbol on plates of two colours.
void expectOwnPictures(const fs::path& set, const std::string& folder, const std::set<std::string>& names,
                       bool onPlates)
{
    const std::map<std::string, Cell> cells = readCells(set, folder);
    std::map<std::vector<std::uint8_t>, std::string> owners;
    for (const std::string& name : names) {
        const auto cell = cells.find(name);
        if (cell == cells.end()) {
            ADD_FAILURE() << name << " has no cell in " << set / folder;
            continue;
        }
        EXPECT_GE(cell->second.colours, 12u) << name << " in " << set / folder << " is a flat square";
        const auto [owner, added] = owners.emplace(cell->second.rgba, name);
        EXPECT_TRUE(added) << name << " and " << owner->second << " share a picture in " << set / folder;
        for (const auto& [other, otherName] : owners)
            if (onPlates && otherName != name)
                EXPECT_LT(symbolLikeness(cell->second, cells.at(otherName)), 0.5)
                    << name << " and " << otherName << " share a symbol in " << set / folder;
    }
}

TEST(ContentPictures, EveryElementHasAPictureOfItsOwnInEachImageSet)
{
    const fs::path resources = testsupport::resourcesDir();
    std::set<std::string> names;
    for (const auto& [name, group] : contentElements({resources / "aspect" / "1024x768" / "credits" / "elements.xml",
                                                      resources / "aspect" / "768x1024" / "credits" / "elements.xml"}))
        names.insert(name);
    for (const char* digit : LayoutPinCode::kDigitElements)
        names.insert(digit);
    ASSERT_GT(names.size(), 100u);
    const std::vector<fs::path> sets = imageSets("elements");
    ASSERT_EQ(sets.size(), 3u) << "the two landscape sets and the portrait set";
    for (const fs::path& set : sets)
        expectOwnPictures(set, "elements", names, true);
}

TEST(ContentPictures, EveryGroupHasAPictureOfItsOwnInEachImageSet)
{
    std::set<std::string> groups;
    for (const auto& [name, group] : contentElements({}))
        groups.insert(group);
    ASSERT_GT(groups.size(), 20u);
    const std::vector<fs::path> sets = imageSets("groups");
    ASSERT_EQ(sets.size(), 3u);
    for (const fs::path& set : sets)
        expectOwnPictures(set, "groups", groups, false);
}

} // namespace
