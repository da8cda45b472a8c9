# viv_add_library(<name> [QT <components>...] [DEPS <targets>...]) over the sources of the calling folder
# (recursive glob, so helpers can add files without touching this file).
function(viv_add_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
    if(NOT ARG_DIRS)
        set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
        list(APPEND sources ${found})
    endforeach()
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    list(FILTER sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
    if(NOT sources)
        # A layer whose code has not landed yet still links.
        set(anchor ${PROJECT_BINARY_DIR}/generated/${name}_anchor.cpp)
        file(WRITE ${anchor} "namespace { [[maybe_unused]] int anchor_${name} = 0; }\n")
        set(sources ${anchor})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC project_options ${ARG_DEPS})
endfunction()

# viv_add_test(<name> SOURCES <files>... LIBS <targets>... [ENV <VAR=value>...])
# One QtTest executable registered with CTest, isolated from the user's machine.
function(viv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE project_options test_support Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;${ARG_ENV}"
        TIMEOUT 300)
endfunction()
