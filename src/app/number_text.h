#pragma once
#include <string>

namespace sr {

// A finite decimal number that fills the whole text ("1.5", "-2", "1e3"), as the command line and scripts
// accept it.
bool ParseFiniteNumber(const std::string& text, double& out);

}  // namespace sr
