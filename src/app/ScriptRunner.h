#pragma once
// ScriptRunner: runs an automation script, one command a line, against a game on the
// virtual clock: tap, press, release, key back, type, wait, wait-net, screenshot,
// expect-visible, expect-hidden, expect-text, expect-state and dump-state. Blank lines
// and lines starting with "#" are skipped. The first failing line stops the script.

#include <iosfwd>
#include <string>

namespace tribolan {

class GameDriver;

class ScriptRunner {
public:
    explicit ScriptRunner(GameDriver& driver) : driver_(driver) {}

    /// Runs every line; false at the first failure, with the line and the reason in error.
    bool run(std::istream& script, std::string& error);
    /// Runs one command line; false with the reason.
    bool runLine(const std::string& line, std::string& error);

private:
    GameDriver& driver_;
};

} // namespace tribolan
