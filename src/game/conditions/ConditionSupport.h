#pragma once

// Helpers shared by the condition kinds; not part of the game model's interface.

#include <string>
#include <vector>

class Game;
class TiXmlElement;

namespace Conditions {

// The cells of the first row of a comma-separated attribute (quotes allowed, blanks before
// a name dropped); empty when the attribute is absent.
std::vector<std::string> readNameList(const TiXmlElement* element, const char* attribute);
// The play controller's current game, or null.
Game* currentGame();

} // namespace Conditions
