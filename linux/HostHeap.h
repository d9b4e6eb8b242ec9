#pragma once

namespace host {

// The game's heap settings, set once at the start of main (the game and the frame benchmarks,
// so that these time the frames the game runs):
// - a fixed mmap threshold: glibc raises its own after the first large block is freed, and the
//   start-up's decoded pictures, freed once uploaded, then stay in the heap for good;
// - a trim threshold of 64 MB: the software rasteriser bins each frame's draw calls into 64 KB
//   blocks that it frees once they are drawn (some 280 blocks, 18 MB, in a frame of the swap
//   game's field); with 4 MB, each frame's drawing gave the heap's top back and the next one grew
//   it again block by block (some 90 brk calls a frame), and the fresh pages faulted in every
//   frame (with rasteriser threads, every shrink also flushes their TLBs, a cost that grows
//   with load).
void configureHeap();

} // namespace host
