#pragma once

#include "core/app/FactoryRegistry.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "render/widgets/Widget.h"
#include "support/FakeDevice.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A widget read from the XML text by its root element's tag, as the layout file basePath
// reads it; null, and a test failure, when the text or the tag makes no T.
template <class T> std::unique_ptr<T> makeFromXml(const std::string& xml, const std::string& basePath)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    const TiXmlElement* root = document.RootElement();
    EXPECT_NE(root, nullptr) << xml;
    if (root == nullptr)
        return nullptr;
    std::unique_ptr<Widget> widget = Widget::createChildByTag(FactoryRegistry::instance(), root->ValueStr());
    auto* typed = dynamic_cast<T*>(widget.get());
    EXPECT_NE(typed, nullptr) << root->ValueStr();
    if (typed == nullptr)
        return nullptr;
    widget.release();
    std::unique_ptr<T> result(typed);
    result->loadFromXml(basePath, root);
    return result;
}

// English texts of the key and text pairs, as the device's "loc/EN/interface.xml", made the
// process-wide localization; the caller keeps it and uninstalls it.
inline std::unique_ptr<Localization> installEnglishTexts(FakeDevice& device, CharsetRetriever& charset,
                                                         const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::string table = "<Localization>";
    for (const auto& [key, text] : texts)
        table += "<String name=\"" + key + "\">" + text + "</String>";
    device.setFile("loc/EN/interface.xml", table + "</Localization>");
    auto localization = std::make_unique<Localization>("loc", "EN");
    localization->setLanguage("EN", charset);
    Localization::setInstance(localization.get());
    return localization;
}

} // namespace testsupport
