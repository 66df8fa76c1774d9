#pragma once

#include <optional>

// What the program answers on the terminal before it needs a display:
// --help and --version, and the one line that says a display is missing
// (instead of the toolkit's plugin error). The exit status when it answered.
namespace CommandLine {

std::optional<int> answer(int argc, char** argv);

} // namespace CommandLine
