#pragma once

namespace host {

// The game's heap settings, set once at the start of main (the game and the frame benchmarks,
// so that these time the frames the game runs):
// - a fixed mmap threshold: glibc raises its own after the first large block is freed, and the
//   start-up's decoded pictures, freed once uploaded, then stay in the heap for good;
// - a trim threshold of 4 MB: without it, each frame's drawing frees the heap's top and the next
//   one grows it again, and the fresh pages fault in every frame (with rasteriser threads, every
//   shrink also flushes their TLBs, a cost that grows with load).
void configureHeap();

} // namespace host
