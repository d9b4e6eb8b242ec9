#include "render/gl/TextureCoverage.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Bytes per texel and the offset of its alpha byte (-1: opaque), for the formats read.
bool alphaLayout(int format, int& bytes, int& alpha)
{
    switch (format) {
    case GL_RGBA:
        bytes = 4;
        alpha = 3;
        return true;
    case GL_RGB:
        bytes = 3;
        alpha = -1;
        return true;
    case GL_LUMINANCE_ALPHA:
        bytes = 2;
        alpha = 1;
        return true;
    case GL_LUMINANCE:
        bytes = 1;
        alpha = -1;
        return true;
    case GL_ALPHA:
        bytes = 1;
        alpha = 0;
        return true;
    default:
        return false;
    }
}

// A run of equal cells in a row of cells, and the rectangle it grows down the rows.
struct Run {
    int first, last; // columns
    bool solid;
    int top; // row the rectangle starts at
};

} // namespace

void TextureCoverage::reset()
{
    m_columns = 0;
    m_rows = 0;
    m_cells.clear();
    std::fill(std::begin(m_lastRange), std::end(m_lastRange), -1.0f);
    m_lastPieces.clear();
}

void TextureCoverage::compute(const unsigned char* pixels, int w, int h, int format, int storageW, int storageH)
{
    reset();
    int bytes = 0;
    int alpha = 0;
    if (pixels == nullptr || w <= 0 || h <= 0 || storageW < w || storageH < h || !alphaLayout(format, bytes, alpha))
        return;
    m_columns = (storageW + kCellSize - 1) / kCellSize;
    m_rows = (storageH + kCellSize - 1) / kCellSize;
    m_cells.assign(static_cast<std::size_t>(m_columns * m_rows), Cell::Mixed);
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            // A linear sample anywhere in the cell reads at most one texel beyond it; beyond the
            // storage's edge it reads the edge texel again.
            const int x0 = std::max(column * kCellSize - 1, 0);
            const int y0 = std::max(row * kCellSize - 1, 0);
            const int x1 = std::min((column + 1) * kCellSize, storageW - 1);
            const int y1 = std::min((row + 1) * kCellSize, storageH - 1);
            // The storage beyond the uploaded picture holds whatever it held.
            if (x1 >= w || y1 >= h)
                continue;
            int least = 255;
            int most = 0;
            if (alpha >= 0) {
                // Stops once the cell is known to be mixed.
                for (int y = y0; y <= y1 && (most == 0 || least == 255); ++y) {
                    const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x0) * bytes + alpha;
                    for (int x = x0; x <= x1; ++x, p += bytes) {
                        least = std::min(least, static_cast<int>(*p));
                        most = std::max(most, static_cast<int>(*p));
                    }
                }
            } else {
                most = 255;
            }
            Cell& cell = m_cells[static_cast<std::size_t>(row * m_columns + column)];
            cell = most == 0 ? Cell::Clear : least == 255 ? Cell::Solid : Cell::Mixed;
        }
    }
}

void TextureCoverage::pieces(float u0, float v0, float u1, float v1, std::vector<Piece>& out) const
{
    if (!(u0 == m_lastRange[0] && v0 == m_lastRange[1] && u1 == m_lastRange[2] && v1 == m_lastRange[3])) {
        findPieces(u0, v0, u1, v1, m_lastPieces);
        m_lastRange[0] = u0;
        m_lastRange[1] = v0;
        m_lastRange[2] = u1;
        m_lastRange[3] = v1;
    }
    out = m_lastPieces;
}

void TextureCoverage::findPieces(float u0, float v0, float u1, float v1, std::vector<Piece>& out) const
{
    out.clear();
    if (!isKnown() || !(u0 < u1) || !(v0 < v1))
        return;
    const auto cellOf = [](float t, int count) {
        return std::clamp(static_cast<int>(std::floor(t / kCellSize)), 0, count - 1);
    };
    const int firstColumn = cellOf(u0, m_columns);
    const int lastColumn = std::max(cellOf(std::nextafter(u1, u0), m_columns), firstColumn);
    const int firstRow = cellOf(v0, m_rows);
    const int lastRow = std::max(cellOf(std::nextafter(v1, v0), m_rows), firstRow);
    // The range's own ends stand for the cells at its ends, which may reach beyond them.
    const auto left = [&](int column) { return column == firstColumn ? u0 : static_cast<float>(column * kCellSize); };
    const auto right = [&](int column) {
        return column == lastColumn ? u1 : static_cast<float>((column + 1) * kCellSize);
    };
    const auto top = [&](int row) { return row == firstRow ? v0 : static_cast<float>(row * kCellSize); };
    const auto bottom = [&](int row) { return row == lastRow ? v1 : static_cast<float>((row + 1) * kCellSize); };

    static thread_local std::vector<Run> open;
    static thread_local std::vector<Run> next;
    open.clear();
    const auto close = [&](const Run& run, int lastRowOfRun) {
        out.push_back({left(run.first), top(run.top), right(run.last), bottom(lastRowOfRun), run.solid});
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        next.clear();
        for (int column = firstColumn; column <= lastColumn;) {
            const Cell cell = at(column, row);
            int end = column;
            while (end + 1 <= lastColumn && at(end + 1, row) == cell)
                ++end;
            if (cell != Cell::Clear)
                next.push_back({column, end, cell == Cell::Solid, row});
            column = end + 1;
        }
        // A run just like one of the row above carries its rectangle on down.
        for (const Run& run : open) {
            const auto same = std::find_if(next.begin(), next.end(), [&](const Run& n) {
                return n.first == run.first && n.last == run.last && n.solid == run.solid;
            });
            if (same != next.end())
                same->top = run.top;
            else
                close(run, row - 1);
        }
        open.swap(next);
    }
    for (const Run& run : open)
        close(run, lastRow);
}
