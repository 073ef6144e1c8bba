# Tests of the real window; they need an X server (scripts/test.sh starts one).
# They type through xcb's keyboard map (WindowTestSupport.h says why).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
add_library(window_test_support STATIC WindowTestSupport.h WindowTestSupport.cpp)
target_link_libraries(window_test_support PUBLIC kanabell_ui Qt6::Test
    PRIVATE PkgConfig::XCB kanabell_common_cfg)
target_include_directories(window_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# Test code that only waits on the window gains nothing from optimisation, which took about a
# quarter of these programs' build time; the program they drive (kanabell_ui) keeps the build's.
target_compile_options(window_test_support PUBLIC -O0)

# One test program of the real window on X11: tst_NAME.cpp, run as the test NAME.
function(add_window_test name)
    add_executable(tst_${name} tst_${name}.cpp)
    target_link_libraries(tst_${name} PRIVATE window_test_support kanabell_common_cfg)
    add_test(NAME ${name} COMMAND tst_${name} -platform xcb)
endfunction()

add_window_test(mainwindow)
target_compile_definitions(tst_mainwindow PRIVATE KANABELL_BINARY="$<TARGET_FILE:kanabell>")
add_window_test(copyonclick)
add_window_test(saveclear)
add_window_test(help)
add_window_test(hostile)
add_window_test(toolkittexts)

# The real program's windows centred, frame included, under an X11 window manager; on a private
# X server of its own.
add_executable(tst_placement tst_placement.cpp)
target_link_libraries(tst_placement PRIVATE window_test_support kanabell_common_cfg)
target_compile_definitions(tst_placement PRIVATE KANABELL_BINARY="$<TARGET_FILE:kanabell>")
add_test(NAME placement
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-window-manager.sh $<TARGET_FILE:tst_placement>
        -platform xcb)

# The installed launcher entry, metadata, icons and manual page pass the desktop validators.
add_test(NAME install COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/validate_install.sh ${CMAKE_BINARY_DIR})

# The input method switch against a real fcitx5 with Mozc, on a private session bus.
if(UNIX AND NOT APPLE)
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    add_executable(tst_inputmethod tst_inputmethod.cpp)
    target_link_libraries(tst_inputmethod PRIVATE window_test_support kanabell_common_cfg Qt6::DBus)
    target_compile_definitions(tst_inputmethod PRIVATE KANABELL_BINARY="$<TARGET_FILE:kanabell>")
    add_test(NAME inputmethod
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/inputmethod/with-session-bus.sh
            $<TARGET_FILE:tst_inputmethod> -platform xcb)
    # fcitx5's own Qt plugin, loaded into the process here, can leave D-Bus replies that are
    # still in flight at exit; the sanitizer run must not count that plugin's leaks as ours.
    set_property(TEST inputmethod PROPERTY
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
endif()

# The same switch against a real IBus daemon with Mozc, run as the daemon's user, with another
# program's field to type into after the window.
if(UNIX AND NOT APPLE)
    add_executable(inputmethod_other_field inputmethod/other_field.cpp)
    target_link_libraries(inputmethod_other_field PRIVATE Qt6::Widgets kanabell_common_cfg)
    add_executable(tst_inputmethod_ibus tst_inputmethod_ibus.cpp)
    target_link_libraries(tst_inputmethod_ibus PRIVATE window_test_support kanabell_common_cfg Qt6::DBus)
    add_test(NAME inputmethod-ibus
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/inputmethod/with-ibus.sh
            $<TARGET_FILE:tst_inputmethod_ibus> $<TARGET_FILE:kanabell>
            $<TARGET_FILE:inputmethod_other_field> -platform xcb)
    # Leaks stay checked here: Qt's IBus plugin left none under the sanitizer run.
endif()

# The real program through a real AT-SPI accessibility bus, as a screen reader reads it.
if(UNIX AND NOT APPLE)
    add_executable(tst_accessibility accessibility/tst_accessibility.cpp)
    target_link_libraries(tst_accessibility PRIVATE window_test_support kanabell_common_cfg Qt6::DBus)
    target_compile_definitions(tst_accessibility PRIVATE KANABELL_BINARY="$<TARGET_FILE:kanabell>")
    add_test(NAME accessibility
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/inputmethod/with-session-bus.sh
            ${CMAKE_CURRENT_SOURCE_DIR}/accessibility/with-accessibility-bus.sh
            $<TARGET_FILE:tst_accessibility>)
endif()

# The real program in a private headless Wayland session (sway), driven through the
# compositor's own virtual keyboard and pointer.
if(UNIX AND NOT APPLE)
    enable_language(C)
    pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
    find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
    set(pointer_protocol ${CMAKE_CURRENT_SOURCE_DIR}/wayland/virtual-pointer-v1.xml)
    add_custom_command(
        OUTPUT virtual-pointer-v1-client.h virtual-pointer-v1.c
        COMMAND ${WAYLAND_SCANNER} client-header ${pointer_protocol} virtual-pointer-v1-client.h
        COMMAND ${WAYLAND_SCANNER} private-code ${pointer_protocol} virtual-pointer-v1.c
        DEPENDS ${pointer_protocol})
    add_executable(kanabell-test-pointer wayland/pointer_client.cpp
        ${CMAKE_CURRENT_BINARY_DIR}/virtual-pointer-v1-client.h
        ${CMAKE_CURRENT_BINARY_DIR}/virtual-pointer-v1.c)
    target_include_directories(kanabell-test-pointer PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(kanabell-test-pointer PRIVATE PkgConfig::WAYLAND_CLIENT kanabell_common_cfg)

    add_executable(tst_wayland wayland/tst_wayland.cpp)
    target_link_libraries(tst_wayland PRIVATE window_test_support kanabell_common_cfg)
    target_compile_definitions(tst_wayland PRIVATE
        KANABELL_BINARY="$<TARGET_FILE:kanabell>"
        KANABELL_TEST_POINTER="$<TARGET_FILE:kanabell-test-pointer>")
    add_test(NAME wayland
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/with-sway.sh $<TARGET_FILE:tst_wayland>)

    add_executable(tst_waylandclipboard wayland/tst_waylandclipboard.cpp)
    target_link_libraries(tst_waylandclipboard PRIVATE window_test_support kanabell_common_cfg)
    add_test(NAME waylandclipboard
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/with-sway.sh
            $<TARGET_FILE:tst_waylandclipboard> -platform wayland)
    # The same program where the compositor draws no title bars (Weston inside the suite's X
    # server), as on GNOME: the toolkit would draw one, with a maximise button.
    add_executable(tst_waylandcsd wayland/tst_waylandcsd.cpp)
    target_link_libraries(tst_waylandcsd PRIVATE window_test_support kanabell_common_cfg)
    target_compile_definitions(tst_waylandcsd PRIVATE KANABELL_BINARY="$<TARGET_FILE:kanabell>")
    add_test(NAME waylandcsd
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/with-weston.sh
            $<TARGET_FILE:tst_waylandcsd> -platform xcb)

    # Qt's Wayland plugin leaves its protocol objects, and the clipboard data it was handed, to
    # the end of the process; the sanitizer run must not count them as ours. The same code is
    # checked for leaks on X11.
    set_property(TEST wayland waylandclipboard waylandcsd PROPERTY
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
endif()

# The real program inside a private headless GNOME Shell session, natively on Wayland and
# under Xwayland, with IBus and Mozc as GNOME runs them.
if(UNIX AND NOT APPLE)
    add_executable(tst_gnome gnome/tst_gnome.cpp)
    target_link_libraries(tst_gnome PRIVATE Qt6::Test Qt6::DBus kanabell_common_cfg)
    target_include_directories(tst_gnome PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME gnome
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gnome/with-gnome.sh
            $<TARGET_FILE:tst_gnome> $<TARGET_FILE:kanabell>)
    set_tests_properties(gnome PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
