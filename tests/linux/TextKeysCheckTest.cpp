// Every text key the game can show has a text in every language: the keys that the layouts and
// boxes of both aspect sets name (their texts, titles, descriptions and messages), those of the
// goods files, and the literal keys that the game's code hands to a label, a translation or a
// message box. A key without a text would show its own name to the player.
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/text/XmlParse.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Capitals and digits in at least two parts joined by "_", as the string tables name texts.
bool looksLikeKey(const std::string& word)
{
    static const std::regex shape("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
    return std::regex_match(word, shape);
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Where a key is asked for: the file and what asks ("text" of a layout, a code line).
using Uses = std::map<std::string, std::set<std::string>>;

// The attributes of layout and goods files that hold a text key.
const std::set<std::string> kKeyAttributes{"text",           "title",    "desc",        "short_desc",
                                           "long_desc",      "longdesc", "buy_message", "sell_message",
                                           "bought_message", "header",   "message"};

void collectFromElement(const TiXmlElement* e, const std::string& file, Uses& uses)
{
    for (; e != nullptr; e = e->NextSiblingElement()) {
        for (const TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
            if (kKeyAttributes.contains(a->Name()) && looksLikeKey(a->Value()))
                uses[a->Value()].insert(file + " (" + a->Name() + ")");
        }
        // A property that names a text (<Property key="desc">KEY</Property>).
        if (std::string(e->Value()) == "Property" && e->Attribute("key") != nullptr &&
            kKeyAttributes.contains(e->Attribute("key")) && e->GetText() != nullptr && looksLikeKey(e->GetText()))
            uses[e->GetText()].insert(file + " (property " + e->Attribute("key") + ")");
        collectFromElement(e->FirstChildElement(), file, uses);
    }
}

// The keys that the XML files under `folder` name.
void collectFromXml(const fs::path& folder, const fs::path& root, Uses& uses)
{
    if (!fs::exists(folder))
        return;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        TiXmlDocument document;
        if (!parseXml(document, readAll(entry.path())))
            continue;
        collectFromElement(document.RootElement(), fs::relative(entry.path(), root).string(), uses);
    }
}

// The literal keys that code hands to what shows a text: a label's setText with a key, a
// translation, a message box's message and buttons, a shop box, a reward's message.
void collectFromCode(const fs::path& folder, const fs::path& root, Uses& uses)
{
    static const std::regex call(
        R"((setText\(\s*true\s*,|translate\(|openMessageBox\w*\(|showBox\(|showMessageBox\w*\(|giveBonus\(|setButtonTexts\()([^;]*))");
    static const std::regex literal("\"([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)\"");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
            continue;
        std::istringstream lines(readAll(entry.path()));
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it) {
                const std::string arguments = (*it)[2].str();
                for (std::sregex_iterator key(arguments.begin(), arguments.end(), literal); key != end; ++key)
                    uses[(*key)[1].str()].insert(fs::relative(entry.path(), root).string() + ":" +
                                                 std::to_string(number));
            }
        }
    }
}

// Each language folder's keys, by its folder name: the names of the <String> entries of its
// string tables (every XML file but the letter table and the links), as the game reads them.
std::map<std::string, std::map<std::string, std::string>> languages(const fs::path& localization)
{
    std::map<std::string, std::map<std::string, std::string>> result;
    for (const auto& folder : fs::directory_iterator(localization)) {
        if (!folder.is_directory() || !fs::exists(folder.path() / "interface.xml"))
            continue;
        std::map<std::string, std::string>& keys = result[folder.path().filename().string()];
        for (const auto& file : fs::directory_iterator(folder.path())) {
            const std::string name = file.path().filename().string();
            if (file.path().extension() != ".xml" || name == "alphabet.xml" || name == "knowledge.xml")
                continue;
            TiXmlDocument document;
            if (!parseXml(document, readAll(file.path())) || document.RootElement() == nullptr)
                continue;
            for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("String"); entry != nullptr;
                 entry = entry->NextSiblingElement("String")) {
                if (entry->Attribute("name") != nullptr)
                    keys[entry->Attribute("name")] = entry->GetText() != nullptr ? entry->GetText() : "";
            }
        }
    }
    return result;
}

// One line per key that some language lacks: the key, the languages and who asks for it.
std::vector<std::string> missingTexts(const fs::path& resources, const fs::path& sources)
{
    Uses uses;
    collectFromXml(resources / "aspect", resources, uses);
    collectFromXml(resources / "shop", resources, uses);
    if (!sources.empty())
        collectFromCode(sources, sources.parent_path(), uses);
    const auto texts = languages(resources / "localization");
    std::vector<std::string> faults;
    for (const auto& [key, askers] : uses) {
        std::string lacking;
        for (const auto& [language, table] : texts) {
            if (!table.contains(key))
                lacking += (lacking.empty() ? "" : ", ") + language;
        }
        if (lacking.empty())
            continue;
        std::string line = key + " has no text in " + lacking + "; asked for by";
        for (const std::string& asker : askers)
            line += " " + asker;
        faults.push_back(line);
    }
    return faults;
}

TEST(TextKeysCheck, EveryKeyALayoutGoodsFileOrTheCodeShowsHasATextInEveryLanguage)
{
    const fs::path resources = testsupport::resourcesDir();
    const auto texts = languages(resources / "localization");
    ASSERT_GE(texts.size(), 2u) << "at least two languages";
    for (const std::string& fault : missingTexts(resources, resources.parent_path() / "src"))
        ADD_FAILURE() << fault;
}

// The check sees what it is for: a layout's text, a box's title, a goods file's description
// and a code's message box, each with a key that one language lacks.
TEST(TextKeysCheck, SeesAKeyThatALanguageLacks)
{
    testsupport::TempDir dir;
    const fs::path resources = dir.path() / "resources";
    const fs::path sources = dir.path() / "src";
    for (const char* language : {"EN", "DE"})
        fs::create_directories(resources / "localization" / language);
    fs::create_directories(resources / "aspect" / "1024x768" / "message_box");
    fs::create_directories(resources / "shop");
    fs::create_directories(sources / "goods");
    const auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
    write(resources / "localization" / "EN" / "interface.xml",
          "<Localization><String name=\"BOTH_HAVE_IT\">x</String><String name=\"ONLY_EN_LAYOUT\">x</String>"
          "<String name=\"ONLY_EN_TITLE\">x</String><String name=\"ONLY_EN_GOODS\">x</String>"
          "<String name=\"ONLY_EN_CODE\">x</String></Localization>");
    write(resources / "localization" / "DE" / "interface.xml",
          "<Localization><String name=\"BOTH_HAVE_IT\">x</String></Localization>");
    write(resources / "aspect" / "1024x768" / "message_box" / "box.xml",
          "<Dialog><Text name=\"a\" text=\"ONLY_EN_LAYOUT\" /><Text name=\"b\" text=\"BOTH_HAVE_IT\" />"
          "<Text name=\"c\" text=\"Plain words\" /><ShopItem title=\"ONLY_EN_TITLE\" /></Dialog>");
    write(resources / "shop" / "goods.xml", "<Goods><Commodity short_desc=\"ONLY_EN_GOODS\" /></Goods>");
    write(sources / "goods" / "Box.cpp",
          "void f() { services.openMessageBox(nullptr, 0, \"ONLY_EN_CODE\", \"BOTH_HAVE_IT\", \"\");\n"
          "dispatchNamedEvent(\"EVENT_NOT_A_TEXT\", nullptr); }\n");

    const std::vector<std::string> faults = missingTexts(resources, sources);
    ASSERT_EQ(faults.size(), 4u) << ::testing::PrintToString(faults);
    const std::vector<std::pair<const char*, const char*>> expected{{"ONLY_EN_CODE", "goods/Box.cpp:1"},
                                                                    {"ONLY_EN_GOODS", "goods.xml (short_desc)"},
                                                                    {"ONLY_EN_LAYOUT", "box.xml (text)"},
                                                                    {"ONLY_EN_TITLE", "box.xml (title)"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(faults[i].rfind(std::string(expected[i].first) + " has no text in DE;", 0), 0u) << faults[i];
        EXPECT_NE(faults[i].find(expected[i].second), std::string::npos) << faults[i];
    }
}

// The reward boxes show a good's short description beside the amount given: the description
// names the good without a count of its own ("Small hints", never "3 small hints").
TEST(TextKeysCheck, NoShortDescriptionOfAGoodBakesInACount)
{
    const fs::path resources = testsupport::resourcesDir();
    TiXmlDocument goods;
    ASSERT_TRUE(parseXml(goods, readAll(resources / "shop" / "commodities.xml")));
    std::set<std::string> keys;
    for (const TiXmlElement* good = goods.RootElement()->FirstChildElement("Commodity"); good != nullptr;
         good = good->NextSiblingElement("Commodity")) {
        if (good->Attribute("short_desc") != nullptr)
            keys.insert(good->Attribute("short_desc"));
    }
    ASSERT_GT(keys.size(), 10u);
    static const std::regex count("(^|\\s)[0-9]+(\\s|$)");
    for (const auto& [language, texts] : languages(resources / "localization")) {
        for (const std::string& key : keys) {
            const auto text = texts.find(key);
            if (text != texts.end())
                EXPECT_FALSE(std::regex_search(text->second, count)) << language << " " << key << ": " << text->second;
        }
    }
}

// What the game logs when it shows a key's name, which the game-binary tests' log check counts
// as a fault: a key with no text, and a known key shown untranslated; once per key.
TEST(TextKeysCheck, ShowingAKeysNameIsLoggedAsAWarningOncePerKey)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.setFile("texts/EN/interface.xml", "<Localization><String name=\"KNOWN_KEY\">Known</String></Localization>");
    Localization texts("texts", "EN");
    Localization::setInstance(&texts);
    ::testing::internal::CaptureStdout();
    Localization::translate("MISSING_KEY");
    const std::string beforeLoading = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(beforeLoading, "") << "quiet while no language is loaded";
    CharsetRetriever charset;
    texts.setLanguage("EN", charset);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Localization::translate("KNOWN_KEY"), "Known");
    EXPECT_EQ(Localization::translate("MISSING_KEY"), "MISSING_KEY");
    Localization::translate("MISSING_KEY");
    texts.warnOfShownKeys("Your prize: KNOWN_KEY\nand plain words, OK, A_ and 3_D");
    texts.warnOfShownKeys("KNOWN_KEY");
    const std::string output = ::testing::internal::GetCapturedStdout();
    Localization::setInstance(nullptr);
    Device::setInstance(nullptr);
    std::vector<std::string> logged;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("OF_WARNING") != std::string::npos)
            logged.push_back(line);
    ASSERT_EQ(logged.size(), 2u) << output;
    EXPECT_NE(logged[0].find("MISSING_KEY is shown by its name (it has no text"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("KNOWN_KEY is shown by its name (not translated"), std::string::npos) << logged[1];
}

} // namespace
