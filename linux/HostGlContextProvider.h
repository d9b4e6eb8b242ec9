#pragma once

#include "render/GlContextProvider.h"

#include <memory>

namespace host {

class HostWindow;
class SharedGlContext;

// The image loader's GL context on the host: an SDL context shared with the window's.
class HostGlContextProvider : public GlContextProvider {
public:
    explicit HostGlContextProvider(std::unique_ptr<SharedGlContext> context);
    ~HostGlContextProvider() override;

    // Null, with the window's logged reason, when no shared context can be made. Main thread.
    static std::unique_ptr<HostGlContextProvider> create(HostWindow& window);

    [[nodiscard]] bool makeCurrent() override;
    void release() override;

private:
    std::unique_ptr<SharedGlContext> m_context;
};

} // namespace host
