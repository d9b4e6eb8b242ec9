/*
 * Shows a picture chosen by a count, and derives that count from events, from the games marked
 * new, or from progress gained. Every variant ends in Badge::setCount, which swaps the picture and
 * keeps m_shownIndex in step with the image taken from the manager. Showing a badge clears the old
 * picture before the subclasses work out a fresh count.
 */
#include "render/widgets/Badge.h"

#include "core/events/Event.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <tinyxml.h>

void Badge::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    // The picture always comes from the count: the image attributes are not read.
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    splitString(m_events, getAttrString(element, "events", ""), "; ,", true);
    for (const TiXmlElement* file = element->FirstChildElement("File"); file != nullptr;
         file = file->NextSiblingElement("File")) {
        const std::string name = getElementText(file, "");
        if (!name.empty())
            m_images.push_back(name);
    }
}

// Gives back the image named by m_shownIndex but leaves the index alone, so the caller must set it
// afterwards or the same image would be released twice.
void Badge::releaseShown()
{
    if (m_shownIndex < 0)
        return;
    if (ImageManager* images = pictureServices().getImageManager())
        images->releaseImage(m_images[static_cast<std::size_t>(m_shownIndex)]);
}

void Badge::setCount(std::int32_t count)
{
    if (count < 1) {
        releaseShown();
        setTexture(nullptr);
        m_shownIndex = -1;
        return;
    }
    if (m_images.empty())
        return;
    // Count 1 is the first picture. With three pictures, counts 3 and 5 both give step 2.
    const auto step =
        static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(count) - 1, m_images.size() - 1));
    // An unchanged step keeps its picture, which avoids a needless release and reload.
    if (step == m_shownIndex)
        return;
    // The release must come before the index changes, since it looks up the old name through the
    // index.
    releaseShown();
    m_shownIndex = step;
    ImageManager* images = pictureServices().getImageManager();
    ScalingImage* image = images != nullptr ? images->getImage(m_images[static_cast<std::size_t>(step)]) : nullptr;
    setTexture(image);
    const ofRectangle& rect = getRect();
    // The picture's own size is used only when the rectangle has no width or no height; otherwise
    // the size already set stays.
    if (image != nullptr && (rect.width == 0.0f || rect.height == 0.0f))
        setSize(ofRectangle(0.0f, 0.0f, image->getWidth(), image->getHeight()));
}

void Badge::onShow()
{
    Widget::onShow();
    setCount(-1);
    for (const std::string& name : m_events)
        listen(name);
}

void Badge::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool Badge::processEvent(Event* event)
{
    // An event without a 32-bit integer parameter leaves the count as it is.
    if (const std::int32_t* count = event->paramAs<std::int32_t>())
        setCount(*count);
    return false;
}

void EpisodeBadge::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Badge::loadFromXml(basePath, element);
    if (element != nullptr)
        m_gameType = getAttrString(element, "game_type", m_gameType);
}

void EpisodeBadge::refreshCount()
{
    std::int32_t count = 0;
    GameFlow* flow = widgetServices().getGameFlow();
    if (!m_gameType.empty() && flow != nullptr) {
        for (const auto& [name, game] : flow->getGames())
            if (game && game->getGameType() == m_gameType && game->getBool("new", false))
                ++count;
    }
    setCount(count);
}

void EpisodeBadge::onShow()
{
    Badge::onShow();
    refreshCount();
}

bool EpisodeBadge::processEvent(Event* event)
{
    // The event is only a signal to recount; its parameter is not read.
    refreshCount();
    return false;
}

void QuestProgressBadge::onShow()
{
    Badge::onShow();
    GameFlow* flow = widgetServices().getGameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return;
    const auto [found, total] = game->getProgress(true, true, false);
    // The division rounds down, and a zero total counts as 0 percent. With 7 of 12 found and 30
    // last viewed, percent is 58 and gain is 28, so the count is 2 and the second picture shows.
    const std::uint32_t percent = total == 0 ? 0 : found * 100 / total;
    const std::int32_t gain = static_cast<std::int32_t>(percent) - game->getInt("last_viewed_progress", 0);
    setCount(gain / 10);
    // A gain of 9 or less gives a count below 1, so the badge is hidden as well as left without a
    // picture.
    setVisible(gain > 9);
    if (Widget* parent = getParent())
        parent->arrangeChildren();
}
