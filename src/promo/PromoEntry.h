#pragma once

#include "promo/PromoTarget.h"

#include <map>
#include <string>

class Promo;
class PromoContent;

// What a placement reads from one promo: its priorities, link and target, and the file and
// text roles the placement names (not owned; they live as long as the promo list).
struct PromoEntry {
    int verticalPriority = 0;
    // The weight of the shuffle among entries of equal vertical priority.
    int horizontalPriority = 0;
    Promo* promo = nullptr;
    std::string link;
    PromoTarget target;
    std::map<std::string, PromoContent*, std::less<>> files;
    std::map<std::string, std::string, std::less<>> texts;

    // Null when the role is unset.
    PromoContent* file(const std::string& role) const
    {
        const auto it = files.find(role);
        return it != files.end() ? it->second : nullptr;
    }
    std::string text(const std::string& role) const
    {
        const auto it = texts.find(role);
        return it != texts.end() ? it->second : std::string();
    }
};
