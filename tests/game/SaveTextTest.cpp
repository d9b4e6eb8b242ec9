// The save text written straight from the game must be the bytes the save tree prints:
// with awkward texts in every field, with empty lists, and on our own content played
// through.

#include "GamePlayFixture.h"

#include "game/GamePackages.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace gameplay;

namespace {

// The save as the tree form gives it: saveXml, the "version" attribute, printed with tabs.
std::string printedTree(Game& game)
{
    // The document owns the tree: LinkEndChild takes over `root`, so nothing here deletes it.
    TiXmlDocument document;
    auto* root = new TiXmlElement("Save");
    document.LinkEndChild(root);
    game.saveXml(root);
    // TinyXML prints attributes in the order they were first set, so the version follows whatever
    // saveXml put on the root. The comparison is byte for byte, so this order counts.
    root->SetAttribute("version", Device::instance()->getVersion());
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    return printer.Str();
}

class SaveTextTest : public GamePlayTest {
protected:
    // The game gets a bare pointer to the episode, so the episode is loaded first. Another call
    // destroys the game of the call before, and references to that one must not be used
    // afterwards.
    Game& realGame()
    {
        loadEpisode();
        real = std::make_unique<Game>();
        real->init(episode.get());
        return *real;
    }
    // The game goes before the fixture's own teardown, while the episode it points to is still
    // there.
    void TearDown() override
    {
        real.reset();
        GamePlayTest::TearDown();
    }
    std::unique_ptr<Game> real;
};

TEST_F(SaveTextTest, EmptyListsAsTheTreePrintsThem)
{
    // There is no reset after init, so not even the start elements are in the lists.
    Game& game = realGame(); // nothing discovered, nothing made
    const std::string text = game.saveText();
    EXPECT_EQ(text, printedTree(game));
    // Equality alone would also hold if both writers left the list out; this pins the self-closing
    // form.
    EXPECT_NE(text.find("\t<ElementList />\n"), std::string::npos) << text;
}

struct AwkwardText {
    const char* what;
    std::string text;
};

TEST_F(SaveTextTest, EveryFieldWithAwkwardTextIsTheTreesBytes)
{
    // These are the texts TinyXML treats differently: a value holding a double quote is put in
    // single quotes, a control byte becomes a hexadecimal reference, and `&#x41;` passes unchanged
    // while the `&` of `&#65;` is escaped.
    const AwkwardText cases[] = {
        {"plain", "plain"},
        {"empty", ""},
        {"double quote", R"({"n":1,"s":"x"})"},
        {"single quote", "it's"},
        {"both quotes", R"(say "it's")"},
        {"markup", "a<b>&c"},
        {"control bytes", std::string("tab\there\nline\x01")},
        {"character reference", "&#x41;&#65;"},
        {"utf-8", "Wasser \xC3\xBC\xE2\x82\xAC"},
    };
    for (const AwkwardText& awkward : cases) {
        Game& game = realGame();
        // Both times are above 4,294,967,295, so a writer that cut them to 32 bits would show up
        // here.
        services.lastUpdateTime = 5'000'000'000;
        game.reset(Game::kResetLoad);
        game.tryReaction(ReactionSource("Fire", "Water"));
        game.tryReaction(ReactionSource("Fire", "Water"));
        game.tryReaction(ReactionSource("Earth", "Water"));
        game.clearGhost("Steam", 7'000'000'000);
        for (const char* name : {"Fire", "Steam"}) {
            Game::ElementInfo* element = game.findElement(name);
            ASSERT_NE(element, nullptr);
            element->setTags(awkward.text);
            element->setJsonData(awkward.text);
            element->setGroup(awkward.text);
        }
        game.findElement("Plant")->setFinal(true);
        game.findElement("Earth")->setHasPair(true);
        // Set after the combinations, so no later reaction changes the count before it is written.
        game.findElement("Water")->setCount(-2);
        const std::string text = game.saveText();
        EXPECT_EQ(text, printedTree(game)) << awkward.what;
        // And it reads back.
        TiXmlDocument document;
        // Equal bytes could be equally malformed; only parsing shows that the text is XML.
        document.Parse(text.c_str());
        EXPECT_FALSE(document.Error()) << awkward.what << ": " << document.ErrorDesc();
    }
}

TEST_F(SaveTextTest, ReactionsWithPropertiesAndTimes)
{
    EpisodeText episodeText;
    episodeText.reactions =
        std::string(kLabReactions) + "Air,Earth,Rain,$gold=+1,$\"odd&name\"=-2\nAir,Fire,R&D<'1'>\n";
    const std::string end = "</Elements>";
    // The same name in two notations: raw in the reactions text, escaped here because the elements
    // are XML. Both read as `R&D<'1'>`.
    episodeText.elements.insert(episodeText.elements.rfind(end),
                                "<Element group=\"Lab\">R&amp;D&lt;&apos;1&apos;&gt;</Element>");
    loadEpisode(episodeText);
    real = std::make_unique<Game>();
    real->init(episode.get());
    services.lastUpdateTime = 42;
    real->reset(Game::kResetLoad);
    real->tryReaction(ReactionSource("Air", "Earth"));
    // The first reaction is made at 42 and the next two at -7, so a negative time is written too.
    services.lastUpdateTime = -7;
    real->tryReaction(ReactionSource("Water", "Air"));
    real->tryReaction(ReactionSource("Air", "Fire"));
    // Without this, a reaction that failed would leave the awkward name out of the save and the
    // comparison would prove nothing.
    ASSERT_TRUE(real->isDiscovered("R&D<'1'>"));
    EXPECT_EQ(real->saveText(), printedTree(*real));
}

TEST_F(SaveTextTest, ACombinationsSaveIsLeftToTheDevicesWriter)
{
    Game& game = realGame();
    game.reset(Game::kResetLoad);
    // Forgets any write the reset caused, so that what is listed below comes from the combination.
    device->laterWrites.clear();
    game.tryReaction(ReactionSource("Fire", "Water"));
    EXPECT_TRUE(device->laterWrites.empty()); // made once the delay is over
    game.updatePendingSave(ZTime::fromSeconds(Game::kSaveDelaySeconds));
    EXPECT_EQ(device->laterWrites, std::vector<std::string>{"lab_save.xml"});
    std::string text;
    ASSERT_TRUE(device->readFile("lab_save.xml", text));
    EXPECT_NE(text.find("name=\"Steam\""), std::string::npos) << text;
}

// Our content, every game played until nothing new comes.
TEST(SaveTextContentTest, OurContentPlayedThroughIsTheTreesBytes)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.addFilesFrom(testsupport::resourcesDir() / "data", "data");
    testsupport::FakeGameServices services;
    testsupport::FakeConditionListScope conditions;
    {
        GamePackages packages;
        packages.load(kGameFilePath);
        std::size_t checked = 0;
        for (const std::string& name : packages.getGameNames()) {
            Game game;
            game.init(packages.findEpisode(name));
            game.reset(Game::kResetLoad);
            for (bool progress = true; progress;) {
                progress = false;
                for (const LogicReactionInfo& reaction : game.getReactionTable()) {
                    bool fresh = false;
                    for (const std::string& result : reaction.getResults())
                        fresh = fresh || !game.isElementAvailable(result);
                    // A result can be unavailable again after its reaction, as a used-up
                    // consumable is. Without the isReactionDone test such a reaction could be
                    // chosen on every pass and the loop would not end.
                    if (fresh && !game.isReactionDone(reaction.getSources())) {
                        game.tryReaction(reaction.getSources());
                        progress = true;
                        break;
                    }
                }
            }
            EXPECT_FALSE(game.getAllReactions().empty()) << name;
            EXPECT_EQ(game.saveText(), printedTree(game)) << name;
            ++checked;
        }
        // An empty list of games would skip the loop and pass unnoticed.
        EXPECT_GE(checked, 4u);
    }
    // There is no fixture to do this. The packages and games are gone with the scope above, so the
    // device outlasts them.
    Device::setInstance(nullptr);
}

} // namespace
