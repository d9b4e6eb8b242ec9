# VY_FUZZ: the fuzzers link their own copy of every library of src/ and linux/ (named <library>_fuzz),
# compiled with libFuzzer's coverage, while the game, the test programs and the benchmarks link the
# libraries without it. In the sanitizer tree the coverage made the game's replays a sixth slower
# (a purchase replay: 74 s against 64 s side by side), and the replays are most of the test run.
# Included from the top CMakeLists.txt once every directory is added and the libraries have their
# batches and precompiled headers, which the copies take over.

# A link list with every game library replaced by its fuzzing copy.
function(vy_fuzz_link_list out)
    set(mapped "")
    foreach(item IN LISTS ARGN)
        if(item IN_LIST vy_game_libraries)
            set(item ${item}_fuzz)
        elseif(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$" AND CMAKE_MATCH_1 IN_LIST vy_game_libraries)
            set(item "$<LINK_ONLY:${CMAKE_MATCH_1}_fuzz>")
        endif()
        list(APPEND mapped "${item}")
    endforeach()
    set(${out} "${mapped}" PARENT_SCOPE)
endfunction()

set(vy_fuzz_libraries "")
foreach(lib IN LISTS vy_game_libraries)
    get_target_property(sources ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    list(TRANSFORM sources PREPEND "${dir}/" REGEX "^[^/$]")
    # Batched in the other order than the libraries: a file that leans on a neighbour's names
    # fails in one of the two.
    list(REVERSE sources)
    add_library(${lib}_fuzz STATIC ${sources})
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES INCLUDE_DIRECTORIES PRECOMPILE_HEADERS
                     UNITY_BUILD UNITY_BUILD_BATCH_SIZE INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS
                     INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES)
        get_target_property(value ${lib} ${property})
        if(value)
            set_property(TARGET ${lib}_fuzz PROPERTY ${property} "${value}")
        endif()
    endforeach()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(items ${lib} ${property})
        if(items)
            vy_fuzz_link_list(mapped ${items})
            set_property(TARGET ${lib}_fuzz PROPERTY ${property} "${mapped}")
        endif()
    endforeach()
    target_compile_options(${lib}_fuzz PRIVATE ${vy_fuzz_coverage})
    list(APPEND vy_fuzz_libraries ${lib}_fuzz)
endforeach()

vy_targets_under("${PROJECT_SOURCE_DIR}/fuzz" "^(STATIC_LIBRARY|EXECUTABLE)$" vy_fuzz_users)
foreach(target IN LISTS vy_fuzz_users)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(items ${target} ${property})
        if(items)
            vy_fuzz_link_list(mapped ${items})
            set_property(TARGET ${target} PROPERTY ${property} "${mapped}")
        endif()
    endforeach()
endforeach()
