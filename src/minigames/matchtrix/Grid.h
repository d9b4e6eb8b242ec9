#pragma once

#include <vector>

// A grid of cells addressed as row y (0 the top row), column x.
template <class Cell> class Grid {
public:
    Grid() = default;
    virtual ~Grid() = default;
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // clear (the grid's own), then height rows of width cells: cells that are left keep
    // what they hold, new ones are default cells. A negative size counts as 0.
    void resize(int width, int height)
    {
        clear();
        m_width = width > 0 ? width : 0;
        m_height = height > 0 ? height : 0;
        m_rows.resize(static_cast<std::size_t>(m_height));
        for (std::vector<Cell>& row : m_rows)
            row.resize(static_cast<std::size_t>(m_width));
    }
    // Removes every row; the size becomes 0 x 0.
    virtual void clear()
    {
        m_rows.clear();
        m_width = 0;
        m_height = 0;
    }

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // The cell at column x of row y; the caller keeps inside the grid (contains).
    Cell& at(int x, int y) { return m_rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
    const Cell& at(int x, int y) const { return m_rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
    std::vector<std::vector<Cell>>& getRows() { return m_rows; }
    const std::vector<std::vector<Cell>>& getRows() const { return m_rows; }

private:
    std::vector<std::vector<Cell>> m_rows;
    int m_width = 0;
    int m_height = 0;
};
