/*
 * Finds a widget by walking a path from a start widget: each component moves the current position,
 * and the first name without a match ends the walk with null.
 */
#include "render/widgets/WidgetPath.h"

#include "core/text/StringUtils.h"
#include "render/widgets/Widget.h"

std::vector<std::string> splitWidgetPath(const std::string& path)
{
    std::vector<std::string> components;
    splitString(components, path, "/", true);
    return components;
}

Widget* findWidgetByPath(const std::vector<std::string>& components, Widget* start)
{
    if (!start || components.empty())
        return nullptr;
    Widget* current = start;
    bool recursive = false;
    for (const std::string& component : components) {
        if (component == "root") {
            current = current->getRoot();
        } else if (component == "..") {
            // At the top of the tree ".." stays where it is instead of failing.
            if (current->getParent())
                current = current->getParent();
        } else if (component == "*") {
            // Holds until the next name is found, even across "root" or ".."; a trailing "*" has
            // no effect.
            recursive = true;
        } else {
            current = current->findChild(component, recursive);
            if (!current)
                return nullptr;
            recursive = false;
        }
    }
    return current;
}

Widget* findWidgetByPath(const std::string& path, Widget* start)
{
    return findWidgetByPath(splitWidgetPath(path), start);
}
