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

struct Cell {
    std::vector<std::uint8_t> rgba;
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
            Cell cell;
            std::set<std::uint32_t> colours;
            const ofRectangle& r = layer.rect;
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

// Fails on a name without a cell, a cell that holds a flat square, and two names whose cells
// hold the same pixels.
void expectOwnPictures(const fs::path& set, const std::string& folder, const std::set<std::string>& names)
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
        expectOwnPictures(set, "elements", names);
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
        expectOwnPictures(set, "groups", groups);
}

} // namespace
