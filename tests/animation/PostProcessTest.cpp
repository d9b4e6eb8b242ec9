/*
 * Checks the order in which a post-process pass runs its steps, and when an action adds its task
 * to the pass and takes it off again. Recording versions of the shader, the registry and the pass
 * write a line per call through note into the log of the running test, which is then compared as a
 * whole. The actions work on the shared pass from PostProcess::get, so each test has to leave that
 * pass without tasks.
 */
#include "AnimationTestSupport.h"

#include "animation/ActionComposite.h"
#include "animation/PostProcess.h"
#include "core/events/EventBus.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

namespace {

// Points at the log of the running fixture and is null between tests, so recorders called then
// write nothing.
std::vector<std::string>* g_log = nullptr;

void note(const std::string& line)
{
    if (g_log)
        g_log->push_back(line);
}

class RecordingShader : public Shader {
public:
    void setUniform(const std::string& name, float value) override
    {
        // Logs tenths as a whole number to keep float digits out of the text: 1.5 becomes 15.
        note("uniform " + name + "=" + std::to_string(static_cast<int>(value * 10)));
    }
    void build() override { note("build"); }
    void bind() override { note("bind"); }
    void unbind() override { note("unbind"); }
    void onScreenResized() override { note("shader resized"); }
    void setUniformLayout(const std::vector<std::pair<std::string, std::uint32_t>>& layout) override
    {
        std::string text = "layout";
        for (const auto& [name, offset] : layout)
            text += " " + name + "@" + std::to_string(offset);
        note(text);
    }
    bool loadFromFile(const std::string& path) override
    {
        note("load " + path);
        return true;
    }
};

class RecordingRegistry : public ShaderRegistry {
public:
    // Hands out the same shader for every path and class; it belongs to the registry, which must
    // outlive the actions using it.
    Shader* getShader(const std::string& path, const std::string& className) override
    {
        note("get " + path + " " + className);
        return &shader;
    }
    std::vector<Shader*> shaders() override { return {&shader}; }
    RecordingShader shader;
};

// The pass with its hooks recorded.
class RecordingPass : public PostProcess {
protected:
    void onSetUp() override { note("setup"); }
    void onResize() override { note("resize"); }
    void beginCapture() override { note("capture"); }
    void drawPass() override { note("draw"); }
    void endPass() override { note("end"); }
    void preparePass() override { note("prepare"); }
};

class PostProcessFlow : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override
    {
        g_log = nullptr;
        // The registry is a local of the test body, so its address must not stay behind for the
        // next test.
        ShaderRegistry::set(nullptr);
    }
    std::vector<std::string> log;
};

TEST_F(PostProcessFlow, TheFirstFrameSubscribesToResizesOnce)
{
    RecordingPass pass;
    pass.beginFrame();
    pass.endFrame();
    pass.beginFrame();
    pass.endFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"setup"}));
    // A new pass starts disabled. Its frames still do the one-time setup, including the resize
    // subscription, but no capture or drawing.
    EXPECT_TRUE(pass.isDisabled());
    dispatchNamedEvent("event_screen_resized", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"setup", "resize"})); // heard once, not twice
}

TEST_F(PostProcessFlow, AnEnabledPassBindsEachTaskAndHandsItsConstantsInNameOrder)
{
    RecordingPass pass;
    RecordingShader shader;
    PostProcessTask task(&shader);
    task.setConst("time", 0.5f);
    task.setConst("amount", 2.0f);
    // Replaces the earlier 0.5, so time is handed over once, as 15. It was set before amount yet
    // comes after it, because constants go out in name order.
    task.setConst("time", 1.5f);
    PostProcessTask bare(nullptr);
    pass.addTask(&task);
    pass.addTask(&task);
    // A task without a shader is still drawn, just without bind and unbind, which gives the second
    // draw in the log. Adding the first task twice lists it once, hence two tasks.
    pass.addTask(&bare);
    ASSERT_EQ(pass.tasks().size(), 2u);
    pass.beginFrame();
    pass.endFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"setup"})); // disabled: nothing runs
    log.clear();
    pass.setDisabled(false);
    pass.beginFrame();
    pass.endFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "prepare", "bind", "uniform amount=20", "uniform time=15",
                                             "draw", "unbind", "draw", "end"}));
    pass.removeTask(&task);
    pass.removeTask(&bare);
    log.clear();
    // The pass is still enabled, but with no tasks left it does nothing at all.
    pass.endFrame();
    EXPECT_TRUE(log.empty());
}

TEST_F(PostProcessFlow, WithoutARegistryTheActionDoesNotLoadAndAGroupKeepsTheAlpha)
{
    auto group = actionFrom(R"(<ActionGroup><EfxPostProcess shader="wave.fsh" duration="1"/>
        <EfxAlpha from="1" to="0" duration="1"/></ActionGroup>)");
    ASSERT_TRUE(group);
    auto* composite = dynamic_cast<ActionGroup*>(group.get());
    ASSERT_TRUE(composite);
    // The effect fails to load without a registry; the group drops that child and keeps the alpha
    // action instead of failing as a whole.
    ASSERT_EQ(composite->getChildren().size(), 1u);
}

TEST_F(PostProcessFlow, AnActionListsItsTaskWhileItRunsAndRemovesItWhenDestroyed)
{
    RecordingRegistry registry;
    ShaderRegistry::set(&registry);
    PostProcess& pass = PostProcess::get();
    TiXmlDocument document;
    document.Parse(R"(<EfxPostProcess shader="wave.fsh" class="Wave" delay="0.5" duration="2"
        consts="{&quot;amp&quot;:3,&quot;freq&quot;:0.5}"/>)");
    {
        auto action = std::make_unique<PostProcessAction>();
        ASSERT_TRUE(action->load(document.RootElement()));
        ASSERT_TRUE(action->getTask());
        // The path is looked up in upper case. Each float constant takes 4 bytes, so amp is at 0
        // and freq at 4; the nameless entry at 8 marks the end.
        EXPECT_EQ(log, (std::vector<std::string>{"get WAVE.FSH Wave", "layout amp@0 freq@4 @8"}));
        // The third constant is time, which the action adds itself and which is not part of the
        // layout.
        EXPECT_EQ(action->getTask()->consts().size(), 3u);
        action->update(ZTime::fromSeconds(0.25));
        EXPECT_TRUE(pass.tasks().empty());        // still in its delay
        // 0.25 + 1.25 = 1.5 s in total, less the 0.5 s delay, leaves 1 s. The time constant holds
        // these seconds, not the share of the duration, which would be 0.5.
        action->update(ZTime::fromSeconds(1.25)); // 1 s of 2
        ASSERT_EQ(pass.tasks().size(), 1u);
        EXPECT_FLOAT_EQ(action->getTask()->consts().at("time")->values[0], 1.0f);
        action->reset();
        EXPECT_TRUE(pass.tasks().empty());
        // The delay counts again after a reset; 1 s gets past its 0.5 s, so the task is listed
        // once more.
        action->update(ZTime::fromSeconds(1.0));
        EXPECT_EQ(pass.tasks().size(), 1u);
    }
    // Destroyed while running: the pass no longer lists it.
    EXPECT_TRUE(pass.tasks().empty());

    TiXmlDocument second;
    second.Parse(R"(<EfxPostProcess shader="wave.fsh" duration="1"/>)");
    PostProcessAction finishing;
    ASSERT_TRUE(finishing.load(second.RootElement()));
    finishing.update(ZTime::fromSeconds(0.5));
    EXPECT_EQ(pass.tasks().size(), 1u);
    // 0.5 + 0.6 = 1.1 s exceeds the duration of 1 s, and finishing removes the task without
    // waiting for the destructor.
    finishing.update(ZTime::fromSeconds(0.6));
    EXPECT_TRUE(finishing.isFinished());
    EXPECT_TRUE(pass.tasks().empty());
}

} // namespace
