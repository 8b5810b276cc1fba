#pragma once
#include <string>

namespace sr {

// A finite decimal number that fills the whole text ("1.5", "-2", "1e3"), as the command line and scripts
// accept it; hexadecimal ("0x10"), blanks, "inf" and "nan" are not numbers here.
bool ParseFiniteNumber(const std::string& text, double& out);

}  // namespace sr
