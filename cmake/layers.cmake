# The program's layers, bottom first. Each folder is one static library; its code may include its
# own headers and those of the layers below it that it names here, nothing above or beside it:
#
#   app                                  the program: main window, settings loading, start and end
#   picturelist  fontwindow  shellutil   the main window's parts, each beside the others
#   convert                              the batch run and the conversion of one picture
#   forms                                the form runtime and the two form descriptions
#   imaging                              GDI+, canvas, encoders, text drawing
#   base                                 text, paths, settings values and file, buffers, handles
#
# The rule is enforced by the compiler: a layer compiles with one include root of its own
# (<build>/layers/<layer>/), holding a link to each folder it may see and to no other, so a
# wrong-way include is a missing header. Where links cannot be made (Windows without the right to
# make them), every layer includes from the source tree and the rule is checked when CMake
# configures instead, failing with the file, the line and the rule.

set(TUCONV_LAYERS base imaging forms convert picturelist fontwindow shellutil app)
set(TUCONV_LAYER_SEES_base "")
set(TUCONV_LAYER_SEES_imaging base)
set(TUCONV_LAYER_SEES_forms base imaging)
set(TUCONV_LAYER_SEES_convert base imaging forms)
set(TUCONV_LAYER_SEES_picturelist base imaging forms convert)
set(TUCONV_LAYER_SEES_fontwindow base imaging forms convert)
set(TUCONV_LAYER_SEES_shellutil base imaging forms convert)
set(TUCONV_LAYER_SEES_app base imaging forms convert picturelist fontwindow shellutil)

# TUCONV_LAYER_LINKS=OFF takes the configure-time check even where links could be made.
option(TUCONV_LAYER_LINKS "Enforce the layers with per-layer include roots of links" ON)

# The rule as a sentence, for messages.
function(tuconv_layer_rule layer out)
    set(seen ${TUCONV_LAYER_SEES_${layer}})
    if(seen)
        list(TRANSFORM seen APPEND "/")
        list(JOIN seen ", " seen_text)
        set(${out} "${layer}/ may include ${layer}/ and ${seen_text}" PARENT_SCOPE)
    else()
        set(${out} "${layer}/ may include only ${layer}/" PARENT_SCOPE)
    endif()
endfunction()

# In `out`, one line for each include in a file of `layer` (under <source_root>/<layer>/) of a
# header of a layer it may not see: "file:line: includes "x/y.h": <rule>". Empty when none. With
# PARENT_PATHS_ONLY, only the includes that climb out of their folder with "..", which the include
# roots cannot stop.
function(tuconv_layer_include_failures layer source_root out)
    set(parent_paths_only OFF)
    if(ARGN STREQUAL "PARENT_PATHS_ONLY")
        set(parent_paths_only ON)
    endif()
    set(allowed ${layer} ${TUCONV_LAYER_SEES_${layer}})
    tuconv_layer_rule(${layer} rule)
    set(patterns ${source_root}/${layer}/*.h ${source_root}/${layer}/*.cpp)
    if(CMAKE_SCRIPT_MODE_FILE)
        file(GLOB_RECURSE files ${patterns})
    else()
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
    endif()
    set(failures "")
    foreach(file ${files})
        file(READ ${file} content)
        # One list element per line: the characters a CMake list gives a meaning are put aside.
        string(REPLACE "\\" "/" content "${content}")
        string(REPLACE ";" "," content "${content}")
        string(REPLACE "[" "(" content "${content}")
        string(REPLACE "]" ")" content "${content}")
        string(REPLACE "\n" ";" lines "${content}")
        file(RELATIVE_PATH shown ${source_root} ${file})
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
                continue()
            endif()
            set(header "${CMAKE_MATCH_1}")
            string(REGEX REPLACE "/.*" "" folder "${header}")
            if(folder IN_LIST TUCONV_LAYERS)
                if(NOT parent_paths_only AND NOT folder IN_LIST allowed)
                    string(APPEND failures "${shown}:${number}: includes \"${header}\": ${rule}\n")
                endif()
            elseif(header MATCHES "\\.\\./")
                string(APPEND failures "${shown}:${number}: includes \"${header}\": "
                       "an include names a layer's folder, never \"..\"\n")
            endif()
        endforeach()
    endforeach()
    set(${out} "${failures}" PARENT_SCOPE)
endfunction()

# Fails the configuration (or the script) when an include of `layer` runs against the layers
# (with PARENT_PATHS_ONLY: when one climbs out of its folder).
function(tuconv_check_layer_includes layer source_root)
    tuconv_layer_include_failures(${layer} ${source_root} failures ${ARGN})
    if(failures)
        message(FATAL_ERROR "Includes against the layers (cmake/layers.cmake):\n${failures}")
    endif()
endfunction()

# The include root `layer` compiles with, in `out`: <build>/layers/<layer>/ with a link to each
# folder it may see, or, where links cannot be made, the source tree itself after the check above.
function(tuconv_layer_include_root layer source_root out)
    set(root ${CMAKE_BINARY_DIR}/layers/${layer})
    set(linked ${TUCONV_LAYER_LINKS})
    if(linked)
        file(REMOVE_RECURSE ${root})
        file(MAKE_DIRECTORY ${root})
        foreach(folder ${layer} ${TUCONV_LAYER_SEES_${layer}})
            file(CREATE_LINK ${source_root}/${folder} ${root}/${folder} RESULT made SYMBOLIC)
            if(NOT made EQUAL 0)
                message(STATUS "No link for layer ${layer} (${made}): its includes are checked now")
                set(linked OFF)
                break()
            endif()
        endforeach()
    endif()
    if(linked)
        tuconv_check_layer_includes(${layer} ${source_root} PARENT_PATHS_ONLY)
        set(${out} ${root} PARENT_SCOPE)
    else()
        file(REMOVE_RECURSE ${root})
        tuconv_check_layer_includes(${layer} ${source_root})
        set(${out} ${source_root} PARENT_SCOPE)
    endif()
endfunction()

# tuconv_add_layer(<layer> SOURCES <files...> [LIBRARIES <other libraries...>]): the static
# library tuconv_<layer> from its sources, compiled with its include root and linked to the
# libraries of the layers it sees (each of which brings its own root along).
function(tuconv_add_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    tuconv_layer_include_root(${layer} ${CMAKE_CURRENT_SOURCE_DIR} root)
    add_library(tuconv_${layer} STATIC ${arg_SOURCES})
    target_include_directories(tuconv_${layer} PUBLIC ${root})
    foreach(lower ${TUCONV_LAYER_SEES_${layer}})
        target_link_libraries(tuconv_${layer} PUBLIC tuconv_${lower})
    endforeach()
    if(arg_LIBRARIES)
        target_link_libraries(tuconv_${layer} PUBLIC ${arg_LIBRARIES})
    endif()
endfunction()
