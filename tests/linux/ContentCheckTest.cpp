// The bundled content against what asks for it, in both aspect sets (resources/aspect/1024x768
// and 768x1024): every screen that a layout, a game file or a game's command asks for is in
// the set's layouts.xml with its file; every game's group count has a grid in the sets whose
// play screens lay groups on one; a quest that ends on its quest elements has some; and a short
// headless run of the game in each window shape logs no missing screen, file or error.
#include "GameRunSupport.h"

#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "support/TestPaths.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSets[] = {"1024x768", "768x1024"};

fs::path resources()
{
    return testsupport::resourcesDir();
}

bool load(TiXmlDocument& document, const fs::path& path)
{
    const std::string text = testsupport::readFileBytes(path);
    document.Parse(text.c_str());
    return !document.Error() && document.RootElement() != nullptr;
}

std::string attribute(const TiXmlElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value != nullptr ? value : "";
}

std::string text(const TiXmlElement* e)
{
    return e != nullptr && e->GetText() != nullptr ? e->GetText() : "";
}

void visit(const TiXmlElement* e, const std::function<void(const TiXmlElement*)>& f)
{
    for (; e != nullptr; e = e->NextSiblingElement()) {
        f(e);
        visit(e->FirstChildElement(), f);
    }
}

// A command's first parameter: its "param" attribute, else its first <Param value>.
std::string firstParam(const TiXmlElement* e)
{
    if (e->Attribute("param") != nullptr)
        return attribute(e, "param");
    const TiXmlElement* param = e->FirstChildElement("Param");
    return param != nullptr ? attribute(param, "value") : "";
}

// What a file of a set asks for: a screen by name, or another file of the set.
struct Request {
    std::string name;
    std::string from;
};

struct SetRequests {
    std::vector<Request> screens;
    // A file that a widget reads in ("xml", "header_xml"), by its path in the set.
    std::vector<Request> files;
    std::vector<std::string> unreadable;
};

// What the set's own XML files ask for: the screens of "layout" and "on_right" commands (but
// "back") and of preloads, and the files that widgets read in.
SetRequests layoutRequests(const fs::path& set)
{
    SetRequests requests;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(set)) {
        if (entry.path().extension() != ".xml")
            continue;
        TiXmlDocument document;
        const std::string from = fs::relative(entry.path(), set).generic_string();
        if (!load(document, entry.path())) {
            requests.unreadable.push_back(from);
            continue;
        }
        visit(document.RootElement(), [&](const TiXmlElement* e) {
            const std::string cmd = attribute(e, "cmd");
            if (cmd == "layout" || cmd == "on_right") {
                const std::string screen = firstParam(e);
                if (screen != "back")
                    requests.screens.push_back({screen, from});
            }
            for (const std::string& screen : ofSplitString(attribute(e, "preload"), ", "))
                requests.screens.push_back({screen, from});
            // layouts.xml names the screens' files, checked with the screens.
            if (e->Attribute("xml") != nullptr && std::string(e->Value()) != "Layout")
                requests.files.push_back({resolvePath(from, attribute(e, "xml")), from});
            if (e->Attribute("header_xml") != nullptr)
                requests.files.push_back({resolvePath(from, attribute(e, "header_xml")), from});
        });
    }
    return requests;
}

struct GameFile {
    std::string name;
    fs::path episode;
    std::string layout;
    std::set<std::string> groups;
    int questElements = 0;
    bool endsOnQuestElements = false;
    // Screens asked for by the game's commands, and the cutscene scripts it plays.
    std::vector<std::string> screens;
    std::vector<std::string> scripts;
};

std::vector<GameFile> gameFiles()
{
    const fs::path data = resources() / "data";
    TiXmlDocument list;
    EXPECT_TRUE(load(list, data / "vimble_yorn.xml"));
    std::vector<GameFile> games;
    if (list.RootElement() == nullptr)
        return games;
    for (const TiXmlElement* package = list.RootElement()->FirstChildElement("Package"); package != nullptr;
         package = package->NextSiblingElement("Package")) {
        GameFile game;
        game.name = attribute(package, "name");
        game.episode = data / attribute(package, "file");
        TiXmlDocument episode;
        if (!load(episode, game.episode)) {
            ADD_FAILURE() << game.episode << " cannot be read";
            continue;
        }
        const TiXmlElement* root = episode.RootElement();
        // Without a screen of its own a game plays on the main play screen.
        game.layout = text(root->FirstChildElement("Layout"));
        if (game.layout.empty())
            game.layout = "Groups";
        visit(root->FirstChildElement("Actions"), [&](const TiXmlElement* e) {
            const std::string cmd = attribute(e, "cmd");
            if (cmd == "show_teaser") {
                game.screens.push_back("Teaser");
                game.scripts.push_back(firstParam(e));
            } else if (cmd == "open_element") {
                game.screens.push_back("ReactionResult");
            } else if (cmd == "finish") {
                game.screens.push_back("MainMenu");
            } else if (cmd == "show_layout" || cmd == "layout") {
                game.screens.push_back(firstParam(e));
            }
            if (attribute(e, "class") == "quest_elements")
                game.endsOnQuestElements = true;
        });
        TiXmlDocument elements;
        const fs::path elementsFile = game.episode.parent_path() / text(root->FirstChildElement("Elements"));
        if (!load(elements, elementsFile)) {
            ADD_FAILURE() << elementsFile << " cannot be read";
            continue;
        }
        for (const TiXmlElement* element = elements.RootElement()->FirstChildElement("Element"); element != nullptr;
             element = element->NextSiblingElement("Element")) {
            game.groups.insert(attribute(element, "group"));
            game.questElements += attribute(element, "quest") == "true" ? 1 : 0;
        }
        games.push_back(game);
    }
    return games;
}

// The screens of a set: name and XML file, from its layouts.xml.
std::map<std::string, std::string> screensOf(const fs::path& set)
{
    std::map<std::string, std::string> screens;
    TiXmlDocument document;
    EXPECT_TRUE(load(document, set / "layouts.xml")) << set;
    if (document.RootElement() == nullptr)
        return screens;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement("Layout"); e != nullptr;
         e = e->NextSiblingElement("Layout"))
        screens[attribute(e, "name")] = attribute(e, "xml");
    return screens;
}

// Each fault of the set's content, one line each, led by the set's name.
std::vector<std::string> faultsOf(const fs::path& set, const std::vector<GameFile>& games)
{
    const std::string setName = set.filename().string();
    const std::map<std::string, std::string> screens = screensOf(set);
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& line) { faults.push_back(setName + ": " + line); };

    for (const auto& [screen, file] : screens)
        if (!fs::is_regular_file(set / file))
            fault("screen " + screen + " names " + file + ", which is not there");
    const SetRequests requests = layoutRequests(set);
    for (const std::string& file : requests.unreadable)
        fault(file + " is no readable XML");
    for (const Request& request : requests.screens)
        if (!screens.contains(request.name))
            fault(request.from + " asks for the screen \"" + request.name + "\", which is not there");
    for (const Request& request : requests.files)
        if (!fs::is_regular_file(set / request.name))
            fault(request.from + " reads " + request.name + ", which is not there");

    TiXmlDocument grid;
    const bool hasGrid = load(grid, set / "interface" / "closed_groups_widget.xml");
    for (const GameFile& game : games) {
        std::vector<std::string> asked = game.screens;
        asked.push_back(game.layout);
        for (const std::string& screen : asked)
            if (!screens.contains(screen))
                fault(game.name + " asks for the screen \"" + screen + "\", which is not there");
        for (const std::string& script : game.scripts)
            if (!fs::is_regular_file(set / script))
                fault(game.name + " plays the cutscene " + script + ", which is not there");

        // The landscape field lays the closed groups on the grid its template gives for their
        // number; without one the tiles pile up in a corner.
        const auto screen = screens.find(game.layout);
        if (screen == screens.end())
            continue;
        const std::string layout = testsupport::readFileBytes(set / screen->second);
        if (layout.find("<GroupLandscapeGameWidget") == std::string::npos)
            continue;
        const std::string count = std::to_string(game.groups.size());
        bool found = false;
        if (hasGrid)
            for (const TiXmlElement* e = grid.RootElement()->FirstChildElement(); e != nullptr && !found;
                 e = e->NextSiblingElement())
                found = attribute(e, "name") == count;
        if (!found)
            fault(game.name + " has " + count + " groups and interface/closed_groups_widget.xml no grid for " + count);
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST(ContentCheck, EachSetHoldsEveryScreenAndGridItsContentAsksFor)
{
    const std::vector<GameFile> games = gameFiles();
    ASSERT_FALSE(games.empty());
    for (const char* set : kSets)
        EXPECT_EQ(joined(faultsOf(resources() / "aspect" / set, games)), "");
}

// A tapped notification opens the screen its key names in the layouts dictionary: each one
// is a screen of both sets.
TEST(ContentCheck, EachScreenOfTheLayoutsDictionaryIsInBothSets)
{
    TiXmlDocument dictionary;
    ASSERT_TRUE(load(dictionary, resources() / "data" / "layouts_dictionary.xml"));
    std::set<std::string> keys;
    for (const char* set : kSets) {
        const std::map<std::string, std::string> screens = screensOf(resources() / "aspect" / set);
        for (const TiXmlElement* e = dictionary.RootElement()->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement()) {
            EXPECT_TRUE(screens.contains(text(e))) << set << ": " << e->Value() << " names " << text(e);
            keys.insert(e->Value());
        }
    }
    EXPECT_GT(keys.size(), 5u);
}

// A quest that ends once its quest elements are open and has none would end as it opens.
TEST(ContentCheck, EachQuestThatEndsOnItsQuestElementsHasSome)
{
    for (const GameFile& game : gameFiles())
        if (game.endsOnQuestElements)
            EXPECT_GT(game.questElements, 0) << game.name;
}

// The checks see the faults they are for: a copy of our content with one of each.
TEST(ContentCheck, SeesAMissingScreenFileIncludeGridAndCutscene)
{
    testsupport::TempDir dir;
    const fs::path set = dir.path() / "set";
    fs::create_directories(set / "layouts" / "screens");
    fs::create_directories(set / "interface");
    testsupport::writeFileBytes(set / "layouts.xml", R"(<Layouts>
  <Layout name="Groups" xml="layouts/screens/groups.xml" />
  <Layout name="Gone" xml="layouts/screens/gone.xml" />
</Layouts>)");
    testsupport::writeFileBytes(set / "layouts" / "screens" / "groups.xml", R"(<Widget preload="Shop">
  <GroupLandscapeGameWidget name="game" />
  <Button name="b"><Click cmd="layout"><Param value="Options" /></Click></Button>
  <Button name="c"><Click cmd="layout" param="back" /></Button>
  <Widget name="bar" xml="../statusbar/none.xml" />
</Widget>)");
    testsupport::writeFileBytes(set / "interface" / "closed_groups_widget.xml",
                                R"(<Widget><Widget name="1" /><Widget name="2" /></Widget>)");
    GameFile game;
    game.name = "garden";
    game.layout = "Groups";
    game.groups = {"A", "B", "C"};
    game.screens = {"Teaser"};
    game.scripts = {"layouts/teaser/intro.xml"};

    const std::vector<std::string> faults = faultsOf(set, {game});
    EXPECT_EQ(joined(faults), "set: screen Gone names layouts/screens/gone.xml, which is not there\n"
                              "set: layouts/screens/groups.xml asks for the screen \"Shop\", which is not there\n"
                              "set: layouts/screens/groups.xml asks for the screen \"Options\", which is not there\n"
                              "set: layouts/screens/groups.xml reads layouts/statusbar/none.xml, which is not there\n"
                              "set: garden asks for the screen \"Teaser\", which is not there\n"
                              "set: garden plays the cutscene layouts/teaser/intro.xml, which is not there\n"
                              "set: garden has 3 groups and interface/closed_groups_widget.xml no grid for 3\n");
}

struct Shape {
    const char* name;
    const char* size;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

class ContentRunLog : public testing::TestWithParam<Shape> { };

// A short run from a fresh save: the start-up, the main menu and its idle frames.
TEST_P(ContentRunLog, AShortRunLogsNoMissingScreenFileOrError)
{
    testsupport::TempDir dir;
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--size " + std::string(GetParam().size) + " --frames 240 --seed 1 --log notice");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("screen requested: MainMenu"), std::string::npos) << run.output;
    EXPECT_EQ(joined(gamerun::logFaults(run.output)), "");
}

INSTANTIATE_TEST_SUITE_P(BothShapes, ContentRunLog,
                         testing::Values(Shape{"Landscape", "1024x768"}, Shape{"Portrait", "768x1024"}),
                         [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

} // namespace
