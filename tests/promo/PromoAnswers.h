#pragma once

#include <string>
#include <utility>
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
    // Each text item: role name, text.
    std::vector<std::pair<std::string, std::string>> texts = {};
};

// A server answer holding the promos in order.
std::string promoAnswer(const std::vector<ServedPromo>& promos);

} // namespace testsupport
