/*
 * Scatters a field of stars behind the carousel and keeps it moving. Showing the widget fills the
 * star list at random, update advances two angles per star, and drawContent works out position and
 * brightness from those angles and the scroll without changing the stars. Pictures have their own
 * life between load and unload; drawing checks that they are complete and otherwise leaves the
 * stars out. The inherited behaviour runs first everywhere except in unloading and drawing, where
 * it comes last.
 */
#include "screens/menus/MainMenuGallery.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Gives 0 to 1 with both ends included, in steps of 0.001: the remainder runs from 0 to 1000.
float unitDraw()
{
    return static_cast<float>(Random::next() % 1001) / 1000.0f;
}

// Cuts off the fraction as well, so 127.9 becomes 127. The lower limit matters for the twinkle,
// whose cosine makes alpha negative for part of its cycle.
int clampByte(float value)
{
    return static_cast<int>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

void MainMenuGallery::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    GalleryWidget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    const char* text = element->Attribute("stars");
    if (text == nullptr)
        return;
    // "2000000000" stars ended in bad_alloc; our menu draws 70.
    const std::string item = "gallery \"" + getName() + "\" stars";
    // The present count is handed over as the fallback, with 0 and kMaxStars as the limits;
    // makeStars relies on the count not being negative when it casts it to a size.
    m_starCount = readNumberOr<int>(text, m_starCount, {basePath, item}, 0, kMaxStars);
}

void MainMenuGallery::releasePictures()
{
    ImageManager* images = pictureServices().getImageManager();
    // Position i in the list belongs to name i in kStarPictures, so the list has to be filled in
    // that order, null entries included. Those are skipped here because no image is held for them.
    for (std::size_t i = 0; i < m_pictures.size(); ++i)
        if (m_pictures[i] != nullptr && images != nullptr)
            images->releaseImage(kStarPictures[i]);
    m_pictures.clear();
}

void MainMenuGallery::onLoadResources(bool async)
{
    GalleryWidget::onLoadResources(async);
    // Pictures held from an earlier load are given back before the list is made anew.
    releasePictures();
    ImageManager* images = pictureServices().getImageManager();
    if (images == nullptr) {
        ofLog(OF_ERROR, "gallery \"%s\" (%s): no image manager to load the star pictures from", getName().c_str(),
              getSourceFile().c_str());
        return;
    }
    // An asynchronous load leaves m_pictures empty, so the stars stay hidden until a synchronous
    // load fills it. A null result is still pushed, to keep the positions in step with the names.
    for (const char* name : kStarPictures) {
        if (async)
            images->loadImageAsync(name, false);
        else
            m_pictures.push_back(images->getImage(name));
    }
}

void MainMenuGallery::onUnloadResources()
{
    releasePictures();
    GalleryWidget::onUnloadResources();
}

bool MainMenuGallery::hasStarPictures() const
{
    // The size has to be compared too, since none_of is true for an empty list.
    return m_pictures.size() == kStarPictures.size() &&
           std::none_of(m_pictures.begin(), m_pictures.end(), [](const ScalingImage* p) { return p == nullptr; });
}

void MainMenuGallery::placeReplaceable(Widget* child)
{
    // Inserting before an index from 1 to size - 1 keeps the present first and last elements at
    // the ends. With four elements the index is 1, 2 or 3, and 3 still lands before the last one.
    // A list of none or one has no inner place, so the child is appended.
    std::vector<Widget*>& list = elements();
    if (list.size() < 2) {
        list.push_back(child);
        return;
    }
    const std::size_t at = 1 + Random::next() % (list.size() - 1);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), child);
}

void MainMenuGallery::makeStars()
{
    // The field is two widget widths plus the scroll extent: a width of 1000 and an extent of 3000
    // spread the stars over 5000. A size that truncates to zero would make the remainder below a
    // division by zero, hence the checks.
    const int wide = static_cast<int>(2.0f * getBounds().width + getExtent());
    const int high = static_cast<int>(getBounds().height);
    m_stars.assign(static_cast<std::size_t>(m_starCount), Star{});
    for (Star& star : m_stars) {
        star.x = wide > 0 ? static_cast<float>(Random::next() % static_cast<unsigned>(wide)) : 0.0f;
        star.y = high > 0 ? static_cast<float>(Random::next() % static_cast<unsigned>(high)) : 0.0f;
        star.layer = static_cast<float>(Random::next() % 9);
        star.twinkle = unitDraw() * kTwoPi;
        star.orbit = unitDraw() * kTwoPi;
        // Ranges from 0 to 25 in steps of 0.025.
        star.radius = static_cast<float>(Random::next() % 1001) / 40.0f;
        star.size = 10 + static_cast<int>(Random::next() % 10);
        star.picture = static_cast<int>(Random::next() % kStarPictures.size());
        star.red = static_cast<float>(192 + Random::next() % 64);
        star.green = static_cast<float>(192 + Random::next() % 64);
        star.blue = static_cast<float>(192 + Random::next() % 64);
        star.alpha = static_cast<float>(64 + Random::next() % 192);
    }
}

void MainMenuGallery::onShow()
{
    GalleryWidget::onShow();
    // Reads the bounds and the extent, so it follows the inherited onShow; the whole field is
    // drawn anew at each showing.
    makeStars();
}

void MainMenuGallery::update(const ZTime& dt)
{
    GalleryWidget::update(dt);
    // Both angles advance half a radian per second, whatever the frame rate.
    const float step = static_cast<float>(dt.milliseconds()) / 2000.0f;
    for (Star& star : m_stars) {
        star.twinkle += step;
        star.orbit += step;
    }
}

void MainMenuGallery::drawContent()
{
    m_starsDrawn = 0;
    if (!m_stars.empty() && hasStarPictures()) {
        const float width = getBounds().width;
        const float scroll = getScrollPosition() + getDragOffset();
        const AffineTransform2D toLocal = getInverseWorldMatrix();
        ofPushStyle();
        // The clip and style pushed here are popped after the loop, so a skipped star must use
        // continue; returning from inside would leave both unbalanced.
        ofPushClip();
        widgetServices().popClip();
        for (const Star& star : m_stars) {
            // Orbit and twinkle advance together, so multiplying by this cosine yields a circle of
            // half the radius, turned once in about 6.3 seconds, with its centre shifted by the
            // other half. The scroll is divided by layer + 1: a scroll of 900 moves layer 0 by 900
            // and layer 8 by 100.
            const float c2 = std::cos(star.twinkle);
            const float x =
                star.x + star.radius * std::cos(star.orbit) * c2 - width / 2.0f + scroll / (star.layer + 1.0f);
            const float y = star.y + star.radius * std::sin(star.orbit) * c2;
            if (x < -32.0f || x > width + 32.0f)
                continue;
            // Eight times the twinkle angle gives a cycle of about 1.6 seconds. While the cosine
            // is negative the alpha clamps to 0, so each star is dark for half of it.
            ofSetColor(clampByte(star.red), clampByte(star.green), clampByte(star.blue),
                       clampByte(star.alpha * std::cos(8.0f * star.twinkle)));
            ScalingImage* picture = m_pictures[static_cast<std::size_t>(star.picture)];
            // The six pictures are shared by all stars, so the scale has to be set again before
            // each draw.
            picture->setUpscale(static_cast<float>(star.size) / 10.0f);
            const ofPoint at = toLocal.apply(ofPoint(x, y, 0.0f));
            picture->draw(at.x, at.y);
            ++m_starsDrawn;
        }
        ofPopClip();
        ofPopStyle();
    }
    // Comes after the stars so that the carousel's own content lies over them.
    GalleryWidget::drawContent();
}
