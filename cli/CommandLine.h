#pragma once

#include <string_view>
#include <vector>

// Runs kanabell-romaji on its arguments (without the program name), each as the UTF-8 bytes
// the user gave, and returns the exit status. Standard input, output and error must be open
// as binary streams on file descriptors 0, 1 and 2.
int RunCommandLine(const std::vector<std::string_view> &arguments);
