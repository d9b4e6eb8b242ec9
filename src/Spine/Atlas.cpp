/*
 * Parses the line-based text of a texture atlas into pages and the named rectangles on them. A
 * region belongs to the page declared last before it, so the order of lines matters. The first bad
 * line refuses the whole atlas, while an unknown key only logs a warning. Textures are loaded
 * after the whole text has been accepted, so a refused atlas does not reach the loader.
 */
#include "Spine/Atlas.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"

#include <mutex>
#include <optional>
#include <set>
#include <sstream>

namespace skel {

namespace {

bool readInt(const std::string& text, int& out)
{
    // On failure out keeps its old value, so callers must check the result.
    const std::optional<int> value = readNumber<int>(text);
    out = value.value_or(out);
    return value.has_value();
}

std::string folderOf(const std::string& path)
{
    // The separator is kept so that a file name can be appended directly: "ui/hero.atlas" gives
    // "ui/", and a bare "hero.atlas" gives an empty folder.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Pages and regions are limited so a hostile file cannot ask for unbounded work.
constexpr int kMaxSize = 1 << 16;

} // namespace

void warnUnknownKeyOnce(const std::string& where, const std::string& key)
{
    static std::mutex mutex;
    static std::set<std::string> seen;
    std::lock_guard<std::mutex> lock(mutex);
    // The newline keeps the two parts apart; without it "a" with "bc" and "ab" with "c" would
    // count as the same pair.
    if (seen.insert(where + "\n" + key).second)
        ofLog(OF_WARNING, "%s: unknown key '%s' is skipped", where.c_str(), key.c_str());
}

std::unique_ptr<Atlas> Atlas::read(std::string_view text, const std::string& atlasPath, const TextureLoader& loader)
{
    auto atlas = std::unique_ptr<Atlas>(new Atlas());
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    auto refuse = [&](const char* why, const std::string& value) {
        ofLog(OF_ERROR, "%s: line %d: %s '%s'; the atlas is refused", atlasPath.c_str(), lineNumber, why,
              value.c_str());
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline leaves the carriage return of a CRLF line, which would otherwise end up in the
        // line quoted by refuse().
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        std::vector<std::string> args;
        for (std::string word; words >> word;)
            args.push_back(word);
        if (key == "page") {
            if (args.size() != 3)
                return refuse("a page wants a file, a width and a height, not", line);
            AtlasPage page;
            page.name = args[0];
            page.path = folderOf(atlasPath) + args[0];
            if (!readInt(args[1], page.width) || !readInt(args[2], page.height) || page.width <= 0 ||
                page.height <= 0 || page.width > kMaxSize || page.height > kMaxSize)
                return refuse("bad page size in", line);
            atlas->m_pages.push_back(std::move(page));
        } else if (key == "region") {
            if (atlas->m_pages.empty())
                return refuse("a region before any page:", line);
            if (args.size() != 5)
                return refuse("a region wants a name, x, y, width and height, not", line);
            AtlasRegion region;
            region.name = args[0];
            region.page = static_cast<int>(atlas->m_pages.size()) - 1;
            const AtlasPage& page = atlas->m_pages.back();
            if (!readInt(args[1], region.x) || !readInt(args[2], region.y) || !readInt(args[3], region.width) ||
                !readInt(args[4], region.height))
                return refuse("unreadable numbers in", line);
            // Subtracting from the page size cannot overflow, whereas x + width could for a huge
            // x. On a page 256 wide, a region 64 wide may start at 192 at most.
            if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 ||
                region.x > page.width - region.width || region.y > page.height - region.height)
                return refuse("a region outside its page:", line);
            // The size before the push is the position this region will take. Positions stay right
            // when the vector reallocates, which pointers would not.
            if (!atlas->m_regionIndex.emplace(region.name, atlas->m_regions.size()).second)
                return refuse("a second region named", region.name);
            // On a page 256 wide, x 64 and width 64 give u 0.25 and u2 0.5. The loader runs later,
            // so a page size it changes does not alter these fractions.
            region.u = static_cast<float>(region.x) / page.width;
            region.v = static_cast<float>(region.y) / page.height;
            region.u2 = static_cast<float>(region.x + region.width) / page.width;
            region.v2 = static_cast<float>(region.y + region.height) / page.height;
            atlas->m_regions.push_back(std::move(region));
        } else {
            warnUnknownKeyOnce(atlasPath, key);
        }
    }
    if (atlas->m_pages.empty()) {
        ofLog(OF_ERROR, "%s: no page; the atlas is refused", atlasPath.c_str());
        return nullptr;
    }
    if (loader) {
        for (AtlasPage& page : atlas->m_pages)
            page.texture = loader(page);
    }
    return atlas;
}

const AtlasRegion* Atlas::findRegion(std::string_view name) const
{
    const auto it = m_regionIndex.find(name);
    return it == m_regionIndex.end() ? nullptr : &m_regions[it->second];
}

} // namespace skel
