# The input-method layer: one backend per platform, the no-op one everywhere for tests.
target_sources(kanabell_ui PRIVATE
    platform/inputmethod/InputMethod.h
    platform/inputmethod/NullInputMethod.cpp
    platform/inputmethod/ToolkitContextChoice.h)
if(WIN32)
    target_sources(kanabell_ui PRIVATE platform/inputmethod/ImmInputMethod_win.cpp
        platform/inputmethod/ToolkitContextChoice_win.cpp)
    target_link_libraries(kanabell_ui PRIVATE imm32)
else()
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    target_sources(kanabell_ui PRIVATE
        platform/inputmethod/UnixBackends.h
        platform/inputmethod/PendingComposition.h platform/inputmethod/PendingComposition.cpp
        platform/inputmethod/BackendChoice_unix.cpp
        platform/inputmethod/ToolkitContextChoice_unix.cpp
        platform/inputmethod/Fcitx5InputMethod.cpp
        platform/inputmethod/ibus/IbusInputMethod.cpp
        platform/inputmethod/ibus/IbusDaemon.h platform/inputmethod/ibus/IbusDaemon.cpp
        platform/inputmethod/ibus/MozcEngine.h platform/inputmethod/ibus/MozcEngine.cpp
        platform/inputmethod/ibus/KeyHold.h platform/inputmethod/ibus/KeyHold.cpp
        platform/inputmethod/ibus/DeliveryInputContext.h
        platform/inputmethod/ibus/DeliveryInputContext.cpp
        platform/inputmethod/ibus/DeliveryInputContextPlugin.cpp
        platform/inputmethod/ibus/ToolkitInputContext.h
        platform/inputmethod/ibus/ToolkitInputContext.cpp
        platform/inputmethod/ibus/WaylandCaret.h platform/inputmethod/ibus/WaylandCaret.cpp
        platform/inputmethod/ibus/DaemonAddress.h platform/inputmethod/ibus/DaemonAddress.cpp
        platform/inputmethod/ibus/Messages.h platform/inputmethod/ibus/Messages.cpp)
    # Built in, it is a static plugin; its key's context wraps the toolkit's own, through the
    # toolkit's platform interfaces.
    set_source_files_properties(platform/inputmethod/ibus/DeliveryInputContextPlugin.cpp
        PROPERTIES COMPILE_DEFINITIONS QT_STATICPLUGIN)
    target_link_libraries(kanabell_ui PRIVATE Qt6::DBus Qt6::GuiPrivate)
endif()
