# VY_SHARED_GAME: the test programs, benchmarks and fuzzers link one shared library holding every
# library of src/ and linux/, instead of each carrying its own static copy of the game. In the
# sanitizer tree a static copy is about 115 MB (instrumented code, fuzzing coverage tables and
# their relocations), and with some 130 programs the tree outgrew the disk of a CI machine.
# The game program itself stays statically linked. Included from the top CMakeLists.txt after
# every directory is added, so it sees each target's final link list.

# A link list with every library of `libraries` replaced by `shared` (kept once, at its first place).
function(vy_shared_link_list out libraries shared)
    set(mapped "")
    foreach(item IN LISTS ARGN)
        if(item IN_LIST ${libraries})
            set(item ${shared})
        elseif(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$" AND CMAKE_MATCH_1 IN_LIST ${libraries})
            set(item "$<LINK_ONLY:${shared}>")
        endif()
        if(NOT item IN_LIST mapped)
            list(APPEND mapped "${item}")
        endif()
    endforeach()
    set(${out} "${mapped}" PARENT_SCOPE)
endfunction()

# What the game libraries link from outside the project: the programs that used them still
# compile against those headers and may call those libraries themselves.
set(vy_outside_libraries "")
foreach(lib IN LISTS vy_game_libraries)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(items ${lib} ${property})
        if(NOT items)
            continue()
        endif()
        foreach(item IN LISTS items)
            if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
                set(item "${CMAKE_MATCH_1}")
            endif()
            if(NOT item IN_LIST vy_game_libraries AND NOT item IN_LIST vy_outside_libraries)
                list(APPEND vy_outside_libraries "${item}")
            endif()
        endforeach()
    endforeach()
endforeach()

# One shared library holding the static libraries whole.
function(vy_shared_library name)
    file(WRITE "${CMAKE_BINARY_DIR}/${name}.cpp" "// Generated: the game libraries are linked whole into this library.\n")
    add_library(${name} SHARED "${CMAKE_BINARY_DIR}/${name}.cpp")
    # Linked normally for the build order and the outside libraries; taken whole so that every
    # object is in the library, whichever a program needs.
    target_link_libraries(${name} PRIVATE ${ARGN})
    set(whole_archives "")
    foreach(lib IN LISTS ARGN)
        list(APPEND whole_archives "$<TARGET_FILE:${lib}>")
    endforeach()
    target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${whole_archives} "LINKER:--no-whole-archive")
    target_link_libraries(${name} INTERFACE ${vy_outside_libraries})
    foreach(lib IN LISTS ARGN)
        target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>)
        target_compile_options(${name} INTERFACE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_OPTIONS>)
    endforeach()
endfunction()
vy_shared_library(vy_shared_game ${vy_game_libraries})

get_property(vy_added_directories DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
foreach(dir tests bench fuzz)
    if(NOT "${PROJECT_SOURCE_DIR}/${dir}" IN_LIST vy_added_directories)
        continue()
    endif()
    vy_targets_under("${PROJECT_SOURCE_DIR}/${dir}" "^(STATIC_LIBRARY|EXECUTABLE)$" users)
    foreach(target IN LISTS users)
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(items ${target} ${property})
            if(items)
                vy_shared_link_list(mapped vy_game_libraries vy_shared_game ${items})
                set_property(TARGET ${target} PROPERTY ${property} "${mapped}")
            endif()
        endforeach()
        get_target_property(type ${target} TYPE)
        if(dir STREQUAL "fuzz" AND type STREQUAL "EXECUTABLE")
            # libFuzzer in the program answers the coverage hooks of the shared library.
            set_property(TARGET ${target} PROPERTY ENABLE_EXPORTS ON)
        endif()
    endforeach()
endforeach()
