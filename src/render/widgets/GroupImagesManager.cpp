/*
 * Builds a table of named pictures from an XML description of picture sheets. load reads and
 * parses the text, takes the sheets from the image manager and converts their cells from sheet
 * pixels to the images' units; the getters then look pictures up by name. Failures are logged and
 * loading goes on, so a picture can be stored with a null sheet. The destructor gives back the one
 * reference held for each sheet.
 */
#include "render/widgets/GroupImagesManager.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/BackgroundReader.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Deeper than any description; the XML reader recurses once per level.
constexpr int kMaxDescriptionDepth = 32;

} // namespace

// The image manager is not owned, so it has to outlive this object once sheets were taken from it.
GroupImagesManager::~GroupImagesManager()
{
    if (m_images != nullptr) {
        for (const auto& [path, image] : m_sheets)
            m_images->releaseImage(path);
    }
}

void GroupImagesManager::load(const std::string& path)
{
    // Set before the reading can fail: isLoaded tells that a load was tried, not that it
    // succeeded.
    m_loaded = true;
    std::string text;
    Device* device = Device::instance();
    if (device == nullptr || !device->readResourceFile(path, text))
        ofLog(OF_ERROR, "group pictures: cannot read \"%s\"; no group pictures", path.c_str());

    TiXmlDocument document;
    // The depth is measured on the raw text, before the recursive parser sees it: 32 levels pass,
    // 33 are refused.
    if (xmlNestingDepth(text) > kMaxDescriptionDepth)
        ofLog(OF_ERROR, "group pictures: \"%s\" is nested too deeply; not read", path.c_str());
    else if (!text.empty() && !parseXml(document, text))
        ofLog(OF_ERROR, "group pictures: \"%s\" is not valid XML (%s)", path.c_str(), document.ErrorDesc());

    BackgroundColors colors;
    const BackgroundSheets sheets = readBackground(document, &colors);
    m_images = pictureServices().getImageManager();
    if (m_images == nullptr && !sheets.empty())
        ofLog(OF_ERROR, "group pictures: no image manager to load the sheets of \"%s\"", path.c_str());

    // Sheet pixels to the images' units.
    float scale = widgetServices().getContentScale();
    // Written as a negation so that a NaN scale is caught along with zero and negative ones. At
    // scale 2 a cell 64 pixels wide becomes 32 units.
    if (!(scale > 0.0f))
        scale = 1.0f;
    for (const auto& [sheetPath, layers] : sheets) {
        const std::string file = "groups/" + sheetPath;
        ScalingImage* sheet = nullptr;
        // A sheet already held is not requested again, which keeps one reference per path for the
        // destructor to release.
        if (auto it = m_sheets.find(file); it != m_sheets.end()) {
            sheet = it->second;
        } else if (m_images != nullptr) {
            sheet = m_images->getImage(file);
            if (sheet != nullptr)
                m_sheets[file] = sheet;
            else
                ofLog(OF_ERROR, "group pictures: sheet \"%s\" of \"%s\" did not load", file.c_str(), path.c_str());
        }
        for (const auto& [name, layer] : layers) {
            const ofRectangle cell(layer.rect.x / scale, layer.rect.y / scale, layer.rect.width / scale,
                                   layer.rect.height / scale);
            // Measured before the duplicate test, so a layer whose name is already taken still
            // counts towards the largest cell.
            m_maxWidth = std::max(m_maxWidth, cell.width);
            m_maxHeight = std::max(m_maxHeight, cell.height);
            // The first layer met under a name keeps it, picture and colour alike.
            if (m_pictures.contains(name))
                continue;
            Picture& picture = m_pictures[name];
            picture.part = TexturePart(sheet, cell);
            if (auto color = colors.find(name); color != colors.end())
                picture.color = color->second;
        }
    }
}

TexturePart GroupImagesManager::getImageRect(const std::string& name) const
{
    auto it = m_pictures.find(name);
    return it != m_pictures.end() ? it->second.part : TexturePart();
}

std::optional<std::uint32_t> GroupImagesManager::getBackgroundColor(const std::string& name) const
{
    auto it = m_pictures.find(name);
    return it != m_pictures.end() ? it->second.color : std::nullopt;
}
