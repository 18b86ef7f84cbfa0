#pragma once
// "-" as a file name of the command line: the picture comes from standard input or goes to
// standard output, so that the program can sit in a pipeline.

#include <cstdint>
#include <string>
#include <vector>

inline bool isStandardStream(const std::string& name) { return name == "-"; }

// What the messages call the streams.
inline constexpr const char* kStandardInputName = "standard input";
inline constexpr const char* kStandardOutputName = "standard output";

// All of standard input; false after a message when it cannot be read.
bool readStandardInput(std::vector<std::uint8_t>& bytes);
