# Layering check: which source folders may include which. Run as
#   cmake -DSOURCE_DIR=<tree>/src [-DWIDGETS_INCLUDE_DIR=<QtWidgets headers>] -P CheckLayering.cmake
# Fails (exit code 1) and lists every forbidden include.
#
# ---- Rules: edit these when folders move -------------------------------------------------------
# Folders are relative to src/ and end with "/". An include is resolved to a path under src/
# (as written, or beside the including file) and matched by prefix.

# The GUI wing.
set(UI_FOLDERS ui/)
# Core: state, services, notifier, update.
set(CORE_FOLDERS shared/ states/ models/ healthmonitor/ services/)

# The programs' main() files: the only app files that know the command line.
set(PROGRAM_MAINS app/cli_main.cpp app/tray_main.cpp)

# <rule name> | <folders it applies to> | <folders exempt from it> | <forbidden prefixes> | <Widgets forbidden>
# (lists inside a field are separated by ",")
string(REPLACE ";" "," UI_LIST "${UI_FOLDERS}")
string(REPLACE ";" "," CORE_LIST "${CORE_FOLDERS}")
string(REPLACE ";" "," PROGRAM_MAINS "${PROGRAM_MAINS}")
set(RULES
    "platform|platform/||${CORE_LIST},${UI_LIST},app/,appcli/|no"
    "core|${CORE_LIST}||${UI_LIST},app/,appcli/|yes"
    "command line|appcli/||${UI_LIST},app/|yes"
    "ui|${UI_LIST}||app/,appcli/|no"
    "app|app/|${PROGRAM_MAINS}|appcli/|no"
)

# Windows: every folder directly under WINDOW_ROOT but the shared ones. A window includes neither
# the link facade nor another window's folder.
set(WINDOW_ROOT ui/)
set(WINDOW_SHARED_FOLDERS kit models router)
set(WINDOW_FORBIDDEN_HEADERS platform/daemonlink/KestrovaXPC.h platform/daemonlink/Kestrova.h)

# The link's delegate slots belong to the composition: a file under these folders includes no
# slot header and neither takes a role (take*Role) nor installs a delegate
# (KestrovaXPC::set*Delegate).
set(SLOT_FOLDERS ui/)
set(SLOT_HEADER_PREFIXES platform/daemonlink/delegates/ platform/daemonlink/DelegateSlots.h)
set(SLOT_CALL_REGEX "(take[A-Za-z0-9_]*Role|KestrovaXPC::set[A-Za-z0-9_]*Delegate)[ \t]*\\(")

# Known violations that wait for the folder moves: "<file under src>:<resolved include>", or
# "<file under src>:<called name>" for a slot call. Keep this list short; each entry is debt.
set(ALLOWED)
# -------------------------------------------------------------------------------------------------

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "CheckLayering: SOURCE_DIR must name the src folder")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# Names of the Qt Widgets headers (<QWidget>, <QLabel>, ...).
set(widget_headers)
if(WIDGETS_INCLUDE_DIR AND IS_DIRECTORY "${WIDGETS_INCLUDE_DIR}")
    file(GLOB widget_paths RELATIVE "${WIDGETS_INCLUDE_DIR}" "${WIDGETS_INCLUDE_DIR}/Q*")
    foreach(name IN LISTS widget_paths)
        if(NOT name MATCHES "\\.")
            list(APPEND widget_headers "${name}")
        endif()
    endforeach()
endif()
if(NOT widget_headers)
    # Without the Qt headers at hand: the common ones.
    set(widget_headers QWidget QApplication QDialog QLabel QPushButton QMainWindow QSystemTrayIcon QMenu
        QAction QLayout QVBoxLayout QHBoxLayout QLineEdit QAbstractButton QStyle QFrame QScrollArea)
endif()

function(starts_with_any text prefixes out)
    set(${out} FALSE PARENT_SCOPE)
    foreach(prefix IN LISTS prefixes)
        string(LENGTH "${prefix}" length)
        string(SUBSTRING "${text}" 0 ${length} head)
        if(length GREATER 0 AND head STREQUAL prefix)
            set(${out} "${prefix}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# The window a file belongs to ("" when none).
function(window_of path out)
    set(${out} "" PARENT_SCOPE)
    string(LENGTH "${WINDOW_ROOT}" root_length)
    string(SUBSTRING "${path}" 0 ${root_length} head)
    if(NOT head STREQUAL WINDOW_ROOT)
        return()
    endif()
    string(SUBSTRING "${path}" ${root_length} -1 rest)
    string(FIND "${rest}" "/" slash)
    if(slash LESS 0)
        return()   # a file directly under the root belongs to no window
    endif()
    string(SUBSTRING "${rest}" 0 ${slash} folder)
    if(NOT folder IN_LIST WINDOW_SHARED_FOLDERS)
        set(${out} "${folder}" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(violations)

foreach(file IN LISTS sources)
    # The rules that apply to this file.
    set(applying)
    foreach(rule IN LISTS RULES)
        string(REPLACE "|" ";" fields "${rule}")
        list(GET fields 0 name)
        list(GET fields 1 folders)
        list(GET fields 2 exempt)
        list(GET fields 3 forbidden)
        list(GET fields 4 no_widgets)
        string(REPLACE "," ";" folders "${folders}")
        string(REPLACE "," ";" exempt "${exempt}")
        starts_with_any("${file}" "${folders}" inside)
        starts_with_any("${file}" "${exempt}" excused)
        if(inside AND NOT excused)
            list(APPEND applying "${name}|${forbidden}|${no_widgets}")
        endif()
    endforeach()
    window_of("${file}" own_window)
    starts_with_any("${file}" "${SLOT_FOLDERS}" in_slot_folder)
    if(NOT applying AND own_window STREQUAL "" AND NOT in_slot_folder)
        continue()
    endif()

    if(in_slot_folder)
        file(STRINGS "${SOURCE_DIR}/${file}" call_lines REGEX "${SLOT_CALL_REGEX}")
        foreach(line IN LISTS call_lines)
            # Comments do not count.
            string(REGEX REPLACE "//.*$" "" code "${line}")
            string(REGEX MATCHALL "${SLOT_CALL_REGEX}" calls "${code}")
            foreach(call IN LISTS calls)
                string(REGEX REPLACE "[ \t]*\\($" "" called "${call}")
                string(REGEX REPLACE "^KestrovaXPC::" "" name "${called}")
                if(NOT "${file}:${name}" IN_LIST ALLOWED)
                    list(APPEND violations "src/${file}: calls ${called}, a delegate slot of the link")
                endif()
            endforeach()
        endforeach()
    endif()

    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(file_dir "${file}" DIRECTORY)
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(bracket "${CMAKE_MATCH_1}")
        set(included "${CMAKE_MATCH_2}")
        # Resolve a quoted include to its path under src/.
        set(resolved "${included}")
        if(bracket STREQUAL "\"" AND NOT EXISTS "${SOURCE_DIR}/${included}" AND EXISTS "${SOURCE_DIR}/${file_dir}/${included}")
            get_filename_component(absolute "${SOURCE_DIR}/${file_dir}/${included}" ABSOLUTE)
            file(RELATIVE_PATH resolved "${SOURCE_DIR}" "${absolute}")
        endif()
        if("${file}:${resolved}" IN_LIST ALLOWED)
            continue()
        endif()

        foreach(entry IN LISTS applying)
            string(REPLACE "|" ";" parts "${entry}")
            list(GET parts 0 name)
            list(GET parts 1 forbidden)
            list(GET parts 2 no_widgets)
            string(REPLACE "," ";" forbidden "${forbidden}")
            if(bracket STREQUAL "\"")
                starts_with_any("${resolved}" "${forbidden}" hit)
                if(hit)
                    list(APPEND violations "src/${file}: ${name} includes ${resolved} (under ${hit})")
                endif()
            endif()
            if(no_widgets STREQUAL "yes" AND bracket STREQUAL "<")
                if(included IN_LIST widget_headers OR included MATCHES "^QtWidgets(/|$)")
                    list(APPEND violations "src/${file}: ${name} includes the Qt Widgets header <${included}>")
                endif()
            endif()
        endforeach()

        if(in_slot_folder AND bracket STREQUAL "\"")
            starts_with_any("${resolved}" "${SLOT_HEADER_PREFIXES}" hit)
            if(hit)
                list(APPEND violations "src/${file}: includes the link's delegate-slot header ${resolved}")
            endif()
        endif()

        if(NOT own_window STREQUAL "" AND bracket STREQUAL "\"")
            if(resolved IN_LIST WINDOW_FORBIDDEN_HEADERS)
                list(APPEND violations "src/${file}: window '${own_window}' includes the link facade ${resolved}")
            endif()
            window_of("${resolved}" other_window)
            if(NOT other_window STREQUAL "" AND NOT other_window STREQUAL own_window)
                list(APPEND violations "src/${file}: window '${own_window}' includes ${resolved} of window '${other_window}'")
            endif()
        endif()
    endforeach()
endforeach()

list(LENGTH sources checked)
if(violations)
    list(LENGTH violations count)
    foreach(violation IN LISTS violations)
        message("${violation}")
    endforeach()
    message(FATAL_ERROR "Layering: ${count} violation(s) in ${checked} files")
endif()
message("Layering: ${checked} files checked, no forbidden include or slot call")
