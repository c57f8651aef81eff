#pragma once
// ScriptRunner: reads an automation script, one command a line (the table of
// ScriptCommand), and runs it against a game on the virtual clock. Blank lines and
// lines starting with "#" are skipped. The whole script is read and checked before
// anything runs, so a malformed line (an unknown command, a missing or extra argument,
// a wait of no sensible length) stops it before the game has moved. When it runs, the
// first failing line stops it; so does the game ending (the leave pop-up's "SIM").
// A line quoted in a message is shortened and its control bytes escaped.

#include "app/ScriptCommand.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tribolan {

class GameDriver;

class ScriptRunner {
public:
    enum class Outcome {
        Passed, ///< every line ran
        Ended,  ///< the game ended (it was asked to) before the last line
        Failed, ///< a line failed
    };

    explicit ScriptRunner(GameDriver& driver) : driver_(driver) {}

    /// Reads and checks the whole script; false with the line and the reason in error
    /// (also for a script that holds no command).
    bool read(std::istream& script, std::string& error);
    /// Runs the lines read; on failure the line and the reason are in error.
    Outcome run(std::string& error);
    /// Reads one command line; false with the reason.
    static bool parseLine(const std::string& line, const ScriptCommand*& command, ScriptCall& call,
                          std::string& error);

private:
    struct Line {
        int number = 0;
        std::string text;
        const ScriptCommand* command = nullptr;
        ScriptCall call;
    };

    static std::string quote(const Line& line, const std::string& reason);

    GameDriver& driver_;
    std::vector<Line> lines_;
};

} // namespace tribolan
