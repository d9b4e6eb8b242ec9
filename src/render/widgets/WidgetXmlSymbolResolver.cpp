/*
 * Turns a "$kind.key" text into a current value. The text is split at its first dot, and the kind
 * picks the source: the device, the configuration, the sale state or the bound widget's
 * properties. A source that is absent gives an empty string, so the caller cannot tell a missing
 * value from an empty one.
 */
#include "render/widgets/WidgetXmlSymbolResolver.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

std::string WidgetXmlSymbolResolver::resolve(const std::string& symbol)
{
    if (symbol.empty() || symbol.front() != '$')
        return symbol;
    const std::size_t dot = symbol.find('.');
    // "$config.ui.scale" has its first dot at index 7, so the kind is the 6 characters "config"
    // and the key keeps its own dot, "ui.scale".
    const std::string kind = symbol.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    const std::string key = dot == std::string::npos ? std::string() : symbol.substr(dot + 1);

    if (kind == "device") {
        Device* device = Device::instance();
        return device ? device->query(key) : std::string();
    }
    if (kind == "config") {
        Application* application = Application::instance();
        Config* config = application ? application->getConfig() : nullptr;
        // Config::has refuses the empty key, which the store itself may hold a default for.
        return config && config->has(key) ? config->getString(key) : std::string();
    }
    if (kind == "offers") {
        if (key == "doWeHaveOffers")
            return widgetServices().hasActiveSale() ? "true" : "false";
        return "";
    }
    if (kind == "property")
        return m_widget ? m_widget->getInheritedProperty(key) : std::string();
    return "";
}
