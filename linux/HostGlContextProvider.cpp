/*
 * Forwards to a shared GL context that it owns; with a null one, makeCurrent answers false and
 * release does nothing.
 */
#include "linux/HostGlContextProvider.h"

#include "linux/HostWindow.h"

namespace host {

HostGlContextProvider::HostGlContextProvider(std::unique_ptr<SharedGlContext> context) : m_context(std::move(context))
{
}

// Defined here because deleting the context needs the complete SharedGlContext, which the header
// only declares.
HostGlContextProvider::~HostGlContextProvider() = default;

std::unique_ptr<HostGlContextProvider> HostGlContextProvider::create(HostWindow& window)
{
    std::unique_ptr<SharedGlContext> context = window.createSharedContext();
    if (!context)
        return nullptr;
    return std::make_unique<HostGlContextProvider>(std::move(context));
}

bool HostGlContextProvider::makeCurrent()
{
    return m_context != nullptr && m_context->makeCurrent();
}

void HostGlContextProvider::release()
{
    if (m_context)
        m_context->release();
}

} // namespace host
