/*
 * Takes ownership of the nodes it is given and skips a null one, so the pointer that comes back is
 * borrowed and dies with its item.
 */
#include "minigames/graphic/GraphicsContainer.h"

namespace graphic {

GraphicsContainer::~GraphicsContainer()
{
    clear();
}

Graphic* GraphicsContainer::add(std::unique_ptr<Graphic> item)
{
    Graphic* raw = item.get();
    if (raw != nullptr)
        m_items.push_back(std::move(item));
    return raw;
}

void GraphicsContainer::clear()
{
    for (std::unique_ptr<Graphic>& item : m_items)
        item.reset();
    m_items.clear();
}

} // namespace graphic
