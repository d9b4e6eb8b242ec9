#pragma once

// A debug timeline of the start: with VY_STARTUP_TIMELINE set in the environment (to anything
// but "" or "0"), each step logs the real milliseconds since the program was loaded and the
// thread it ran on. Silent and nearly free otherwise.
namespace startup {

bool timelineEnabled();
void mark(const char* step);
// A step with a number, e.g. the frame it belongs to.
void mark(const char* step, int number);

} // namespace startup
