# Compile settings every target links.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic
    # A class deleted through its base, an override that hides the base's other overloads, and a
    # C cast that turns into a reinterpret_cast or drops const without saying so.
    -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
target_compile_definitions(project_options INTERFACE
    # A signal's argument that would narrow on its way into the slot does not connect.
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER)
if(VIVIREDAVAR_WERROR)
    target_compile_options(project_options INTERFACE -Werror)
endif()
if(VIVIREDAVAR_SANITIZE)
    target_compile_options(project_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # The standard library checks indexes and preconditions too (an abort instead of a bad read).
    target_compile_definitions(project_options INTERFACE _GLIBCXX_ASSERTIONS)
    target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
