#pragma once

#include "animation/Action.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventListener.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A shader object of the shader registry. GL ES 1.1 has none; drawing implementations
// that have shaders derive from it.
class Shader : public im::FactoryObject {
public:
    ~Shader() override = default;
    virtual void setUniform(const std::string& name, float value) = 0;
    virtual void build() = 0;
    virtual void bind() = 0;
    virtual void unbind() = 0;
    virtual void onScreenResized() = 0;
    virtual void setUniformLayout(const std::vector<std::pair<std::string, std::uint32_t>>& layout) = 0;
    virtual bool loadFromFile(const std::string& path) = 0;
};

// Shaders by upper-cased file path. No registry is installed in this system.
class ShaderRegistry {
public:
    virtual ~ShaderRegistry() = default;
    // The shader of that path, created of the given factory class (or the registry's own
    // kind), loaded and built on first request; null when it cannot be made.
    virtual Shader* getShader(const std::string& path, const std::string& className) = 0;
    virtual std::vector<Shader*> shaders() = 0;

    static ShaderRegistry* get();
    static void set(ShaderRegistry* registry);
};

struct PPConst {
    std::int32_t kind = 0; // 0: float values
    std::unique_ptr<float[]> values;
    std::int32_t size = 0; // bytes
};

// One shader with its named float constants.
class PostProcessTask {
public:
    explicit PostProcessTask(Shader* shader) : m_shader(shader) { }

    // Replaces a one-float constant of that name, else makes one.
    void setConst(const std::string& name, float value);
    const std::map<std::string, std::unique_ptr<PPConst>>& consts() const { return m_consts; }
    Shader* getShader() const { return m_shader; }

private:
    Shader* m_shader;
    std::map<std::string, std::unique_ptr<PPConst>> m_consts;
};

// The full-screen pass around each frame's drawing. Created disabled; its stages are hooks
// without content, for a drawing implementation to fill.
class PostProcess : public EventListener {
public:
    PostProcess() = default;
    ~PostProcess() override = default;

    static PostProcess& get();

    bool processEvent(Event* event) override;

    void beginFrame();
    void endFrame();
    void addTask(PostProcessTask* task);
    void removeTask(PostProcessTask* task);

    bool isDisabled() const { return m_disabled; }
    // Only a drawing implementation with shaders clears it.
    void setDisabled(bool disabled) { m_disabled = disabled; }
    bool isSetUp() const { return m_setUp; }
    const std::vector<PostProcessTask*>& tasks() const { return m_tasks; }

protected:
    virtual void onSetUp() { }
    virtual void onResize() { }
    virtual void beginCapture() { }
    virtual void drawPass() { }
    virtual void endPass() { }
    virtual void preparePass() { }

private:
    bool m_disabled = true;
    bool m_setUp = false;
    std::vector<PostProcessTask*> m_tasks;
};

// "EfxPostProcess": lists a shader task on the pass while it runs, with its running time.
class PostProcessAction : public Action {
public:
    PostProcessAction() = default;
    ~PostProcessAction() override;

    bool load(const TiXmlElement* element) override;
    void apply(float value) override;
    void onFinished() override;
    void reset() override;

    PostProcessTask* getTask() const { return m_task.get(); }
    const std::string& getShaderName() const { return m_shaderName; }

private:
    std::string m_shaderName;
    std::unique_ptr<PostProcessTask> m_task;
};
