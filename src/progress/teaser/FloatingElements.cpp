/*
 * Builds a row of pictures from a list of names and places them by hand each frame, timed by one
 * clock that restarts on load. A drop moves the first picture from m_row to m_dropping, and the
 * end of its fall removes it from the widget. Both hold plain pointers to children the widget
 * owns, so a picture must leave them before it is removed.
 */
#include "progress/teaser/FloatingElements.h"

#include "core/localization/CSVParser.h"
#include "core/text/XmlReaders.h"
#include "play/pictures/BaseElementImage.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "progress/teaser/TeaserXml.h"

#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <numbers>

std::vector<std::string> readElementList(const std::string& text)
{
    std::vector<std::string> names;
    if (text.empty())
        return names;
    CSVParser parser(',', '"');
    parser.parseText(text);
    if (parser.rowCount() == 0)
        return names;
    for (unsigned column = 0; column < parser.columnCount(0); ++column)
        names.push_back(parser.cell(column, 0));
    return names;
}

void FloatingElements::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_dropTime = ZTime::fromSeconds(readScriptNumber(element, "drop_time", 0.5f, basePath));
    m_speed = readScriptNumber(element, "speed", m_speed, basePath);
    m_amplitude = readScriptNumber(element, "amp", m_amplitude, basePath);
    const std::vector<std::string> names = readElementList(getAttrString(element, "elements", ""));
    const ElementImagesManager2* atlas = BaseElementImage::applicationElementImages();
    m_cell = atlas != nullptr ? atlas->getElementWidth() : 0.0f;
    // Centres the row: three cells of 60 in a width of 400 start at (400 - 180) / 2 = 110, then
    // follow at 170 and 230.
    float x = (getRect().width - m_cell * static_cast<float>(names.size())) * 0.5f;
    for (const std::string& name : names) {
        auto picture = std::make_unique<ElementImage>(name, "");
        picture->setRect(ofRectangle(std::trunc(x), 0.0f, m_cell, m_cell));
        // The pointer is taken before the move below hands the picture to the widget.
        m_row.push_back(picture.get());
        addOwnedChild(std::move(picture), 0, true);
        x = std::trunc(x) + m_cell;
    }
    m_dropping = nullptr;
    m_clock = ZTime();
}

void FloatingElements::update(const ZTime& dt)
{
    m_clock += dt;
    const double seconds = m_clock.toSeconds();
    if (!m_row.empty()) {
        const float left = std::trunc((getRect().width - m_cell * static_cast<float>(m_row.size())) * 0.5f);
        // After a drop the row slides left by one cell a second. With the numbers 400 and 60, the
        // two pictures left of three start at 170 and stop at 140 or just past it, after about
        // half a second.
        if (m_row.front()->getRect().x > left)
            for (ElementImage* picture : m_row)
                picture->setPosition(picture->getRect().x - m_cell * static_cast<float>(dt.toSeconds()),
                                     picture->getRect().y);
        int k = 0;
        // The phase is counted from the right end, so taking away the leftmost picture leaves the
        // others' places in the wave unchanged. Neighbours are a quarter turn apart, and a speed
        // of 2 gives one full wave a second.
        for (auto it = m_row.rbegin(); it != m_row.rend(); ++it, ++k) {
            const double phase = k * std::numbers::pi / 2.0 + std::numbers::pi * m_speed * seconds;
            (*it)->setPosition((*it)->getRect().x, static_cast<float>(m_amplitude * std::sin(phase)));
        }
    }
    if (m_dropping == nullptr)
        return;
    // A drop time of 0 or less ends the fall at once.
    const double f = m_dropTime > ZTime() ? (m_clock - m_dropStart) / m_dropTime : 1.0;
    const float height = getRect().height;
    // Halfway through the time, a fall from 0 in a height of 200 is at 100 with an alpha of 0.5.
    const float y = m_dropStartY + (height - m_dropStartY) * static_cast<float>(f);
    m_dropping->setPosition(m_dropping->getRect().x, y);
    m_dropping->setAlpha(static_cast<float>(1.0 - std::min(f, 1.0)));
    // The fall ends within a pixel of the bottom or when its time is up, whichever comes first.
    if (y > height - 1.0f || f >= 1.0)
        removeDropping();
}

void FloatingElements::removeDropping()
{
    if (m_dropping == nullptr)
        return;
    Widget* gone = m_dropping;
    // Cleared before the removal, so that no pointer to the removed picture stays behind.
    m_dropping = nullptr;
    removeChild(gone);
}

bool FloatingElements::processCommand(const std::string& command, const std::vector<std::string>&)
{
    if (command != "drop")
        return false;
    // Only one picture falls at a time: a new drop removes the one still falling, even when the
    // row has none left to follow it.
    removeDropping();
    if (m_row.empty())
        return false;
    m_dropStart = m_clock;
    m_dropping = m_row.front();
    m_row.erase(m_row.begin());
    // The fall starts from the height the wave had reached, so the picture does not jump.
    m_dropStartY = m_dropping->getRect().y;
    return true;
}
