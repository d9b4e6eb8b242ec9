/*
 * Turns XML elements into CommandBinding entries appended to the caller's vector, which is never
 * cleared here. readCommandBindings walks the matching children of a parent and hands each to
 * readCommandBinding, which skips those without a command.
 */
#include "core/app/CommandBinding.h"

#include <tinyxml.h>

void readCommandBinding(const TiXmlElement* element, std::vector<CommandBinding>& bindings)
{
    if (!element)
        return;
    // Presence matters here (an empty "cmd" is still a command), so the raw
    // attributes are read rather than defaulted ones.
    const char* command = element->Attribute("cmd");
    if (!command)
        return;
    std::vector<std::string> params;
    // The "param" attribute comes before the "Param" children: param="a" with children "b" and "c"
    // gives a, b, c.
    if (const char* param = element->Attribute("param"))
        params.emplace_back(param);
    const char* handler = element->Attribute("handler");
    for (const TiXmlElement* child = element->FirstChildElement("Param"); child;
         child = child->NextSiblingElement("Param")) {
        if (const char* value = child->Attribute("value"))
            params.emplace_back(value);
    }
    // This reference is valid only until the next append, which may move the vector's elements.
    CommandBinding& binding = bindings.emplace_back(command, std::move(params), handler ? handler : "");
    if (const char* tag = element->Attribute("tag"))
        binding.tag = tag;
    if (const char* id = element->Attribute("id"))
        binding.id = id;
}

void readCommandBindings(const std::string& elementName, const TiXmlElement* parent,
                         std::vector<CommandBinding>& bindings)
{
    if (!parent || elementName.empty())
        return;
    for (const TiXmlElement* child = parent->FirstChildElement(elementName.c_str()); child;
         child = child->NextSiblingElement(elementName.c_str()))
        readCommandBinding(child, bindings);
}
