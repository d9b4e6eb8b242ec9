/*
 * Exercises how a promo operator orders and hands out the promos served to its placement. Each
 * test gives the manager an answer first and then builds a small test operator, which picks up its
 * entries from that answer. The operator's id order is compared with the expected one, before and
 * after picks. Random is seeded because promos of equal vertical priority are drawn by weight, so
 * an order is repeatable only for a known seed.
 */
#include "PromoAnswers.h"

#include "core/time/Random.h"
#include "promo/PromoManager.h"
#include "promo/PromoOperator.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::ServedPromo;

// An operator of the "main_menu" placement whose readiness the test decides per promo id.
class TestOperator : public PromoOperator {
public:
    explicit TestOperator(PromoManager& manager)
        : PromoOperator(manager, {"main_menu"}, {"main_menu_promo_image"}, {"body"})
    {
    }
    // Empty at first, so every entry counts as ready until a test fills it.
    std::set<int> notReady;

    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const auto& entry : getEntries())
            out.push_back(entry->promo->getId());
        return out;
    }

protected:
    // This is the hook that decides which entries pickNext() may hand out; leaving an id out of
    // notReady makes it available.
    bool isReady(const PromoEntry& entry) override { return notReady.count(entry.promo->getId()) == 0; }
};

class PromoOperatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Random::seed(7);
        device = &testsupport::FakeDevice::install();
        PromoManager::Context context;
        context.cacheFolder = "/cache";
        context.resourceFolder = "/res";
        manager = std::make_unique<PromoManager>(context);
    }
    // Runs before the fixture's members are destroyed, so the manager's destructor finds no Device
    // installed.
    void TearDown() override { Device::setInstance(nullptr); }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<PromoManager> manager;
};

// The ids must follow the position in the answer, because the parameterised test numbers its
// promos i + 1.
constexpr int kA = 1;
constexpr int kB = 2;
constexpr int kC = 3;

struct OrderCase {
    const char* name;
    std::vector<std::pair<int, int>> priorities; // vertical, horizontal of A, B, C...
    std::vector<int> expected;
};

class PromoOrderTest : public PromoOperatorTest, public ::testing::WithParamInterface<OrderCase> { };

TEST_P(PromoOrderTest, OrdersByVerticalThenByWeight)
{
    std::vector<ServedPromo> served;
    for (std::size_t i = 0; i < GetParam().priorities.size(); ++i)
        served.push_back(
            {static_cast<int>(i) + 1, "main_menu", GetParam().priorities[i].first, GetParam().priorities[i].second});
    manager->setAnswer(testsupport::promoAnswer(served), false);
    // Every seed: a weight of 0 never comes before a positive weight, and equal ranks keep order.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        // Seeded before the operator is built, since building it already produces the order under
        // test.
        Random::seed(seed);
        TestOperator promoOperator(*manager);
        EXPECT_EQ(promoOperator.ids(), GetParam().expected) << "seed " << seed;
        EXPECT_EQ(promoOperator.getLastPromoId(), GetParam().expected.back());
    }
}

// In HighestVerticalFirst B and C tie at 5 and stay in answer order ahead of A at 1. In
// NegativeWeightCountsAsZero A's -5 is treated as 0, so B's 3 goes first for each of the 50 seeds.
INSTANTIATE_TEST_SUITE_P(Cases, PromoOrderTest,
                         ::testing::Values(OrderCase{"HighestVerticalFirst", {{1, 0}, {5, 0}, {5, 0}}, {kB, kC, kA}},
                                           OrderCase{"WeightSevenBeforeZero", {{2, 0}, {2, 7}}, {kB, kA}},
                                           OrderCase{"AllZeroKeepsAnswerOrder", {{0, 0}, {0, 0}, {0, 0}}, {kA, kB, kC}},
                                           OrderCase{"NegativeWeightCountsAsZero", {{0, -5}, {0, 3}}, {kB, kA}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromoOperatorTest, WeightsDrawBothOrdersInProportion)
{
    manager->setAnswer(testsupport::promoAnswer({{kA, "main_menu", 0, 1}, {kB, "main_menu", 0, 3}}), false);
    int bFirst = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        Random::seed(seed);
        TestOperator promoOperator(*manager);
        bFirst += promoOperator.ids().front() == kB ? 1 : 0;
    }
    // With weights 1 and 3, B should lead in 3/4 of the draws, 300 of 400. The limits leave 60 on
    // either side, about seven standard deviations, while a draw that ignored weights would land
    // near 200 and fail.
    EXPECT_GT(bFirst, 240);
    EXPECT_LT(bFirst, 360);
}

TEST_F(PromoOperatorTest, HandsOutEachOnceThenOrdersAnewAtTheLastOfTheCycle)
{
    manager->setAnswer(testsupport::promoAnswer({{kA, "main_menu", 3}, {kB, "main_menu", 2}, {kC, "main_menu", 1}}),
                       false);
    TestOperator promoOperator(*manager);
    ASSERT_EQ(promoOperator.ids(), (std::vector<int>{kA, kB, kC}));
    // Raised after the ordering: only a new ordering brings C to the front.
    promoOperator.getEntries().back()->verticalPriority = 9;
    EXPECT_EQ(promoOperator.pickNext()->promo->getId(), kA);
    EXPECT_EQ(promoOperator.pickNext()->promo->getId(), kB);
    // Each pick moves the entry to the back: A, B, C becomes B, C, A and then C, A, B.
    EXPECT_EQ(promoOperator.ids(), (std::vector<int>{kC, kA, kB}));
    EXPECT_EQ(promoOperator.pickNext()->promo->getId(), kC);
    // C was the last id of the first ordering, so handing it out sorts again by 9, 3, 2. Merely
    // moving it to the back would have given A, B, C.
    EXPECT_EQ(promoOperator.ids(), (std::vector<int>{kC, kA, kB}));
    EXPECT_EQ(promoOperator.getLastPromoId(), kB);
}

TEST_F(PromoOperatorTest, SkipsWhatIsNotReadyAndReturnsNullWhenNothingIs)
{
    manager->setAnswer(testsupport::promoAnswer({{kA, "main_menu", 3}, {kB, "main_menu", 2}, {kC, "main_menu", 1}}),
                       false);
    TestOperator promoOperator(*manager);
    promoOperator.notReady = {kA, kC};
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(promoOperator.pickNext()->promo->getId(), kB);
    // Only the entry handed out moves; A and C are passed over and keep their relative order.
    EXPECT_EQ(promoOperator.ids(), (std::vector<int>{kA, kC, kB}));
    promoOperator.notReady = {kA, kB, kC};
    EXPECT_EQ(promoOperator.pickNext(), nullptr);
    // A pick that finds nothing leaves the order untouched.
    EXPECT_EQ(promoOperator.ids(), (std::vector<int>{kA, kC, kB}));
}

TEST_F(PromoOperatorTest, ReadsRolesLinkAndTargetAndReloadsOnEveryAnswer)
{
    ServedPromo menuPromo{kA, "main_menu"};
    // Both items belong to the same role: once the second is popped below, the role yields a.png.
    menuPromo.files = {{"http://promo.test/", "a.png", 2}, {"http://promo.test/", "", 2, "main_menu_promo_image"}};
    menuPromo.link = "http://promo.test/game?x=1";
    ServedPromo other{kB, "episodes_all"};
    manager->setAnswer(testsupport::promoAnswer({menuPromo, other}), false);
    TestOperator promoOperator(*manager);
    ASSERT_EQ(promoOperator.ids(), (std::vector<int>{kA}));
    // Read only until the next setAnswer(), which reloads the operator's entries.
    const PromoEntry& entry = *promoOperator.getEntries().front();
    // The later item of the role names no content (empty filename): the role ends up null.
    EXPECT_EQ(entry.file("main_menu_promo_image"), nullptr);
    EXPECT_EQ(entry.link, "http://promo.test/game?x=1");
    EXPECT_EQ(entry.target.platform, "LINUX");
    EXPECT_EQ(entry.target.gameId, "game1");

    // An operator gone before the manager is not told of the next answer.
    {
        TestOperator gone(*manager);
    }
    menuPromo.files.pop_back();
    manager->setAnswer(testsupport::promoAnswer({menuPromo, {kC, "main_menu"}}), false);
    // The existing operator reloads without being rebuilt: A and the new C both belong to its
    // placement.
    EXPECT_EQ(promoOperator.getEntries().size(), 2u);
    const PromoContent* content = promoOperator.getEntries().front()->file("main_menu_promo_image");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getLocalPath(), "promo_resources/1/2/a.png");
}

} // namespace
