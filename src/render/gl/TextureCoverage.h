#pragma once

#include <cstdint>
#include <vector>

// Where a texture's picture is clear, solid or in between, in square cells of texels, read
// from the pixels at upload. A software GL shades every fragment of a quad, clear ones
// included, so a blended draw can leave out the clear parts and draw the solid ones without
// blending: the picture stays the same and the rasteriser does less.
class TextureCoverage {
public:
    static constexpr int kCellSize = 4;

    // A rectangle in texel units, solid throughout or not.
    struct Piece {
        float u0, v0, u1, v1;
        bool solid;
    };

    // From `pixels` (w x h, one byte per channel, rows packed) in `format` (GL_RGBA, GL_RGB,
    // GL_LUMINANCE_ALPHA, GL_LUMINANCE or GL_ALPHA), uploaded at the corner of storage of
    // storageW x storageH texels. Another format leaves the coverage unknown.
    void compute(const unsigned char* pixels, int w, int h, int format, int storageW, int storageH);
    void reset();
    bool isKnown() const { return !m_cells.empty(); }

    // The parts of [u0, u1] x [v0, v1] (texel units of the storage, u0 <= u1, v0 <= v1) that a
    // linearly filtered sample can take anything but clear from, as few rectangles as rows of
    // cells allow, solid ones apart; `out` is replaced. Nothing when the whole range is clear.
    void pieces(float u0, float v0, float u1, float v1, std::vector<Piece>& out) const;

private:
    enum class Cell : std::uint8_t { Clear, Mixed, Solid };

    Cell at(int column, int row) const { return m_cells[static_cast<std::size_t>(row * m_columns + column)]; }
    void findPieces(float u0, float v0, float u1, float v1, std::vector<Piece>& out) const;

    int m_columns = 0;
    int m_rows = 0;
    std::vector<Cell> m_cells;
    // The last range asked and its pieces: a texture is mostly drawn from the same range every
    // frame, and walking a full-screen picture's cells each time cost more than its pixels saved.
    mutable float m_lastRange[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    mutable std::vector<Piece> m_lastPieces;
};
