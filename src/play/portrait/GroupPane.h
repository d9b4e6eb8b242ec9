#pragma once

#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One open group of the portrait play field: its tile and the pictures of its held
// elements in the game's order. The pane owns its widgets; they live outside the screen's
// tree and are drawn by the screen's drawer.
struct GroupPane {
    using Entry = std::pair<std::string, std::unique_ptr<ElementImage>>;

    GroupPane();
    ~GroupPane();
    GroupPane(const GroupPane&) = delete;
    GroupPane& operator=(const GroupPane&) = delete;

    const std::string& groupName() const { return tile->getGroupName(); }
    bool isEmpty() const { return tile->getGroupName().empty(); }
    // Group "" and no pictures (hidden, then deleted).
    void clear();
    void clearPictures();
    // The other pane's group, tile look and a new picture (same rectangle, alpha, rotation)
    // for each of its entries.
    void copyFrom(const GroupPane& other);
    void show();
    void hide();
    // The picture of the element, or null.
    ElementImage* find(const std::string& elementName) const;
    // The entry's name; "" for an index outside the list.
    std::string nameAt(int index) const;

    std::unique_ptr<GroupImage> tile;
    std::vector<Entry> pictures;
};

// A copy of the picture with the same element, rectangle, alpha and rotation.
std::unique_ptr<ElementImage> copyPicture(const ElementImage& picture);
