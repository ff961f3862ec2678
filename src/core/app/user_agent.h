#pragma once

#include <string>

namespace vantrel {

// The User-Agent of every request the program makes: its name, its version and where to reach
// its makers ("Vantrel/0.1.0 (+https://vantrel.example.org/)"), as the public libraries it asks
// want their clients to say who they are.
[[nodiscard]] const std::string& UserAgent();

}  // namespace vantrel
