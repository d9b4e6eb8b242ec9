#pragma once

#include "minigames/graphic/Graphic.h"

#include <memory>
#include <vector>

namespace graphic {

// An owning list of nodes: its owner appends to it and updates and draws the items.
class GraphicsContainer {
public:
    GraphicsContainer() = default;
    virtual ~GraphicsContainer();
    GraphicsContainer(const GraphicsContainer&) = delete;
    GraphicsContainer& operator=(const GraphicsContainer&) = delete;

    // Appends the node; returns it.
    Graphic* add(std::unique_ptr<Graphic> item);
    std::vector<std::unique_ptr<Graphic>>& getItems() { return m_items; }
    const std::vector<std::unique_ptr<Graphic>>& getItems() const { return m_items; }
    // Deletes every item, first to last.
    void clear();

private:
    std::vector<std::unique_ptr<Graphic>> m_items;
};

} // namespace graphic
