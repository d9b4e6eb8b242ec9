#pragma once

#include <string>
#include <vector>

class Widget;

// A widget path: names separated by "/", with "root" (top of the tree), ".." (parent) and
// "*" (find the next name at any depth). Pieces are trimmed of blanks and tabs; empty
// pieces are dropped.
std::vector<std::string> splitWidgetPath(const std::string& path);
// Null for a null start, an empty path or a name that is not found along the way.
Widget* findWidgetByPath(const std::vector<std::string>& components, Widget* start);
Widget* findWidgetByPath(const std::string& path, Widget* start);
