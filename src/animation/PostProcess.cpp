/*
 * Runs shader tasks over the finished picture of a frame, one pass for each task. An action
 * creates its task in load, lists it with the pass in apply and takes it off again in onFinished,
 * reset and its destructor. The pass holds bare pointers while the action owns the task.
 * beginFrame and endFrame have to bracket the frame's drawing, and neither captures nor draws
 * while the pass is disabled or the list is empty.
 */
#include "animation/PostProcess.h"

#include "animation/ActionXml.h"
#include "core/app/Application.h"
#include "core/events/Event.h"
#include "core/json/Json.h"

#include <algorithm>
#include <cctype>

namespace {

ShaderRegistry* g_registry = nullptr;

const char* kEventScreenResized = "event_screen_resized";

} // namespace

ShaderRegistry* ShaderRegistry::get()
{
    return g_registry;
}

void ShaderRegistry::set(ShaderRegistry* registry)
{
    g_registry = registry;
}

void PostProcessTask::setConst(const std::string& name, float value)
{
    auto found = m_consts.find(name);
    // A single float is 4 bytes. Such a constant is overwritten in place, so the "time" value sent
    // on each apply allocates only once.
    if (found != m_consts.end() && found->second->kind == 0 && found->second->size == 4) {
        found->second->values[0] = value;
        return;
    }
    auto constant = std::make_unique<PPConst>();
    constant->values = std::make_unique<float[]>(1);
    constant->values[0] = value;
    constant->size = 4;
    m_consts[name] = std::move(constant);
}

PostProcess& PostProcess::get()
{
    static PostProcess instance;
    return instance;
}

bool PostProcess::processEvent(Event* event)
{
    if (event && event->name == kEventScreenResized) {
        onResize();
        // The registry's list may hold null entries, hence the check inside the loop.
        if (ShaderRegistry* registry = ShaderRegistry::get())
            for (Shader* shader : registry->shaders())
                if (shader)
                    shader->onScreenResized();
    }
    return false;
}

void PostProcess::beginFrame()
{
    // Set-up waits for the first frame and happens even while the pass is disabled. Resize events
    // are not listened for before then.
    if (!m_setUp) {
        onSetUp();
        listen(kEventScreenResized);
        m_setUp = true;
    }
    if (!m_disabled && !m_tasks.empty())
        beginCapture();
}

void PostProcess::endFrame()
{
    if (m_disabled || m_tasks.empty())
        return;
    preparePass();
    // Tasks run in the order they were added, and drawPass is called even for a task without a
    // shader.
    for (PostProcessTask* task : m_tasks) {
        Shader* shader = task->getShader();
        if (shader) {
            shader->bind();
            for (const auto& [name, constant] : task->consts())
                if (constant->kind == 0 && constant->values)
                    shader->setUniform(name, constant->values[0]);
        }
        drawPass();
        if (shader)
            shader->unbind();
    }
    endPass();
}

void PostProcess::addTask(PostProcessTask* task)
{
    // apply adds its task every time it runs; the search keeps it listed once.
    if (task && std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end())
        m_tasks.push_back(task);
}

void PostProcess::removeTask(PostProcessTask* task)
{
    // A task that is not listed is fine here, as finishing, resetting and destroying an action may
    // each ask for its removal.
    auto found = std::find(m_tasks.begin(), m_tasks.end(), task);
    if (found != m_tasks.end())
        m_tasks.erase(found);
}

PostProcessAction::~PostProcessAction()
{
    // Never leave the pass holding a task that is gone.
    if (m_task)
        PostProcess::get().removeTask(m_task.get());
}

bool PostProcessAction::load(const TiXmlElement* element)
{
    Action::load(element);
    ShaderRegistry* registry = ShaderRegistry::get();
    if (!registry)
        return false;
    ActionAttrReader reader(element);
    m_shaderName = reader.getString("shader", "");
    const std::string className = reader.getString("class", "");
    // Without a shader name there is no task, and apply then only keeps time. A second load keeps
    // the task it already has.
    if (m_shaderName.empty() || m_task)
        return true;
    Application* app = Application::instance();
    std::string path = app ? app->resourcePath(m_shaderName) : m_shaderName;
    // The registry looks shaders up by upper-case path. The unsigned char parameter matters
    // because toupper is undefined for negative values.
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Shader* shader = registry->getShader(path, className);
    m_task = std::make_unique<PostProcessTask>(shader);
    m_task->setConst("time", 0.0f);
    const std::string consts = reader.getString("consts", "");
    if (!consts.empty()) {
        Json json(consts);
        std::vector<std::pair<std::string, std::uint32_t>> layout;
        std::uint32_t offset = 0;
        // Each member counts as one float, 4 bytes after the last: {"a":1,"b":2} puts a at 0 and b
        // at 4, and the unnamed closing entry holds the total, 8. A root that is not an object
        // adds no members.
        for (JsonRef member = json.root().isObject() ? json.root().firstChild() : JsonRef(); !member.isNull();
             member.next()) {
            const std::string name(member.name());
            m_task->setConst(name, member.asFloat());
            layout.emplace_back(name, offset);
            offset += 4;
        }
        layout.emplace_back(std::string(), offset);
        if (shader)
            shader->setUniformLayout(layout);
    }
    return true;
}

void PostProcessAction::apply(float value)
{
    if (m_task) {
        PostProcess::get().addTask(m_task.get());
        // Turns progress back into seconds: 0.5 of a 2 second action sends 1.0.
        m_task->setConst("time", static_cast<float>(getDuration().toSeconds()) * value);
    }
    // With a zero duration the action does not end itself here, so its task stays listed until
    // something else finishes, resets or destroys it.
    if (getDuration() > ZTime::zero)
        finishOnTime();
}

void PostProcessAction::onFinished()
{
    if (m_task)
        PostProcess::get().removeTask(m_task.get());
}

void PostProcessAction::reset()
{
    Action::reset();
    if (m_task)
        PostProcess::get().removeTask(m_task.get());
}
