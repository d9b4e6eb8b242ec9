/*
 * Holds without looking at any game or attribute.
 */
#include "game/conditions/Initial.h"

namespace Conditions {

bool Initial::check()
{
    return true;
}

} // namespace Conditions
