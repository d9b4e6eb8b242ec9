#pragma once

#include <vector>

// How fast and how helpful the falling game is at a difficulty from 0 (easy) to 1 (hard), and
// where a new element appears. Random draws go through the game's seeded Random.

// Seconds per row: from `easy` at difficulty 0 to `hard` at 1, held between the two.
float matchTrixStepDuration(float difficulty, float easy, float hard);
// The hint's search radius in cells: the whole part of the eased value, held between the two.
int matchTrixHintRadius(float difficulty, int easy, int hard);
// A random float in [0, 1).
float matchTrixUnitRandom();
// The column a new element appears in, given each column's free depth from the top: with
// every column blocked, column 3, or the last column of a narrower field; with a column
// nearly full (less than 3 free), a random one of the deepest; otherwise any column.
int chooseMatchTrixSpawnColumn(const std::vector<int>& depths, int height);
