/*
 * Looks up pictures in the image manager, puts them on named child images and records each
 * reference taken so that it can be given back. References of the current filling and of the one
 * before it are kept in two lists. A refill moves the first list to the second, collects new
 * references, then releases the second; releaseAll() empties both.
 */
#include "universe/UniverseImageFiller.h"

#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZImage.h"
#include "universe/UniverseImageRef.h"
#include "universe/UniverseManager.h"

#include <utility>

UniverseImageFiller::~UniverseImageFiller()
{
    releaseAll();
}

void UniverseImageFiller::setImage(Widget* root, const std::string& name, const UniverseImageRef& ref)
{
    if (ref.uri.empty() || root == nullptr)
        return;
    auto* target = dynamic_cast<ZImage*>(root->findChild(name, true));
    ImageManager* images = pictureServices().getImageManager();
    if (target == nullptr || images == nullptr)
        return;
    ScalingImage* image = nullptr;
    if (ref.local) {
        image = images->getImageFromPath(ref.uri);
        const float scale = ScalingImage::contentScale();
        // At scale 2 a path containing "@2x" keeps its own scale, while a plain "logo.png" is set
        // to 2.
        const std::string suffix = UniverseManager::scaleSuffix(scale);
        // A plain download on a sharper display is drawn at the display's scale.
        if (image != nullptr && !suffix.empty() && ref.uri.find(suffix) == std::string::npos)
            image->updateScale(scale);
    } else {
        image = images->getImage(ref.uri);
    }
    // When no picture is available the widget keeps the texture it had.
    if (image == nullptr)
        return;
    // One record is made per picture obtained, repeats included, since each is released once later
    // on.
    m_held.push_back({ref.uri, ref.local});
    target->setTexture(image);
    target->setAutoSize(true);
}

namespace {

template <typename Held> void releaseHeld(std::vector<Held>& held)
{
    ImageManager* images = pictureServices().getImageManager();
    // With the image manager already gone there is nothing to release to, and the records are just
    // dropped.
    if (images != nullptr) {
        for (const Held& one : held)
            images->releaseImage(one.key, one.byPath);
    }
    held.clear();
}

} // namespace

void UniverseImageFiller::releaseAll()
{
    releaseHeld(m_previous);
    releaseHeld(m_held);
}

void UniverseImageFiller::beginRefill()
{
    // Clears what an unfinished refill may have left, before the list is overwritten.
    releaseHeld(m_previous);
    m_previous = std::move(m_held);
    m_held.clear();
}

void UniverseImageFiller::endRefill()
{
    releaseHeld(m_previous);
}
