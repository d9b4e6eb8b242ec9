/*
 * Turns marked-up text into placed pieces of text and images, which are then drawn directly or
 * gathered as glyph quads. layoutTextLines() splits the markup into plain text and runs, wraps the
 * text, and walks it line by line with a moving x and y. The pieces must be drawn with the line
 * height they were laid out with. The functions change the shared font's line height while they
 * work and put it back, as a whole number, before they return.
 */
#include "render/font/TextLayout.h"

#include "core/localization/Localization.h"
#include "render/font/ScalingFont.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The alignment has three fields of four bits: horizontal lowest, then vertical, then mode. 0x212
// is snapped, at the top and centred horizontally.
constexpr std::uint64_t kVerticalMask = 0xF0;
constexpr std::uint64_t kHorizontalMask = 0x0F;
constexpr std::uint64_t kModeMask = 0xF00;
constexpr std::uint64_t kTop = 0x10;
constexpr std::uint64_t kCentreV = 0x20;
constexpr std::uint64_t kLeft = 0x1;
constexpr std::uint64_t kCentreH = 0x2;
constexpr std::uint64_t kRight = 0x3;
constexpr std::uint64_t kSnap = 0x200;
constexpr std::uint64_t kMirror = 0x400;

struct ImageSize {
    float width = 0;
    float height = 0;
};

// The size is copied before the image is released, since the image may not outlast the release. An
// image that cannot be had measures 0 by 0 and takes no room.
ImageSize imageSize(const std::string& name)
{
    ImageManager* manager = textImageManager();
    if (manager == nullptr)
        return {};
    ScalingImage* image = manager->getImage(name);
    if (image == nullptr)
        return {};
    const ImageSize size{image->getWidth(), image->getHeight()};
    manager->releaseImage(name);
    return size;
}

} // namespace

TextLines layoutTextLines(ScalingFont& font, const ofRectangle& rect, const std::string& text, bool wrap,
                          std::uint32_t defaultColor, int lineHeight, std::uint64_t alignment)
{
    TextLines pieces;

    std::vector<MarkupRun> runs;
    std::string plain = parseTextMarkup(text, defaultColor, runs);
    if (wrap) {
        // Runs point into the plain text by byte position, so wrapping has to move them along with
        // it.
        std::vector<std::size_t> positions;
        for (const MarkupRun& run : runs)
            positions.push_back(run.position);
        if (isRightToLeftText(plain)) {
            plain = wrapText(font, plain, static_cast<int>(rect.width), 0);
            // wrapText() reports no moved positions, so the runs keep theirs, limited to the
            // length of the new text.
            for (MarkupRun& run : runs)
                run.position = std::min(run.position, plain.size());
        } else {
            // The positions go in as they stand before wrapping and are read back from the same
            // vector afterwards.
            plain = wrapPlainText(font, plain, static_cast<int>(rect.width), 0, nullptr, nullptr, positions);
            for (std::size_t i = 0; i < runs.size(); ++i)
                runs[i].position = positions[i];
        }
    }

    const int fontLineHeight = static_cast<int>(font.getLineHeight());
    const int lh = lineHeight != 0 ? lineHeight : fontLineHeight;
    // Measured on the plain text alone; room that images need beyond it is gathered in "extra".
    const float textHeight = font.getStringBoundingBox(plain, false, lh, rect.x, rect.y).height;

    const std::uint64_t vertical = alignment & kVerticalMask;
    // Snapping needs the mode field to be exactly 0x200, while mirroring looks at its own bit
    // only.
    const bool snap = (alignment & kModeMask) == kSnap;
    float y = 0;
    if (vertical == kTop)
        y = rect.y;
    else if (vertical == kCentreV)
        y = rect.y + (rect.height - textHeight) * 0.5f;
    else
        y = rect.y + rect.height - textHeight;
    if (snap)
        y = std::floor(y);

    font.setLineHeight(static_cast<float>(lh));

    std::uint64_t horizontal = alignment & kHorizontalMask;
    const Localization* localization = Localization::instance();
    if ((alignment & kMirror) != 0 && localization != nullptr && localization->isRightToLeft()) {
        if (horizontal == kLeft)
            horizontal = kRight;
        else if (horizontal == kRight)
            horizontal = kLeft;
    }
    // Height that textHeight did not count, used at the end to move vertically centred text up.
    int extra = 0;
    // Kept outside the line loop because a colour lasts across line breaks until the next colour
    // run.
    std::uint32_t color = defaultColor;

    std::size_t a = 0;
    for (;;) {
        const std::size_t newline = plain.find('\n', a);
        const bool lastLine = newline == std::string::npos;
        // The end of this line's text; a cut below moves it back, while lineEnd keeps the original
        // end.
        std::size_t p = lastLine ? plain.size() : newline;
        const std::size_t lineEnd = p;

        // A run standing at the newline (a tag before a blank that wrapping turned into a
        // newline) belongs to this line; counted on neither line, its colour was lost.
        std::vector<const MarkupRun*> lineRuns;
        for (const MarkupRun& run : runs)
            if (run.position >= a && (run.position <= p || lastLine))
                lineRuns.push_back(&run);

        const std::string lineText = plain.substr(a, p - a);
        const float w = font.stringWidth(lineText, false);
        float s = 0;
        float m = 0;
        for (const MarkupRun* run : lineRuns) {
            if (run->image.empty())
                continue;
            const ImageSize size = imageSize(run->image);
            s += size.width;
            m = std::max(m, size.height);
        }
        // An image claims 0.8 of its height. With a line height of 20, one 40 high makes the line
        // advance 32, and one 20 high claims 16 and leaves it at 20.
        float gap = static_cast<float>(m * 0.8);

        bool cut = false;
        // A line whose first run is at its very first byte is laid out whole: cutting it
        // there would make no progress.
        if (wrap && rect.width < w + s && !lineRuns.empty() && lineRuns.front()->position > a) {
            // The text ends before the first run, and the character in front of the run is dropped
            // in place of a newline. For "ab " with an image at 3, p becomes 2 and the next line
            // starts at 3.
            p = lineRuns.front()->position - 1;
            cut = true;
            // Cutting the last line, or one followed only by an empty line, adds a line to the
            // measured height. This must use the gap before it is set to 0.
            if (lastLine || newline + 1 == plain.size())
                extra = static_cast<int>(std::max(static_cast<float>(lh), gap) + static_cast<float>(extra));
            gap = 0;
            s = 0;
            lineRuns.clear();
        }
        // A line of images without text also needs its height counted, unless something was
        // counted before.
        if (!lineRuns.empty() && extra == 0 && lineText.empty())
            extra = static_cast<int>(std::max(static_cast<float>(lh), gap));

        const int advance = static_cast<int>(std::max(static_cast<float>(lh), gap));
        const float reference = extra > 0 ? static_cast<float>(advance) : static_cast<float>(lh);

        float x = 0;
        if (horizontal == kCentreH)
            x = rect.x + (rect.width - (s + w)) * 0.5f;
        else if (horizontal == kLeft)
            x = rect.x;
        else
            x = rect.x + rect.width - (s + w);
        if (snap)
            x = std::floor(x);

        // Adds the text between two positions at x in the colour now in force and moves x past it;
        // an empty range adds no piece.
        auto addText = [&](std::size_t from, std::size_t to) {
            if (to <= from)
                return;
            TextPiece piece;
            piece.x = x;
            piece.y = y;
            piece.color = color;
            piece.ownColor = color != defaultColor;
            piece.text = plain.substr(from, to - from);
            x += font.stringWidth(piece.text, false);
            pieces.push_back(std::move(piece));
        };
        std::size_t l = a;
        for (const MarkupRun* run : lineRuns) {
            // The text before a run is placed first, so a colour run affects only what follows it.
            // A run past the line's end is held to that end.
            addText(l, std::min(run->position, lineEnd));
            l = std::max(l, std::min(run->position, lineEnd));
            if (!run->image.empty()) {
                const ImageSize size = imageSize(run->image);
                TextPiece piece;
                piece.x = x;
                // Centres the image on the reference height: 40 high against 20 starts 10 above y,
                // against 32 only 4 above.
                piece.y = y - (size.height - reference) * 0.5f;
                piece.image = run->image;
                pieces.push_back(std::move(piece));
                x += size.width;
            } else {
                color = run->color;
            }
        }
        addText(l, p);

        y += static_cast<float>(advance);
        // A cut last line still has its runs to place, so the loop goes round again. The new start
        // is the first run's position, where no second cut is made.
        if (lastLine && !cut)
            break;
        a = p + 1;
        if (a > plain.size())
            break;
    }

    font.setLineHeight(static_cast<float>(fontLineHeight));
    // Half of the uncounted height goes above: an extra of 32 moves every piece up by 16.
    if (vertical == kCentreV && extra > 0)
        for (TextPiece& piece : pieces)
            piece.y -= static_cast<float>(extra / 2);
    return pieces;
}

void drawTextLines(ScalingFont& font, std::uint32_t defaultColor, const TextLines& lines, int lineHeight)
{
    const int fontLineHeight = static_cast<int>(font.getLineHeight());
    const int lh = lineHeight != 0 ? lineHeight : fontLineHeight;
    font.setLineHeight(static_cast<float>(lh));
    for (const TextPiece& piece : lines) {
        if (!piece.image.empty()) {
            ImageManager* manager = textImageManager();
            if (manager == nullptr)
                continue;
            // The image is fetched and released for each draw, so the pieces hold only its name.
            if (ScalingImage* image = manager->getImage(piece.image)) {
                image->draw(piece.x, piece.y);
                manager->releaseImage(piece.image);
            }
            continue;
        }
        // Text without a colour of its own takes the default given here, so the same layout can be
        // drawn in another colour. The top byte is alpha, followed by red, green and blue.
        const std::uint32_t c = piece.ownColor ? piece.color : defaultColor;
        ofSetColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF),
                   static_cast<int>(c >> 24));
        font.drawString(piece.text, piece.x, piece.y);
        // Back to white, so that the text's colour does not stay set for whatever is drawn next.
        ofSetHexColor(0xFFFFFFFF);
    }
    font.setLineHeight(static_cast<float>(fontLineHeight));
}

bool buildTextQuads(ScalingFont& font, const TextLines& lines, int lineHeight, ofTrueTypeFont::StringQuads& quads)
{
    quads.clear();
    // Quads hold glyphs only, so a single image refuses the whole text, and the font is left
    // untouched.
    if (std::any_of(lines.begin(), lines.end(), [](const TextPiece& piece) { return !piece.image.empty(); }))
        return false;
    const int fontLineHeight = static_cast<int>(font.getLineHeight());
    font.setLineHeight(static_cast<float>(lineHeight != 0 ? lineHeight : fontLineHeight));
    // A failed piece does not stop the loop, but its failure sticks and the quads are emptied at
    // the end: the caller gets all the text or none.
    bool built = true;
    for (const TextPiece& piece : lines)
        built = font.appendStringQuads(piece.text, piece.x, piece.y, piece.color, piece.ownColor, quads) && built;
    font.setLineHeight(static_cast<float>(fontLineHeight));
    if (!built)
        quads.clear();
    return built;
}
