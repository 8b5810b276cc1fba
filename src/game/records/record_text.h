#pragma once
#include <string>

// How the records read on screen.
namespace record_text {

// "31.25 s"
std::string Seconds(double seconds);
// "★★☆" for 2 of 3.
std::string Stars(int lit);

}  // namespace record_text
