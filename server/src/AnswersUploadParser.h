#pragma once
// AnswersUploadParser: reads the game's answers upload (`questionsJson`), a
// JSON-like text whose keys are not quoted:
//
//   {questions:[{idRoot:5,correct:true,like:1,level:1,steps:[{idStep:550,correct:false}]}]}
//
// It accepts exactly that shape, and is lenient only where that costs nothing: blanks
// anywhere between tokens, quoted keys, keys in any order, unknown keys (ignored), 1 and 0
// for the flags, and like, level and steps left out (0, 0 and none). Anything else, such
// as a missing idRoot, a text where a number belongs or a cut-off text, is refused with a
// message saying where.

#include <stdexcept>
#include <string_view>
#include <vector>

namespace tribolan::server {

struct UploadedStep {
    long long idStep = 0;
    bool correct = false;
};

struct UploadedRoot {
    long long idRoot = 0;
    bool correct = false;
    long long like = 0;
    long long level = 0;
    std::vector<UploadedStep> steps;
};

class AnswersUploadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AnswersUploadParser {
public:
    /// Longest upload text accepted.
    static constexpr std::size_t kMaxLength = std::size_t{4} * 1024 * 1024;

    /// The roots of an upload, in the order written. Throws AnswersUploadError.
    static std::vector<UploadedRoot> parse(std::string_view text);
};

} // namespace tribolan::server
