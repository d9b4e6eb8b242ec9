#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skel {

// What a renderer keeps for one atlas page; destroyed with the page.
class PageTexture {
public:
    virtual ~PageTexture() = default;
};

struct AtlasPage {
    std::string name; // file name as written in the atlas
    std::string path; // the atlas folder joined with the name
    int width = 0;
    int height = 0;
    std::unique_ptr<PageTexture> texture;
};

// A rectangle of a page, with its texture coordinates (0..1 over the page).
struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float u = 0.0f;
    float v = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
};

// Called for each page after the atlas is read: a texture, or null (the page draws
// untextured). It may change the page's width and height to the image's.
using TextureLoader = std::function<std::unique_ptr<PageTexture>(AtlasPage& page)>;

class Atlas {
public:
    // Reads the text form (see README.md). A bad file logs one sentence naming the file,
    // the line and the value, and gives null.
    static std::unique_ptr<Atlas> read(std::string_view text, const std::string& atlasPath,
                                       const TextureLoader& loader = {});

    // Through an index by name: a large atlas is read on the main thread.
    const AtlasRegion* findRegion(std::string_view name) const;
    const std::vector<AtlasPage>& pages() const { return m_pages; }
    std::vector<AtlasPage>& pages() { return m_pages; }
    const std::vector<AtlasRegion>& regions() const { return m_regions; }

private:
    std::vector<AtlasPage> m_pages;
    std::vector<AtlasRegion> m_regions;
    std::map<std::string, std::size_t, std::less<>> m_regionIndex;
};

// Logs a warning for an unknown key once per process and key.
void warnUnknownKeyOnce(const std::string& where, const std::string& key);

} // namespace skel
