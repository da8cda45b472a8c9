# Unity builds: a library's sources compile in batches, one compiler run reading the shared headers
# and instantiating the shared templates once for a whole batch (in the ui library three quarters
# less compile time, with the precompiled header in place). Pays in a full build (CI); an edit recompiles its whole
# batch, so it is off by default. A library takes part once its files' local names no longer
# repeat: viv_add_library(... UNITY).
option(VIVIREDAVAR_UNITY "Compile the libraries' sources in batches (unity build)" OFF)
set(VIVIREDAVAR_UNITY_BATCH 16 CACHE STRING "Sources per batch of a unity build")

# viv_add_library(<name> [UNITY] [DEPS <targets>...]) over the sources of the calling folder
# (recursive glob, so helpers can add files without touching this file).
function(viv_add_library name)
    cmake_parse_arguments(ARG "UNITY" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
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
    add_library(${name} ${VIVIREDAVAR_LIBRARY_TYPE} ${sources})
    # No <name>_EXPORTS macro: every symbol is visible anyway, and a macro of its own would keep the
    # library's precompiled header from fitting the others.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    if(VIVIREDAVAR_UNITY AND ARG_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${VIVIREDAVAR_UNITY_BATCH})
        # gcc takes a source included into a batch for a header and warns about each member of a
        # file-local type; the batch is still one translation unit.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC project_options ${ARG_DEPS})
endfunction()

# viv_archive_copy(<target>): <target>_archive, a static library of the target's objects that links
# the archive copies of the project's shared libraries in their place, so that a shared build can
# link one program as it ships (only the objects it uses, and only their libraries).
function(viv_archive_copy target)
    if(TARGET ${target}_archive)
        return()
    endif()
    add_library(${target}_archive STATIC $<TARGET_OBJECTS:${target}>)
    add_dependencies(${target}_archive ${target})
    set_target_properties(${target}_archive PROPERTIES AUTOMOC OFF AUTORCC OFF)
    get_target_property(deps ${target} LINK_LIBRARIES)
    set(mapped)
    foreach(dep IN LISTS deps)
        if(TARGET ${dep})
            get_target_property(type ${dep} TYPE)
            get_target_property(imported ${dep} IMPORTED)
            if(NOT imported AND type STREQUAL "SHARED_LIBRARY")
                viv_archive_copy(${dep})
                list(APPEND mapped ${dep}_archive)
                continue()
            endif()
        endif()
        list(APPEND mapped ${dep})
    endforeach()
    target_link_libraries(${target}_archive PUBLIC ${mapped})
endfunction()

# The macros moc predefines, written once per build folder: AUTOMOC would run the compiler for the
# same file in every target.
function(_viv_moc_predefs out)
    set(file ${PROJECT_BINARY_DIR}/generated/moc_predefs.h)
    get_property(written GLOBAL PROPERTY VIVIREDAVAR_MOC_PREDEFS SET)
    if(NOT written)
        if(CMAKE_CXX_COMPILER_PREDEFINES_COMMAND)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER_PREDEFINES_COMMAND}
                OUTPUT_FILE ${file}.new RESULT_VARIABLE status ERROR_QUIET)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR "${CMAKE_CXX_COMPILER_PREDEFINES_COMMAND} failed: ${status}")
            endif()
        else()
            file(WRITE ${file}.new "")
        endif()
        # Unchanged on a second configure, so moc does not run again.
        file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
        file(REMOVE ${file}.new)
        set_property(GLOBAL PROPERTY VIVIREDAVAR_MOC_PREDEFS ON)
    endif()
    set(${out} ${file} PARENT_SCOPE)
endfunction()

# _viv_moc_sources(<target> <sources>...): moc without AUTOMOC. A source file test_x.cpp gets
# test_x.moc, which it includes; a header X.h gets moc_X.cpp, compiled into the target (empty when
# the header declares no QObject). moc runs in a target of its own, so that it need not wait for
# the libraries the target links.
function(_viv_moc_sources target)
    _viv_moc_predefs(predefs)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    # The project's own folders only: moc finds its macros there, and Qt's and the system's
    # headers, which change nothing in its output, would take it seconds to read for every file.
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_re "${PROJECT_SOURCE_DIR}")
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" binary_re "${PROJECT_BINARY_DIR}")
    set(incs "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(incs "$<FILTER:${incs},INCLUDE,^(${source_re}|${binary_re})(/|$)>")
    # Not the output folder: the source includes its .moc, and moc would list it as its own input.
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" dir_re "${dir}")
    set(incs "$<REMOVE_DUPLICATES:$<FILTER:${incs},EXCLUDE,^${dir_re}/?$>>")
    set(defs "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>>")
    set(incs "$<$<BOOL:${incs}>:-I$<JOIN:${incs},;-I>>")
    set(defs "$<$<BOOL:${defs}>:-D$<JOIN:${defs},;-D>>")
    set(outputs)
    set(compiled)
    foreach(source IN LISTS ARGN)
        get_filename_component(path ${source} ABSOLUTE)
        get_filename_component(stem ${source} NAME_WE)
        if(source MATCHES "\\.cpp$")
            set(out ${dir}/${stem}.moc)
        elseif(source MATCHES "\\.h$")
            set(out ${dir}/moc_${stem}.cpp)
            list(APPEND compiled ${out})
        else()
            continue()
        endif()
        add_custom_command(OUTPUT ${out}
            COMMAND Qt6::moc "${incs}" "${defs}" --include ${predefs} -nn
                    -o ${out} --output-dep-file --dep-file-path ${out}.d ${path}
            DEPENDS ${path} Qt6::moc
            DEPFILE ${out}.d
            COMMENT "moc ${source}"
            COMMAND_EXPAND_LISTS VERBATIM)
        list(APPEND outputs ${out})
    endforeach()
    if(NOT outputs)
        return()
    endif()
    add_custom_target(${target}_moc DEPENDS ${outputs})
    add_dependencies(${target} ${target}_moc)
    target_include_directories(${target} PRIVATE ${dir})
    if(compiled)
        # Like AUTOMOC's collecting file: no precompiled header for files this small.
        set_source_files_properties(${compiled} PROPERTIES GENERATED ON SKIP_PRECOMPILE_HEADERS ON)
        target_sources(${target} PRIVATE ${compiled})
    endif()
endfunction()

# viv_add_test(<name> SOURCES <files>... LIBS <targets>... [ENV <VAR=value>...])
# One QtTest executable registered with CTest, isolated from the user's machine.
function(viv_add_test name)
    cmake_parse_arguments(ARG "PRIVATE_BUS" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE project_options test_support Qt6::Test ${ARG_LIBS})
    # A test includes its own .moc file: one moc run per file is all it needs, not AUTOMOC's step
    # per target (a compiler run for the predefined macros, a scan of every source, a collecting
    # file to compile).
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    _viv_moc_sources(${name} ${ARG_SOURCES})
    # PRIVATE_BUS: a session bus of its own, for a test that owns a well-known name other tests'
    # processes would call.
    find_program(DBUS_RUN_SESSION dbus-run-session)
    if(ARG_PRIVATE_BUS AND DBUS_RUN_SESSION)
        add_test(NAME ${name} COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;${ARG_ENV}"
        TIMEOUT 300)
    # The longest tests start first (viv_test_cost_<name>, set in tests/CMakeLists.txt).
    if(DEFINED viv_test_cost_${name})
        set_tests_properties(${name} PROPERTIES COST ${viv_test_cost_${name}})
    endif()
    # Once every folder has added its links: which precompiled set fits depends on them.
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL viv_reuse_precompiled [[${name}]])")
endfunction()

# viv_add_test_run(<name> <executable> [ENV <VAR=value>...]): one more CTest run of a test
# executable that viv_add_test made, with other environment values (the same binary, built once).
function(viv_add_test_run name executable)
    cmake_parse_arguments(ARG "" "" "ENV" ${ARGN})
    add_test(NAME ${name} COMMAND ${executable})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;${ARG_ENV}"
        TIMEOUT 300)
endfunction()

# Precompiled headers (cmake/pch). The big libraries precompile their own set; a library with the
# same Qt modules and flags, and every test, reuses one of them: the Widgets set when it links Qt
# Widgets, the core set otherwise (Qt's headers test the module macros, so a header only fits
# targets with the same modules; GCC's -Winvalid-pch, an error under -Werror, says when not).
# Clang refuses a header built under other flags (the fuzz targets' coverage, PIC), so there the
# programs reuse a header built beside the set's owner from its usage requirements alone.
option(VIVIREDAVAR_PCH "Precompile the Qt and standard headers the sources share" ON)

# Whether `target` links `wanted`, directly or through the libraries it links.
function(_viv_links out target wanted)
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(NOT item STREQUAL target AND item IN_LIST wanted)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(NOT TARGET ${item})
            continue()
        endif()
        get_target_property(imported ${item} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(direct ${item} LINK_LIBRARIES)
        get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
        foreach(list IN ITEMS direct interface)
            if(${list})
                list(APPEND pending ${${list}})
            endif()
        endforeach()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# viv_precompile(<target> CORE|WIDGETS [SHARED]): the target precompiles that set itself; with
# SHARED, the targets that fit reuse it (viv_reuse_precompiled).
function(viv_precompile target set)
    if(NOT VIVIREDAVAR_PCH)
        return()
    endif()
    string(TOLOWER "${set}" header)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header}.h)
    if("SHARED" IN_LIST ARGN)
        set_property(GLOBAL PROPERTY VIVIREDAVAR_PCH_${set} ${target})
    endif()
endfunction()

# viv_reuse_precompiled(<target>): a target that links the library which precompiled a set
# reuses it (linking it, the target has its flags: -pthread, the Qt module macros): the Widgets set
# when it links Qt Widgets, the core set otherwise; other targets go without. Under clang a static
# library precompiles its own instead, and programs share the owner's twin.
function(viv_reuse_precompiled target)
    if(NOT VIVIREDAVAR_PCH)
        return()
    endif()
    _viv_links(widgets ${target} "Qt6::Widgets;Qt::Widgets")
    if(widgets)
        set(set WIDGETS)
    else()
        set(set CORE)
    endif()
    get_property(owner GLOBAL PROPERTY VIVIREDAVAR_PCH_${set})
    if(NOT owner OR owner STREQUAL target)
        return()
    endif()
    _viv_links(links_owner ${target} ${owner})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        get_target_property(type ${target} TYPE)
        string(TOLOWER "${set}" header)
        if(type STREQUAL "STATIC_LIBRARY")
            target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header}.h)
        elseif(type STREQUAL "EXECUTABLE" AND links_owner)
            # The owner's own header may carry flags of its own (the fuzz targets' coverage); the
            # programs share one built from the owner's usage requirements alone.
            set(programs_owner viv_programs_pch_${header})
            if(NOT TARGET ${programs_owner})
                add_library(${programs_owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
                target_link_libraries(${programs_owner} PRIVATE ${owner})
                target_precompile_headers(${programs_owner} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header}.h)
            endif()
            target_precompile_headers(${target} REUSE_FROM ${programs_owner})
        endif()
        return()
    endif()
    if(links_owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()
