/*
 * Builds the text of a play session as commands, one per line: the first function covers the way
 * from login to the first office, and the second appends the cases to be played there.
 */
#include "PlaySessionScript.h"

namespace tribolan::testing {

// The new-game confirmation is waited for and accepted unconditionally, so the script suits only a
// login for which the menu asks before replacing a game. The closing newline lets further commands
// be appended directly.
std::string levelOneScript() {
    return "wait 6000\n"
           "wait-net\n"
           "wait-until LoginScreen/btnLogin 900000\n"
           "tap LoginScreen/btnLogin\n"
           "type LoginBox/inputName " +
           std::string(kPlayerRegistration) +
           "\n"
           "type LoginBox/inputPassword direito2014\n"
           "tap LoginBox/btnLogin\n"
           "wait-net\n"
           "wait-until InitialScreen/btNewGame 20000\n"
           "wait-net\n"
           "wait 1000\n"
           "wait-net\n"
           "tap InitialScreen/btNewGame\n"
           "wait-net\n"
           "wait-until InitialScreen/popUpN/btAccept 5000\n"
           "tap InitialScreen/popUpN/btAccept\n"
           "wait-net\n"
           "wait-until ChooseCharScreen/btMale 10000\n"
           "tap ChooseCharScreen/btMale\n"
           "wait-net\n"
           "wait-until CategoryScreen/categoryContainer 20000\n"
           "tap CategoryScreen/categoryContainer\n"
           "wait-until GameLvl1Screen 5000\n";
}

// Answers alternate by index, starting with a right one: 3 cases give right, wrong, right. Zero or
// a negative count leaves just the opening script.
std::string playSessionScript(int cases) {
    std::string script = levelOneScript();
    // A door case opens once the intern's walk to the door has played.
    for (int k = 0; k < cases; ++k)
        script += std::string("wait-until GameLvl1Screen/doorCall 60000\n"
                              "tap GameLvl1Screen/doorQ\n"
                              "wait-until AcceptQuestionScreen 30000\n"
                              "play-case ") +
                  (k % 2 == 0 ? "right" : "wrong") + "\n";
    return script;
}

} // namespace tribolan::testing
