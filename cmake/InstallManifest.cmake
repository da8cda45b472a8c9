# The install manifest: a JSON file beside the main executable that names the application id, the
# auxiliary executables shipped with it (paths relative to the executable's folder) and the build's
# web addresses. The application reads it at run time; only helpers that exist and are executable
# count.
#
#   viv_add_helper_executable(<target> APPLICATION_ID <id>)   register an auxiliary executable
#   viv_write_install_manifest(<main target> APPLICATION_ID <id> [INSTALL_GUIDE_ADDRESS <url>])
#       write the manifest once all targets are known (end of configuration); without an address
#       the manifest names no installation guide

function(viv_add_helper_executable target)
    cmake_parse_arguments(ARG "" "APPLICATION_ID" "" ${ARGN})
    if(NOT ARG_APPLICATION_ID)
        message(FATAL_ERROR "viv_add_helper_executable(${target}): APPLICATION_ID is required")
    endif()
    set_property(GLOBAL APPEND PROPERTY VIV_HELPER_EXECUTABLES "${target}=${ARG_APPLICATION_ID}")
endfunction()

function(viv_install_manifest_write_now main_target application_id guide_address)
    get_property(helpers GLOBAL PROPERTY VIV_HELPER_EXECUTABLES)
    set(entries "")
    foreach(helper IN LISTS helpers)
        string(REPLACE "=" ";" parts "${helper}")
        list(GET parts 0 helper_target)
        list(GET parts 1 helper_id)
        if(NOT entries STREQUAL "")
            string(APPEND entries ",")
        endif()
        string(APPEND entries "\n    {\"applicationID\": \"${helper_id}\", \"path\": \"$<TARGET_FILE_NAME:${helper_target}>\"}")
    endforeach()
    set(guide "")
    if(NOT guide_address STREQUAL "")
        string(REPLACE "\\" "\\\\" escaped "${guide_address}")
        string(REPLACE "\"" "\\\"" escaped "${escaped}")
        set(guide ",\n  \"installGuideAddress\": \"${escaped}\"")
    endif()
    set(content "{\n  \"applicationID\": \"${application_id}\",\n  \"helpers\": [${entries}\n  ]${guide}\n}\n")
    file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${main_target}>/install-manifest.json" CONTENT "${content}")
    install(FILES "$<TARGET_FILE_DIR:${main_target}>/install-manifest.json" DESTINATION bin)
endfunction()

function(viv_write_install_manifest main_target)
    cmake_parse_arguments(ARG "" "APPLICATION_ID;INSTALL_GUIDE_ADDRESS" "" ${ARGN})
    # Deferred to the end of the top-level directory so helpers added later are listed.
    # (EVAL so the arguments are expanded now, not when the deferred call runs.)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL viv_install_manifest_write_now \"${main_target}\" \"${ARG_APPLICATION_ID}\" \"${ARG_INSTALL_GUIDE_ADDRESS}\")")
endfunction()
