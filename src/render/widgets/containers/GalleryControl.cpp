/*
 * Builds a row of previous button, dots and next button for a gallery found by path, and keeps the
 * lit dot in step with it. Each show throws the old row away, looks the gallery up again and lays
 * the row out from left to right. After that update polls the gallery's index, while button clicks
 * only tell the gallery to scroll; the dots follow through the next update.
 */
#include "render/widgets/containers/GalleryControl.h"

#include "core/text/XmlReaders.h"
#include "render/widgets/WidgetPath.h"
#include "render/widgets/containers/IGalleryWidget.h"

#include <cstdio>

GalleryControl::~GalleryControl()
{
    destroyRow();
}

void GalleryControl::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_galleryPath = getAttrString(element, "scroll", "");
    m_dotFile = getAttrString(element, "dot", "");
    m_gap = getAttrFloat(element, "offset", 0.0f);
    m_prevFile = getAttrString(element, "prev", "");
    m_nextFile = getAttrString(element, "next", "");
}

// Deletes only the widgets made by onShow. The pointers are cleared, so calling it again, as a
// show followed by destruction does, is harmless.
void GalleryControl::destroyRow()
{
    for (Widget* dot : m_dots)
        delete dot;
    m_dots.clear();
    delete m_prev;
    m_prev = nullptr;
    delete m_next;
    m_next = nullptr;
}

ZButton* GalleryControl::makeButton(const std::string& name, const std::string& file)
{
    auto* button = new ZButton(name);
    button->setDelegate(this);
    button->setXmlFile(file);
    return button;
}

void GalleryControl::onShow()
{
    Widget::onShow();
    destroyRow();
    m_currentIndex = -1;
    // A path that finds nothing and a widget that is no gallery both end as null here.
    m_gallery = dynamic_cast<IGalleryWidget*>(findWidgetByPath(splitWidgetPath(m_galleryPath), this));
    if (m_gallery == nullptr) {
        setVisible(false);
        return;
    }

    m_prev = makeButton("prev", m_prevFile);
    m_next = makeButton("next", m_nextFile);
    const int count = m_gallery->getElementCount();

    m_prev->onShow();
    m_prev->onActivate();
    m_prev->setPosition(0.0f, 0.0f);
    addChild(m_prev, 0, true);

    // Sizes are read only after a widget's onShow and onActivate. With a 40 wide button, gap 10
    // and three 20 wide dots, the dots sit at 50, 80 and 110 and the next button at 140.
    float x = m_prev->getRect().width + m_gap;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "dot_%i", i);
        auto* dot = new Widget(name);
        dot->setXmlFile(m_dotFile);
        dot->onShow();
        dot->onActivate();
        addChild(dot, 0, true);
        dot->setPosition(x, m_prev->getRect().height * 0.5f - dot->getRect().height * 0.5f);
        m_dots.push_back(dot);
        x += m_gap + dot->getRect().width;
    }

    m_next->onShow();
    m_next->onActivate();
    m_next->setPosition(x, 0.0f);
    addChild(m_next, 0, true);

    // The fit comes first because centring needs the width of the finished row: 180 wide in a
    // parent of 400 gives x = 110. The y stays.
    if (Widget* parent = getParent()) {
        Widget::fitToChildren(false);
        setPosition(parent->getRect().width * 0.5f - getRect().width * 0.5f, getRect().y);
    }
    m_currentIndex = m_gallery->currentIndex();
    updateDots();
}

void GalleryControl::updateDots()
{
    for (std::size_t i = 0; i < m_dots.size(); ++i) {
        // An index of -1 matches no dot, so all show "off".
        const bool selected = static_cast<int>(i) == m_currentIndex;
        if (Widget* on = m_dots[i]->findChild("on", false))
            on->setVisible(selected);
        if (Widget* off = m_dots[i]->findChild("off", false))
            off->setVisible(!selected);
    }
}

void GalleryControl::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_gallery == nullptr)
        return;
    // Polling also catches scrolling that did not come from the buttons.
    const int index = m_gallery->currentIndex();
    if (index != m_currentIndex) {
        m_currentIndex = index;
        updateDots();
    }
}

void GalleryControl::onButtonClicked(ZButton* button)
{
    if (m_gallery == nullptr || button == nullptr)
        return;
    if (button->getName() == "prev")
        m_gallery->scrollPrev();
    else if (button->getName() == "next")
        m_gallery->scrollNext();
}
