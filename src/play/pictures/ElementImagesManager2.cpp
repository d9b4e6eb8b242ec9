/*
 * Turns one XML description into two lookup tables: element name to atlas cell, and picture state
 * to border picture and caption colour. load fills them through readLayout and addState, and
 * takeImage notes each picture taken so that the destructor can give it back. The find and get
 * methods only read the tables and answer an unknown key with an empty part or black, so they also
 * work before loading or after a failed one. Choosing a state uses the element and the running
 * offers instead of the tables.
 */
#include "play/pictures/ElementImagesManager2.h"

#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/BackgroundReader.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace {

// Deeper than any description; the XML reader recurses once per level.
constexpr int kMaxDescriptionDepth = 32;
constexpr std::uint32_t kBlack = 0xFF000000u;

// The states of a "Layout" element, in the order they are read.
constexpr std::pair<const char*, ElementImageState> kLayoutStates[] = {
    {"Solid", ElementImageState::Solid},
    {"Dublicate", ElementImageState::Dublicate},
    {"Substrate", ElementImageState::Substrate},
    {"NoPair", ElementImageState::NoPair},
    {"Final", ElementImageState::Final},
    {"Ghost", ElementImageState::Ghost},
    {"Shadow", ElementImageState::Shadow},
    {"SelectBorder", ElementImageState::SelectBorder},
    {"Transparency", ElementImageState::Transparency},
    {"Overflow", ElementImageState::Overflow},
};

// The border pictures of a description without a "Layout".
constexpr std::pair<ElementImageState, const char*> kBuiltInStates[] = {
    {ElementImageState::Solid, "elements/border_solid.png"},
    {ElementImageState::NoPair, "elements/border_dotted.png"},
    {ElementImageState::Final, "elements/border_gray.png"},
    {ElementImageState::Dublicate, "elements/border_gray.png"},
    {ElementImageState::Ghost, "elements/border_orange.png"},
    {ElementImageState::Transparency, ""},
    {ElementImageState::Shadow, "elements/border_shadow.png"},
    {ElementImageState::Overflow, "elements/border_overflow.png"},
    {ElementImageState::SelectBorder, "elements/border_select.png"},
    {ElementImageState::Substrate, "elements/substrate.png"},
};

// A colour attribute: the default when absent, empty or not wholly hexadecimal (logged).
std::uint32_t readColor(const TiXmlElement* element, const std::string& description, std::uint32_t defaultColor)
{
    const char* text = element->Attribute("color");
    if (text == nullptr)
        return defaultColor;
    return parseHexOr(text, defaultColor,
                      {"element pictures", description + ": " + std::string(element->Value()) + " color"});
}

} // namespace

// Releases once per entry of m_taken, so a picture taken twice is also given back twice. The image
// manager must still exist at this point, because only a raw pointer to it is kept.
ElementImagesManager2::~ElementImagesManager2()
{
    if (m_images == nullptr)
        return;
    for (const std::string& name : m_taken)
        m_images->releaseImage(name);
}

// Cuts everything up to and including "<resolution folder>/<directory>/". If that were "res/hd/",
// then "data/res/hd/elements/elements.xml" would become "elements/elements.xml". The directories
// are tried in the manager's order and the first match wins.
std::string ElementImagesManager2::nameInImageSet(const std::string& path) const
{
    if (m_images != nullptr) {
        for (int i = 0; i < m_images->directoryCount(); ++i) {
            const std::string folder = std::string(cfg::kFolderResolution) + "/" + m_images->getDirectory(i).path + "/";
            const std::size_t at = path.rfind(folder);
            // The match must start the path or follow a slash; otherwise "res/hd/" would also
            // match inside "myres/hd/".
            if (at != std::string::npos && (at == 0 || path[at - 1] == '/'))
                return path.substr(at + folder.size());
        }
    }
    return path;
}

// An empty name gives null without a log line, since a state may have no picture, as Transparency
// in the built-in table. Only pictures that did load enter m_taken, which keeps the releases equal
// to the references held.
ScalingImage* ElementImagesManager2::takeImage(const std::string& name, const std::string& description)
{
    if (name.empty() || m_images == nullptr)
        return nullptr;
    ScalingImage* image = m_images->getImage(name);
    if (image == nullptr) {
        ofLog(OF_ERROR, "element pictures: %s: picture \"%s\" did not load", description.c_str(),
              escapeForLog(name).c_str());
        return nullptr;
    }
    m_taken.push_back(name);
    return image;
}

// No failure returns early: a missing, too deep or broken description leaves the document empty,
// and the code below then falls through to the built-in borders. m_images has to be set first,
// because nameInImageSet and takeImage both use it.
void ElementImagesManager2::load(const std::string& path)
{
    // Set before anything is read, so isLoaded tells that a load was tried, not that it succeeded.
    m_loaded = true;
    m_images = pictureServices().getImageManager();
    std::string text;
    Device* device = Device::instance();
    if (device == nullptr || !device->readResourceFile(path, text))
        ofLog(OF_ERROR, "element pictures: cannot read \"%s\"; no element pictures", path.c_str());

    TiXmlDocument document;
    // Measured on the raw text, because after parseXml has recursed through it the check would
    // come too late.
    if (xmlNestingDepth(text) > kMaxDescriptionDepth) {
        ofLog(OF_ERROR, "element pictures: \"%s\" is nested too deeply; not read", path.c_str());
    } else if (!text.empty() && !parseXml(document, text)) {
        ofLog(OF_ERROR, "element pictures: \"%s\" is not valid XML (%s)", path.c_str(), document.ErrorDesc());
        // Drops whatever was parsed before the error, so that half a description is never used.
        document.Clear();
    }

    const BackgroundSheets sheets = readBackground(document.FirstChildElement("Background"), nullptr);
    if (m_images == nullptr && !sheets.empty())
        ofLog(OF_ERROR, "element pictures: no image manager to load the atlases of \"%s\"", path.c_str());
    const std::string base = nameInImageSet(path);
    // Atlas pixels to the images' units.
    float scale = widgetServices().getContentScale();
    // Written as a negated comparison so that NaN falls back to 1 too, along with zero and
    // negative values; the cells are divided by this below.
    if (!(scale > 0.0f))
        scale = 1.0f;
    for (const auto& [sheetPath, layers] : sheets) {
        const std::string atlasName = resolvePath(base, sheetPath);
        ScalingImage* atlas = nullptr;
        // An atlas named by several sheets, or again by a later load, is reused and so holds one
        // reference.
        if (auto it = m_atlases.find(atlasName); it != m_atlases.end()) {
            atlas = it->second;
        } else if ((atlas = takeImage(atlasName, path)) != nullptr) {
            m_atlases[atlasName] = atlas;
        }
        for (const auto& [name, layer] : layers) {
            // Skipping here, before the addition is taken, also avoids a reference that no record
            // would hold.
            if (m_elements.contains(name))
                continue;
            ElementPictureRecord& record = m_elements[name];
            record.name = name;
            // With a scale of 2, a cell of 128 by 64 pixels at x 256 becomes 64 by 32 at x 128. If
            // the atlas did not load, the record is still made, with a null image.
            record.picture = TexturePart(atlas, ofRectangle(layer.rect.x / scale, layer.rect.y / scale,
                                                            layer.rect.width / scale, layer.rect.height / scale));
            // An addition is a picture of its own, not an atlas cell. Elements that share one each
            // take their own reference.
            if (!layer.addition.empty())
                record.addition = TexturePart(takeImage(resolvePath(base, layer.addition), path));
        }
    }

    // A "Layout" replaces the built-in table as a whole, even when it names few states: a state it
    // leaves out gets no record from this description.
    if (const TiXmlElement* layout = document.FirstChildElement("Layout")) {
        readLayout(layout, path);
    } else {
        for (const auto& [state, picture] : kBuiltInStates)
            addState(state, picture, kBlack);
    }
}

// Colours are inherited: a state uses its own "color", else the one on "Layout", else black. With
// "FF202020" on "Layout" and "FFFF8000" on "Ghost", ghosts get the second and the other listed
// states the first.
void ElementImagesManager2::readLayout(const TiXmlElement* layout, const std::string& description)
{
    const std::uint32_t color = readColor(layout, description, kBlack);
    for (const auto& [tag, state] : kLayoutStates) {
        const TiXmlElement* element = layout->FirstChildElement(tag);
        if (element == nullptr)
            continue;
        addState(state, getAttrString(element, "image", ""), readColor(element, description, color));
    }
}

// The first record of a state stays, so a later load can add states but not change them. A picture
// that fails to load still leaves a record, which keeps the caption colour available.
void ElementImagesManager2::addState(ElementImageState state, const std::string& path, std::uint32_t color)
{
    if (m_states.contains(state))
        return;
    StateBorderRecord record;
    record.state = state;
    record.path = path;
    record.color = color;
    if (ScalingImage* picture = takeImage(path, "border pictures")) {
        record.picture = TexturePart(picture);
        // Width and height grow separately: borders of 80 by 60 and 70 by 90 give a cell of 80 by
        // 90, a size neither picture has. The extra pictures, such as the shadow, count as well.
        m_cellWidth = std::max(m_cellWidth, record.picture.rect.width);
        m_cellHeight = std::max(m_cellHeight, record.picture.rect.height);
    }
    m_states.emplace(state, std::move(record));
}

TexturePart ElementImagesManager2::findElementRect(const std::string& name) const
{
    auto it = m_elements.find(name);
    return it != m_elements.end() ? it->second.picture : TexturePart();
}

ScalingImage* ElementImagesManager2::findElementTexture(const std::string& name) const
{
    return findElementRect(name).image;
}

TexturePart ElementImagesManager2::findElementAddition(const std::string& name) const
{
    auto it = m_elements.find(name);
    return it != m_elements.end() ? it->second.addition : TexturePart();
}

TexturePart ElementImagesManager2::getStatePicture(ElementImageState state) const
{
    auto it = m_states.find(state);
    return it != m_states.end() ? it->second.picture : TexturePart();
}

std::uint32_t ElementImagesManager2::getStateColor(ElementImageState state) const
{
    auto it = m_states.find(state);
    return it != m_states.end() ? it->second.color : kBlack;
}

// The order of the tests is the priority. A final element without a pair is Final when both
// markings are on, NoPair when only that marking is on, and Solid when neither is; a running ghost
// time beats them all.
ElementImageState ElementImagesManager2::stateFor(const Game::ElementInfo& element, bool noPairMarking,
                                                  bool finalMarking)
{
    if (element.getGhostTime() > 0)
        return ElementImageState::Ghost;
    if (finalMarking && element.isFinal())
        return ElementImageState::Final;
    if (noPairMarking && !element.hasPair())
        return ElementImageState::NoPair;
    return ElementImageState::Solid;
}

// The markings apply only while their offers are active. Without a game flow both are off, which
// leaves Ghost or Solid.
ElementImageState ElementImagesManager2::getElementState(const Game::ElementInfo& element) const
{
    const GameFlow* flow = widgetServices().getGameFlow();
    return stateFor(element, flow != nullptr && flow->isNonpairedOfferActive(),
                    flow != nullptr && flow->isFinalOfferActive());
}

std::string ElementImagesManager2::getStateText(const std::string& name, ElementImageState state) const
{
    const Localization* localization = Localization::instance();
    // Without a localization the key itself becomes the caption.
    auto text = [localization](const std::string& key) {
        return localization != nullptr ? localization->getText(key) : key;
    };
    switch (state) {
    case ElementImageState::Solid:
    case ElementImageState::NoPair:
    case ElementImageState::Final:
    case ElementImageState::Dublicate:
    case ElementImageState::Transparency:
    case ElementImageState::Substrate:
        return text(name);
    case ElementImageState::Ghost:
        return text("LOCKED");
    // Reached by None, Shadow, SelectBorder and Overflow.
    default:
        return {};
    }
}
