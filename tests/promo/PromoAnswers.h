#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace testsupport {

// One promo of a made-up answer of the promotion server.
struct ServedPromo {
    int id = 1;
    std::string type = "main_menu";
    int vertical = 0;
    int horizontal = 0;
    // Each file item: path, filename, version, role name.
    struct File {
        std::string path = {};
        std::string filename;
        int version = 0;
        std::string name = "main_menu_promo_image";
    };
    std::vector<File> files = {};
    std::string link = {};
    // The link's store; none when empty.
    std::string store = {};
    // Text items: role name and text.
    std::vector<std::pair<std::string, std::string>> texts = {};
    // Param items: name and value, served as a JSON number or text.
    std::vector<std::pair<std::string, std::variant<int, std::string>>> params = {};
};

// A server answer holding the promos in order.
std::string promoAnswer(const std::vector<ServedPromo>& promos);

} // namespace testsupport
