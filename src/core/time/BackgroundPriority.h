#pragma once

// Puts the calling thread behind the frames: a lower share of the CPU, and no preempting the
// frame's thread when it wakes (a transfer thread woken by the frame would otherwise take the
// frame's core until it blocks). Best effort: a host that refuses keeps the default.
void runBehindFrames();

// The nice value such a thread gets at least.
constexpr int kBackgroundNice = 10;
