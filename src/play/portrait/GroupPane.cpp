/*
 * Keeps a group tile and its element pictures together as one unit. The pane passes show and hide
 * on to each widget itself, and hides pictures before it destroys them. Copying builds new
 * pictures, so two panes never share a widget.
 */
#include "play/portrait/GroupPane.h"

GroupPane::GroupPane() : tile(std::make_unique<GroupImage>(std::string(), std::string()))
{
}

GroupPane::~GroupPane() = default;

void GroupPane::clear()
{
    tile->setGroupName("");
    clearPictures();
}

void GroupPane::clearPictures()
{
    for (Entry& entry : pictures)
        entry.second->onHide();
    pictures.clear();
}

void GroupPane::copyFrom(const GroupPane& other)
{
    // Copying onto itself would delete the pictures before they could be copied.
    if (&other == this)
        return;
    tile->copyFrom(*other.tile);
    clearPictures();
    pictures.reserve(other.pictures.size());
    // copyPicture returns pictures that are already shown, so no show call is needed for them
    // here.
    for (const Entry& entry : other.pictures)
        pictures.emplace_back(entry.first, copyPicture(*entry.second));
}

void GroupPane::show()
{
    tile->onShow();
    for (Entry& entry : pictures)
        entry.second->onShow();
}

void GroupPane::hide()
{
    tile->onHide();
    for (Entry& entry : pictures)
        entry.second->onHide();
}

// With duplicate names the first entry wins.
ElementImage* GroupPane::find(const std::string& elementName) const
{
    for (const Entry& entry : pictures)
        if (entry.first == elementName)
            return entry.second.get();
    return nullptr;
}

std::string GroupPane::nameAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= pictures.size())
        return {};
    return pictures[static_cast<std::size_t>(index)].first;
}

std::unique_ptr<ElementImage> copyPicture(const ElementImage& picture)
{
    std::unique_ptr<ElementImage> copy;
    // The element is passed on when there is one; otherwise the name alone identifies the picture.
    if (picture.getElement() != nullptr)
        copy = std::make_unique<ElementImage>(picture.getElement());
    else
        copy = std::make_unique<ElementImage>(picture.getElementName(), std::string());
    copy->setRect(picture.getRect());
    copy->setAlpha(picture.getAlpha());
    copy->setRotation(picture.getRotation());
    copy->setScale(picture.getScale());
    copy->setVisible(picture.isVisible());
    copy->onShow();
    return copy;
}
