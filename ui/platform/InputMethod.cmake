# The input-method layer: one backend per platform, the no-op one everywhere for tests.
target_sources(kanabell_ui PRIVATE platform/InputMethod.h platform/NullInputMethod.cpp)
if(WIN32)
    target_sources(kanabell_ui PRIVATE platform/ImmInputMethod_win.cpp)
    target_link_libraries(kanabell_ui PRIVATE imm32)
else()
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    target_sources(kanabell_ui PRIVATE
        platform/UnixInputMethods.h platform/SystemInputMethod_unix.cpp
        platform/Fcitx5InputMethod.cpp
        platform/IbusInputMethod.cpp
        platform/IbusAddress.h platform/IbusAddress.cpp
        platform/IbusMessages.h platform/IbusMessages.cpp)
    target_link_libraries(kanabell_ui PRIVATE Qt6::DBus)
endif()
