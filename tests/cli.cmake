# Runs the real kanabell-romaji binary as a process; the expected romaji of large inputs
# comes from the converter library itself.
add_library(romaji_program STATIC RomajiProgram.h RomajiProgram.cpp)
target_link_libraries(romaji_program PUBLIC Qt6::Core PRIVATE kanabell_common_cfg)
target_compile_definitions(romaji_program PRIVATE
    KANABELL_ROMAJI_PATH="$<TARGET_FILE:kanabell-romaji>")
target_include_directories(romaji_program PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(tst_cli tst_cli.cpp)
set_target_properties(tst_cli PROPERTIES AUTOMOC ON)
target_link_libraries(tst_cli PRIVATE Qt6::Test romaji_program kanabell_conversion
    kanabell_common_cfg)
add_dependencies(tst_cli kanabell-romaji)
add_test(NAME cli COMMAND tst_cli)

# The same two tests against the Windows build: the command that runs it, for example
# "/usr/lib/wine/wine64 build-windows/bin/kanabell-romaji.exe" (scripts/test-windows.sh).
set(KANABELL_WINDOWS_ROMAJI_COMMAND "" CACHE STRING
    "Command that runs the Windows kanabell-romaji, for the cli-windows and conversion-windows tests")
if(KANABELL_WINDOWS_ROMAJI_COMMAND)
    add_test(NAME cli-windows COMMAND tst_cli)
    add_test(NAME conversion-windows COMMAND tst_conversion)
    set_tests_properties(cli-windows conversion-windows PROPERTIES
        ENVIRONMENT "KANABELL_ROMAJI_COMMAND=${KANABELL_WINDOWS_ROMAJI_COMMAND}")
endif()
