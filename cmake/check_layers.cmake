# Checks every layer's includes against cmake/layers.cmake without building:
#   cmake -P cmake/check_layers.cmake [-DSOURCE_DIR=<tree>]
# Prints nothing and succeeds when every include runs down the layers; otherwise fails naming each
# file, line and rule.
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
    get_filename_component(SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(all_failures "")
foreach(layer ${TUCONV_LAYERS})
    tuconv_layer_include_failures(${layer} ${SOURCE_DIR} failures)
    string(APPEND all_failures "${failures}")
endforeach()
if(all_failures)
    message(FATAL_ERROR "Includes against the layers (cmake/layers.cmake):\n${all_failures}")
endif()
