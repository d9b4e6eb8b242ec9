/*
 * Checks condition expressions from the bare parser up to their use in package XML. A table runs
 * texts through ConditionExpression with a map-backed resolver, and further tests cover unclosed
 * parentheses, extreme nesting and a missing resolver. The SymbolResolution fixture then sets up a
 * fake device, an Application with one config value and fake widget services, so that
 * WidgetXmlSymbolResolver answers from live objects. The last test goes the whole way from the
 * installed hook to which packages exist and which are unlocked.
 */
#include "render/widgets/ConditionExpression.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "game/GamePackages.h"
#include "render/widgets/ParserException.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Gives an empty string for unknown names. If plain words were looked up here too, both sides of
// "a != b" would come back empty and that row would fail.
class MapResolver : public SymbolResolver {
public:
    std::map<std::string, std::string> values;
    std::string resolve(const std::string& symbol) override
    {
        auto it = values.find(symbol);
        return it == values.end() ? "" : it->second;
    }
};

struct ExpressionCase {
    const char* text;
    bool value;
};

TEST(ConditionExpression, Table)
{
    MapResolver resolver;
    resolver.values = {{"$config.absent", ""}, {"$x.name", "Alpha"}};
    // The operator * means and, | means or, and @ tests whether the left text contains the right.
    // Since "!a == b" is true, ! negates the whole comparison and not the word a. "10 > 9" holds
    // as numbers, though as text "10" sorts before "9". An empty value passes "<= 0" but is not
    // equal to 0. 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits. Text left
    // over after a complete expression is ignored.
    const ExpressionCase cases[] = {
        {"", false},
        {"a == a", true},
        {"a = a", true},
        {"a != b", true},
        {"a == A", true},
        {"a == a | b == c * d == d", true},
        {"( a == b | c == c ) * x == y", false},
        {"!a == b", true},
        {"!a == a", false},
        {"!!a == a", true},
        {"$config.absent <= 0", true},
        {"$config.absent == 0", false},
        {"$x.name == alpha", true},
        {"10 > 9", true},
        {"10 > 9x", false},
        {"-5 < 3", true},
        {" 7 >= 7", true},
        {"b <= a", false},
        {"a == b & c == c", false},
        {"a == a )", true},
        {"a == a trailing text", true},
        {"abc @ b", true},
        {"abc @ ", true},
        {"abc !@ x", true},
        {"abc !@ b", false},
        {"abc !@", false},
        {"a ~ a", false},
        {"a == a * ( b == b | c == d )", true},
        {"a == b | c == d | e == e", true},
        {"a == a * b == b * c == d", false},
        {"\ta\n==\ra", true},
        {"4294967296 == 0", false},
        {"4294967297 > 0", true},
    };
    // A fresh expression for each row keeps parser state from leaking into the next.
    for (const ExpressionCase& c : cases) {
        ConditionExpression expression(&resolver);
        EXPECT_EQ(expression.evaluate(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ConditionExpression, UnclosedParenthesisThrowsAndCountsAsFalse)
{
    ConditionExpression expression;
    EXPECT_THROW(expression.evaluate("( a == a"), ParserException);
    EXPECT_THROW(expression.evaluate("a == a * ( b == b"), ParserException);
    // The same broken text has three outcomes: evaluate throws, tryEvaluateCondition returns an
    // empty optional and evaluateConditionOrFalse answers false.
    EXPECT_FALSE(tryEvaluateCondition("( a == a", nullptr).has_value());
    EXPECT_FALSE(evaluateConditionOrFalse("( a == a", nullptr, "layouts/x.xml", "menu.button.", "show_if"));
    // A valid text with the same arguments gives true, so the false above comes from the parse
    // failure.
    EXPECT_TRUE(evaluateConditionOrFalse("a == a", nullptr, "layouts/x.xml", "menu.button.", "show_if"));
}

TEST(ConditionExpression, AbsurdNestingIsRefusedNotOverflowed)
{
    // Recursion without a depth limit would exhaust the stack here and end the whole test run.
    // Negations are tried separately because they nest without parentheses.
    const std::string deep(100000, '(');
    EXPECT_FALSE(tryEvaluateCondition(deep + "a == a", nullptr).has_value());
    const std::string negations(100000, '!');
    EXPECT_FALSE(tryEvaluateCondition(negations + "a == a", nullptr).has_value());
    // Fifty balanced levels must still parse, so a nesting limit may not be set that low.
    std::string fine;
    for (int i = 0; i < 50; ++i)
        fine += "( ";
    fine += "a == a";
    for (int i = 0; i < 50; ++i)
        fine += " )";
    EXPECT_EQ(tryEvaluateCondition(fine, nullptr), std::optional<bool>(true));
}

TEST(ConditionExpression, WithoutResolverSymbolsStayAsTheyAre)
{
    EXPECT_TRUE(ConditionExpression().evaluate("$config.x == $config.x"));
    EXPECT_TRUE(ConditionExpression().evaluate("$Config.x == $config.x")) << "lower-cased as plain text";
}

class SymbolResolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        application->getConfig()->setString("level", "12");
    }
    // The application is destroyed with the fixture, after this call, so the global pointer has to
    // be cleared first.
    void TearDown() override { Application::setInstance(nullptr); }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::FakeWidgetServices services;
};

TEST_F(SymbolResolution, Kinds)
{
    Widget root("root");
    // The property sits on the root while the resolver is bound to the child, so the lookup has to
    // climb to the parent.
    root.setProperty("mode", "night");
    auto child = std::make_unique<Widget>("child");
    Widget* leaf = root.addOwnedChild(std::move(child));
    services.activeSale = true;

    WidgetXmlSymbolResolver bound(leaf);
    WidgetXmlSymbolResolver unbound(nullptr);
    struct Case {
        SymbolResolver* resolver;
        const char* symbol;
        std::string answer;
    };
    // Kinds and keys are case-sensitive here, unlike the comparison of values. An unknown kind or
    // a symbol without a dot gives an empty string, while text without a leading $ comes back
    // unchanged.
    const Case cases[] = {
        {&bound, "$device.getPlatform", "LINUX"},
        {&bound, "$device.noSuchQuery", ""},
        {&bound, "$config.level", "12"},
        {&bound, "$config.absent", ""},
        {&bound, "$offers.doWeHaveOffers", "true"},
        {&bound, "$offers.other", ""},
        {&bound, "$property.mode", "night"},
        {&unbound, "$property.mode", ""},
        {&bound, "$Config.level", ""},
        {&bound, "$config.LEVEL", ""},
        {&bound, "$other.key", ""},
        {&bound, "$config", ""},
        {&bound, "plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.resolver->resolve(c.symbol), c.answer) << c.symbol;

    // The same resolver gives the new answer, so the earlier one was not cached.
    services.activeSale = false;
    EXPECT_EQ(bound.resolve("$offers.doWeHaveOffers"), "false");
    EXPECT_TRUE(ConditionExpression(&bound).evaluate("$config.level > 9 * $property.mode == NIGHT"));
}

TEST_F(SymbolResolution, GamePackagesEvaluateThroughTheInstalledHook)
{
    installConditionExpressions();
    const std::string file = "data/games.xml";
    // With level 12, A is unlocked (12 >= 10) and B exists but stays locked. C is not created
    // because 12 is not 11. D and E lack a closing parenthesis, so D is not created and E exists
    // but stays locked.
    device->setFile(file, R"(<Game>
  <Package name="A" file="a.xml" unlocked_if="$config.level >= 10" />
  <Package name="B" file="b.xml" unlocked_if="$config.level > 20" />
  <Package name="C" file="c.xml" create_if="$config.level == 11" />
  <Package name="D" file="d.xml" create_if="( $config.level == 12" />
  <Package name="E" file="e.xml" unlocked_if="( a == a" />
</Game>)");
    GamePackages packages;
    packages.load(file);
    ASSERT_NE(packages.findEpisode("A"), nullptr);
    EXPECT_TRUE(packages.findEpisode("A")->isUnlockedAtStart());
    EXPECT_FALSE(packages.findEpisode("B")->isUnlockedAtStart());
    EXPECT_EQ(packages.findEpisode("C"), nullptr);
    EXPECT_EQ(packages.findEpisode("D"), nullptr) << "an expression that does not parse counts as false";
    ASSERT_NE(packages.findEpisode("E"), nullptr);
    EXPECT_FALSE(packages.findEpisode("E")->isUnlockedAtStart());
    // The evaluator is static and would otherwise stay installed for later tests.
    GamePackages::setExpressionEvaluator({});
}

} // namespace
