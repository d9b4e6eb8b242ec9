#pragma once

#include "game/Game.h"
#include "play/pictures/ElementImageState.h"
#include "render/widgets/TexturePart.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ImageManager;
class ScalingImage;
class TiXmlElement;

// Every element picture of the game and the border pictures of each picture state, read
// from one description ("elements/elements.xml" of the image set): element cells of atlas
// pictures, and per state a border picture and a caption colour. The application owns the
// single instance. Loading adds to what is there and never removes; main thread only.
class ElementImagesManager2 {
public:
    struct ElementPictureRecord {
        std::string name;
        TexturePart picture;
        TexturePart addition; // empty when the element has none
    };
    struct StateBorderRecord {
        ElementImageState state = ElementImageState::None;
        std::string path;
        TexturePart picture; // empty when the picture did not load
        std::uint32_t color = 0xFF000000u;
    };

    ElementImagesManager2() = default;
    // Gives back every picture it took from the image manager.
    ~ElementImagesManager2();
    ElementImagesManager2(const ElementImagesManager2&) = delete;
    ElementImagesManager2& operator=(const ElementImagesManager2&) = delete;

    // Reads the description at the resource path. A missing or broken description gives no
    // element and the built-in border table. Names already known keep their first cell.
    void load(const std::string& path);
    bool isLoaded() const { return m_loaded; }

    // The widest and the tallest border picture loaded; 0 before any.
    float getElementWidth() const { return m_cellWidth; }
    float getElementHeight() const { return m_cellHeight; }

    // The element's atlas cell; empty for an unknown name.
    TexturePart findElementRect(const std::string& name) const;
    ScalingImage* findElementTexture(const std::string& name) const;
    TexturePart findElementAddition(const std::string& name) const;
    // The state's picture (empty without a record or a picture) and caption colour
    // (opaque black without a record).
    TexturePart getStatePicture(ElementImageState state) const;
    std::uint32_t getStateColor(ElementImageState state) const;

    // Ghost while the ghost time runs; else Final or NoPair under their markings (Final
    // first), else Solid.
    ElementImageState getElementState(const Game::ElementInfo& element) const;
    // The same with the markings given.
    static ElementImageState stateFor(const Game::ElementInfo& element, bool noPairMarking, bool finalMarking);
    // The caption under a picture: the element's text, "LOCKED" for a ghost, "" for the
    // states that carry no element.
    std::string getStateText(const std::string& name, ElementImageState state) const;

    const std::map<std::string, ElementPictureRecord>& records() const { return m_elements; }

private:
    ScalingImage* takeImage(const std::string& name, const std::string& description);
    void addState(ElementImageState state, const std::string& path, std::uint32_t color);
    void readLayout(const TiXmlElement* layout, const std::string& description);
    // The description's name inside its image set, so atlas paths resolve through the image
    // manager (and its fallback sets).
    std::string nameInImageSet(const std::string& path) const;

    std::map<std::string, ElementPictureRecord> m_elements;
    // Atlas name → image, each loaded once; a failed load is not cached.
    std::map<std::string, ScalingImage*> m_atlases;
    std::map<ElementImageState, StateBorderRecord> m_states;
    // Every name taken from the image manager, once per reference, to give back.
    std::vector<std::string> m_taken;
    ImageManager* m_images = nullptr;
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
    bool m_loaded = false;
};
