#pragma once

#include "render/widgets/SymbolResolver.h"

class Widget;

// Resolves "$device.<query>", "$config.<key>", "$offers.doWeHaveOffers" and
// "$property.<key>" (looked up from the bound widget up its parents). Kinds and keys are
// case-sensitive; any other kind gives "". A text without "$" resolves to itself.
class WidgetXmlSymbolResolver : public SymbolResolver {
public:
    // The widget is not owned and may be null.
    explicit WidgetXmlSymbolResolver(const Widget* widget = nullptr) : m_widget(widget) { }

    std::string resolve(const std::string& symbol) override;

private:
    const Widget* m_widget;
};
