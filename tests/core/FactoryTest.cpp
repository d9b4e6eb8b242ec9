#include "core/app/FactoryObject.h"
#include "core/app/FactoryRegistry.h"
#include "support/DynamicType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

int g_alive = 0;

// A small family tree like the real one: widgets, a screen kind of widget, goods,
// and a class that reaches im::FactoryObject through its second base.
struct TestWidget : im::FactoryObject {
    TestWidget() { ++g_alive; }
    ~TestWidget() override { --g_alive; }
};
struct TestButton : TestWidget { };
struct TestLayout : TestWidget { };
struct TestGood : im::FactoryObject {
    TestGood() { ++g_alive; }
    ~TestGood() override { --g_alive; }
};
struct TestUpdatable {
    virtual ~TestUpdatable() = default;
    int frames = 0;
};
struct TestGameInterface {
    virtual ~TestGameInterface() = default;
};
struct TestEffector : TestUpdatable, im::FactoryObject, TestGameInterface { };

std::unique_ptr<im::FactoryObject> createNothing()
{
    return nullptr;
}

// A registration function as the families write them: one guarded statement per name.
void registerTestTypes(FactoryRegistry& registry)
{
    registry.registerType<TestButton>("Button");
    registry.registerType<TestLayout>("Layout");
    registry.registerType<TestGood>("mana");
    // Aliases share one creator.
    for (const char* alias : {"Widget", "ClipWidget"})
        registry.registerType<TestWidget>(alias);
}

// One statement that registers whatever type it is instantiated with.
template <class T> bool registerAsThing(FactoryRegistry& registry)
{
    return registry.registerType<T>("Thing");
}

} // namespace

TEST(FactoryTest, NamesMatchWithoutRegardToLetterCase)
{
    FactoryRegistry registry;
    registerTestTypes(registry);
    for (const char* name : {"Button", "button", "BUTTON", "bUtToN"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TestWidget> widget = createByName<TestWidget>(registry, name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(testsupport::dynamicType(*widget), typeid(TestButton));
    }
    EXPECT_EQ(registry.size(), 5u);
    registry["BUTTON"] = &createFactoryObject<TestLayout>;
    EXPECT_EQ(registry.size(), 5u);
}

TEST(FactoryTest, CreationByRequestedBase)
{
    struct Case {
        const char* label;
        const char* name;
        const std::type_info* plain;     // what createByName should build, null for nothing
        const std::type_info* orDefault; // what createByNameOrDefault<TestLayout> builds
    };
    FactoryRegistry registry;
    registerTestTypes(registry);
    registry["empty_slot"]; // inserted without a creator
    registry["null_creator"] = &createNothing;

    const Case cases[] = {
        {"screen as screen", "layout", &typeid(TestLayout), &typeid(TestLayout)},
        {"widget that is not a screen", "Button", nullptr, &typeid(TestLayout)},
        {"other family", "mana", nullptr, &typeid(TestLayout)},
        {"unregistered", "NoSuchClass", nullptr, &typeid(TestLayout)},
        {"empty name", "", nullptr, &typeid(TestLayout)},
        {"slot without creator", "empty_slot", nullptr, &typeid(TestLayout)},
        {"creator returning null", "null_creator", nullptr, &typeid(TestLayout)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(g_alive, 0);
        {
            std::unique_ptr<TestLayout> layout = createByName<TestLayout>(registry, c.name);
            if (c.plain) {
                ASSERT_NE(layout, nullptr);
                EXPECT_EQ(testsupport::dynamicType(*layout), *c.plain);
            } else {
                EXPECT_EQ(layout, nullptr);
                // An object of the wrong family is destroyed at once.
                EXPECT_EQ(g_alive, 0);
            }
        }
        std::unique_ptr<TestLayout> layout = createByNameOrDefault<TestLayout>(registry, c.name);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(testsupport::dynamicType(*layout), *c.orDefault);
        layout.reset();
        EXPECT_EQ(g_alive, 0);
    }
}

TEST(FactoryTest, CastFindsBasesOnAnyPath)
{
    FactoryRegistry registry;
    registry.registerType<TestEffector>("EfxAlpha");

    std::unique_ptr<TestUpdatable> updatable = createByName<TestUpdatable>(registry, "efxalpha");
    ASSERT_NE(updatable, nullptr);
    EXPECT_NE(static_cast<void*>(updatable.get()),
              static_cast<void*>(static_cast<im::FactoryObject*>(dynamic_cast<TestEffector*>(updatable.get()))));
    EXPECT_NE(createByName<TestGameInterface>(registry, "EFXALPHA"), nullptr);
    EXPECT_EQ(createByName<TestWidget>(registry, "EfxAlpha"), nullptr);
}

TEST(FactoryTest, LaterRegistrationReplacesTheCreator)
{
    FactoryRegistry registry;
    registry["Thing"] = &createFactoryObject<TestWidget>;
    registry["thing"] = &createFactoryObject<TestButton>;
    EXPECT_EQ(registry.size(), 1u);
    std::unique_ptr<TestWidget> widget = createByName<TestWidget>(registry, "THING");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(testsupport::dynamicType(*widget), typeid(TestButton));
}

TEST(FactoryTest, RunningARegistrationFunctionAgainChangesNothing)
{
    FactoryRegistry registry;
    registerTestTypes(registry);
    // A later phase replaces one name, as the product's own screen does.
    registry["Layout"] = &createFactoryObject<TestButton>;
    const std::size_t size = registry.size();

    registerTestTypes(registry);
    EXPECT_EQ(registry.size(), size);
    EXPECT_EQ(registry.find("layout")->second, &createFactoryObject<TestButton>);
    // Every alias of the looped statement was registered on the first run.
    EXPECT_NE(registry.find("clipwidget"), registry.end());
    EXPECT_NE(registry.find("widget"), registry.end());
}

TEST(FactoryTest, RegisterOnceReportsWhetherItRegistered)
{
    FactoryRegistry registry;
    bool results[2];
    for (bool& result : results)
        result = registry.registerOnce("Good", &createFactoryObject<TestGood>);
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(results[1]);
    // Another statement may still register the same name.
    EXPECT_TRUE(registry.registerOnce("Good", &createFactoryObject<TestWidget>));
    EXPECT_EQ(registry.find("good")->second, &createFactoryObject<TestWidget>);
}

// The same line registers two types under one name: the second is a new registration
// and replaces the first; running both again changes nothing.
TEST(FactoryTest, OneTemplateLineRegistersEachTypeItIsGiven)
{
    FactoryRegistry registry;
    EXPECT_TRUE(registerAsThing<TestButton>(registry));
    EXPECT_TRUE(registerAsThing<TestLayout>(registry));
    EXPECT_EQ(registry.find("thing")->second, &createFactoryObject<TestLayout>);

    EXPECT_FALSE(registerAsThing<TestButton>(registry));
    EXPECT_FALSE(registerAsThing<TestLayout>(registry));
    std::unique_ptr<TestWidget> widget = createByName<TestWidget>(registry, "Thing");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(testsupport::dynamicType(*widget), typeid(TestLayout));
    EXPECT_EQ(registry.size(), 1u);
}

TEST(FactoryTest, InstanceIsOneRegistry)
{
    EXPECT_EQ(&FactoryRegistry::instance(), &FactoryRegistry::instance());
}
