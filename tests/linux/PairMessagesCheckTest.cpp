// The messages of pairs ("messages.txt" of each language) against the reactions of every game.
// This build shows a pair's message on the result page of that pair's reaction, whatever the
// game: so a pair's message must be one that fits a success, its pair must react in some game
// (else it is never seen), and every language holds a message for the same pairs.
#include "core/localization/CSVParser.h"
#include "support/TestPaths.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

// Named: the test programs compile their files in batches, where file-local names meet.
namespace pair_messages_check {

namespace fs = std::filesystem;

// Phrases of the texts kept for pairs that do not react: a miss, a hint to try something else.
const std::map<std::string, std::vector<std::string>> kMissPhrases = {
    {"EN", {"Try ", "try ", "Close.", "cancel each other", "Nothing happens", "nothing happens", "Perhaps"}},
    {"DE", {"Versuch", "versuch", "Fast.", "heben sich auf", "passiert nichts", "Vielleicht"}},
};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string pairKey(std::string a, std::string b)
{
    if (b < a)
        std::swap(a, b);
    return a + "+" + b;
}

std::string attribute(const TiXmlElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value != nullptr ? value : "";
}

// Each pair that reacts in some game, with the games where it does.
std::map<std::string, std::set<std::string>> reactingPairs(const fs::path& data, std::vector<std::string>& faults)
{
    std::map<std::string, std::set<std::string>> pairs;
    TiXmlDocument list;
    list.Parse(readAll(data / "vimble_yorn.xml").c_str());
    if (list.RootElement() == nullptr) {
        faults.push_back("vimble_yorn.xml cannot be read");
        return pairs;
    }
    for (const TiXmlElement* package = list.RootElement()->FirstChildElement("Package"); package != nullptr;
         package = package->NextSiblingElement("Package")) {
        const std::string game = attribute(package, "name");
        const fs::path episodeFile = data / attribute(package, "file");
        TiXmlDocument episode;
        episode.Parse(readAll(episodeFile).c_str());
        const TiXmlElement* reactions =
            episode.RootElement() != nullptr ? episode.RootElement()->FirstChildElement("Reactions") : nullptr;
        if (reactions == nullptr || reactions->GetText() == nullptr) {
            faults.push_back(game + ": no reactions file");
            continue;
        }
        const fs::path file = episodeFile.parent_path() / reactions->GetText();
        if (attribute(reactions, "type") == "csv") {
            CSVParser csv(',', '"');
            csv.parseText(readAll(file));
            for (unsigned row = 0; row < csv.rowCount(); ++row)
                if (csv.columnCount(row) >= 3)
                    pairs[pairKey(csv.cell(0, row), csv.cell(1, row))].insert(game);
        } else {
            TiXmlDocument xml;
            xml.Parse(readAll(file).c_str());
            if (xml.RootElement() == nullptr) {
                faults.push_back(game + ": " + file.filename().string() + " cannot be read");
                continue;
            }
            for (const TiXmlElement* e = xml.RootElement()->FirstChildElement("Reaction"); e != nullptr;
                 e = e->NextSiblingElement("Reaction"))
                pairs[pairKey(attribute(e, "e0"), attribute(e, "e1"))].insert(game);
        }
    }
    return pairs;
}

// One line per fault of the pair messages of the resources folder.
std::vector<std::string> pairMessageFaults(const fs::path& resources)
{
    std::vector<std::string> faults;
    const auto reacting = reactingPairs(resources / "data", faults);
    std::map<std::string, std::set<std::string>> pairsByLanguage;
    for (const auto& [language, phrases] : kMissPhrases) {
        const fs::path file = resources / "localization" / language / "messages.txt";
        if (!fs::is_regular_file(file)) {
            faults.push_back(language + ": no messages.txt");
            continue;
        }
        CSVParser csv(',', '"');
        csv.parseText(readAll(file));
        for (unsigned row = 0; row < csv.rowCount(); ++row) {
            if (csv.columnCount(row) < 3)
                continue;
            const std::string pair = pairKey(csv.cell(0, row), csv.cell(1, row));
            const std::string text = csv.cell(2, row);
            pairsByLanguage[language].insert(pair);
            const auto games = reacting.find(pair);
            if (games == reacting.end()) {
                faults.push_back(language + ": " + pair + " reacts in no game, so \"" + text + "\" is never shown");
                continue;
            }
            for (const std::string& phrase : phrases)
                if (text.find(phrase) != std::string::npos)
                    faults.push_back(language + ": " + pair + " reacts (" + *games->second.begin() + ") but \"" + text +
                                     "\" reads as a miss (\"" + phrase + "\")");
        }
    }
    for (const auto& [language, pairs] : pairsByLanguage)
        if (pairs != pairsByLanguage["EN"])
            faults.push_back(language + ": its messages are for other pairs than EN's");
    return faults;
}

TEST(PairMessagesCheck, EachMessageFitsTheReactionsOfItsPair)
{
    const std::vector<std::string> faults = pairMessageFaults(testsupport::resourcesDir());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// A near-miss text under a pair that reacts, a message for a pair that never reacts, and a
// language missing a pair: each is reported.
TEST(PairMessagesCheck, SeesAMissTextUnderAReactingPairAndAPairThatNeverReacts)
{
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data / "episodes");
    fs::create_directories(dir.path() / "localization" / "EN");
    fs::create_directories(dir.path() / "localization" / "DE");
    const auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
    write(data / "vimble_yorn.xml", "<Game><Package name=\"garden\" file=\"episodes/garden.xml\"/></Game>");
    write(data / "episodes" / "garden.xml", "<Episode><Reactions type=\"csv\">garden.csv</Reactions></Episode>");
    write(data / "episodes" / "garden.csv", "Fire,Water,Steam\nEarth,Water,Mud\n");
    write(dir.path() / "localization" / "EN" / "messages.txt",
          "Fire,Water,\"They cancel each other out. Try something that likes heat.\"\n"
          "Water,Earth,\"Where earth and water meet, something new takes shape.\"\n"
          "Fire,Fire,\"Fire fed with fire.\"\n");
    write(dir.path() / "localization" / "DE" / "messages.txt",
          "Water,Fire,\"Keiner gewinnt.\"\nFire,Fire,\"Feuer mit Feuer.\"\n");

    const std::string faults = ::testing::PrintToString(pairMessageFaults(dir.path()));
    EXPECT_NE(faults.find("EN: Fire+Water reacts (garden) but"), std::string::npos) << faults;
    EXPECT_NE(faults.find("EN: Fire+Fire reacts in no game"), std::string::npos) << faults;
    EXPECT_NE(faults.find("DE: its messages are for other pairs"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("Earth+Water"), std::string::npos) << faults;
}

} // namespace pair_messages_check
