# Runs the real kanabell-romaji binary as a process; the expected romaji of large inputs
# comes from the converter library itself.
add_executable(tst_cli tst_cli.cpp)
set_target_properties(tst_cli PROPERTIES AUTOMOC ON)
target_link_libraries(tst_cli PRIVATE Qt6::Test kanabell_conversion kanabell_common_cfg)
target_compile_definitions(tst_cli PRIVATE
    KANABELL_ROMAJI_PATH="$<TARGET_FILE:kanabell-romaji>")
add_dependencies(tst_cli kanabell-romaji)
add_test(NAME cli COMMAND tst_cli)
