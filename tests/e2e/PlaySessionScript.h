#pragma once
// The script of a play session from a fresh start, for the tests that run the built
// program on it and stop it from outside: the first start, the university login, a new
// game, the first category, level 1, then door cases played to their end, won to the
// last step and lost at the decision in turn; each answer is stored as it is given.

#include <string>

namespace tribolan::testing {

/// The university account of the reference server's sample content the script logs in.
constexpr const char* kPlayerRegistration = "201400123";

/// The lines from the fresh start to level 1 shown, ready for its first call.
std::string levelOneScript();

/// The whole script, playing `cases` door cases.
std::string playSessionScript(int cases);

} // namespace tribolan::testing
