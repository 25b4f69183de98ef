# The layers the build enforces (cmake/layers.cmake), tried on a small project of the same eight
# folders: for each case one folder's probe file includes another folder's header, and the
# project is configured and built, once with the include roots of links (a wrong-way include is
# a compile error) and once with the configure-time check that replaces them where links cannot
# be made. A wrong-way include must fail with a message naming it; a right-way one must build.
#
#   cmake -DMODULE=<cmake/layers.cmake> -DWORK=<scratch folder> [-DTOOLCHAIN=<file>]
#         [-DGENERATOR=<generator>] -P layer_rules_test.cmake
cmake_minimum_required(VERSION 3.20)

foreach(required MODULE WORK)
    if(NOT ${required})
        message(FATAL_ERROR "${required} is not given")
    endif()
endforeach()
include(${MODULE})

# case name | folder of the probe | header it includes | "fails" or "builds"
set(cases
    "convert includes app|convert|app/part.h|fails"
    "imaging includes forms|imaging|forms/part.h|fails"
    "picturelist includes fontwindow, beside it|picturelist|fontwindow/part.h|fails"
    "shellutil includes picturelist, beside it|shellutil|picturelist/part.h|fails"
    "base includes imaging|base|imaging/part.h|fails"
    "convert climbs to app with ..|convert|../app/part.h|fails"
    "app includes picturelist|app|picturelist/part.h|builds"
    "fontwindow includes convert|fontwindow|convert/part.h|builds"
    "forms includes imaging and base|forms|imaging/part.h|builds"
    "convert includes its own header|convert|convert/part.h|builds")

set(source ${WORK}/source)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${source})
file(WRITE ${source}/CMakeLists.txt "cmake_minimum_required(VERSION 3.20)
project(layer_fixture CXX)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
include(${MODULE})
foreach(layer \${TUCONV_LAYERS})
    file(GLOB sources \${CMAKE_SOURCE_DIR}/\${layer}/*.cpp)
    tuconv_add_layer(\${layer} SOURCES \${sources})
endforeach()
")

# Every folder with a header and a source of its own; the probe holds the case's include.
function(write_tree probe_folder header)
    foreach(layer ${TUCONV_LAYERS})
        file(REMOVE_RECURSE ${source}/${layer})
        file(WRITE ${source}/${layer}/part.h "#pragma once\ninline int ${layer}_part() { return 1; }\n")
        file(WRITE ${source}/${layer}/part.cpp "#include \"${layer}/part.h\"\nint ${layer}_used() { return ${layer}_part(); }\n")
    endforeach()
    file(WRITE ${source}/${probe_folder}/probe.cpp "// probe\n#include \"${header}\"\nint probe() { return 0; }\n")
endfunction()

# Configures and builds the fixture; `result` 0 when both succeed, `output` what they printed.
function(configure_and_build build links result output)
    set(arguments -S ${source} -B ${build} -DTUCONV_LAYER_LINKS=${links})
    if(TOOLCHAIN)
        list(APPEND arguments -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
    endif()
    if(GENERATOR)
        list(APPEND arguments -G ${GENERATOR})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} ${arguments}
                    RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(printed "${out}${err}")
    if(configured EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                        RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE err)
        string(APPEND printed "${out}${err}")
    else()
        set(built ${configured})
    endif()
    set(${result} ${built} PARENT_SCOPE)
    set(${output} "${printed}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(mode links check)
    if(mode STREQUAL "links")
        set(links ON)
    else()
        set(links OFF)
    endif()
    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" fields "${case}")
        list(GET fields 0 name)
        list(GET fields 1 folder)
        list(GET fields 2 header)
        list(GET fields 3 expected)
        write_tree(${folder} ${header})
        configure_and_build(${WORK}/build-${mode} ${links} result output)
        if(mode STREQUAL "links")
            file(GLOB linked RELATIVE ${WORK}/build-${mode}/layers/${folder}
                 ${WORK}/build-${mode}/layers/${folder}/*)
            list(SORT linked)
            set(sees ${folder} ${TUCONV_LAYER_SEES_${folder}})
            list(SORT sees)
            if(NOT linked STREQUAL sees)
                string(APPEND failures "[${mode}] ${name}: the include root of ${folder} holds "
                       "\"${linked}\", not \"${sees}\"\n")
            endif()
        endif()
        if(expected STREQUAL "builds")
            if(NOT result EQUAL 0)
                string(APPEND failures "[${mode}] ${name}: expected to build, failed:\n${output}\n")
            endif()
            continue()
        endif()
        if(result EQUAL 0)
            string(APPEND failures "[${mode}] ${name}: built, though ${folder}/probe.cpp "
                   "includes \"${header}\"\n")
            continue()
        endif()
        # The failure names the file and the header, and the check also the line and the rule.
        if(mode STREQUAL "check" OR header MATCHES "^\\.\\./")
            tuconv_layer_rule(${folder} rule)
            set(wanted "${folder}/probe.cpp:2: includes \"${header}\"")
            if(NOT header MATCHES "^\\.\\./")
                string(APPEND wanted ": ${rule}")
            endif()
            string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
            string(FIND "${flat}" "${wanted}" at)
        else()
            string(REGEX MATCH "probe\\.cpp:2:[0-9]+: fatal error: ${header}" named "${output}")
            if(named)
                set(at 0)
            else()
                set(at -1)
                set(wanted "probe.cpp:2:<column>: fatal error: ${header}")
            endif()
        endif()
        if(at EQUAL -1)
            string(APPEND failures "[${mode}] ${name}: failed without naming it "
                   "(looked for '${wanted}'):\n${output}\n")
        endif()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every wrong-way include failed with its name; every right-way one built")
