# VY_FUZZ: the libraries of src/ and linux/ carry the edge counters libFuzzer reads (8-bit
# counters and their table), and the fuzz targets full coverage (comparisons too). One copy of
# the game serves the game, the tests and the fuzzers: a second copy of its libraries for the
# fuzzers alone was a third of the test command's compile on two cores. The counters cost the
# replays little next to the comparison hooks, which stay out of the game.
# Included from the top CMakeLists.txt once every directory is added.
foreach(lib IN LISTS vy_game_libraries)
    target_compile_options(${lib} PRIVATE -fsanitize-coverage=inline-8bit-counters,pc-table)
endforeach()
