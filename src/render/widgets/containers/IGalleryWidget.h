#pragma once

// What the paging bar asks of the carousel of the menus (GalleryWidget, a Widget that
// implements this): its element count, the element nearest the scroll position, and a
// glide to the next or previous element (nothing at the ends; both return the index).
class IGalleryWidget {
public:
    virtual ~IGalleryWidget() = default;
    virtual int getElementCount() const = 0;
    virtual int currentIndex() const = 0;
    virtual int scrollNext() = 0;
    virtual int scrollPrev() = 0;
};
