#pragma once
// ContentFields: the names the check gives a case's fields in its findings, as the case files
// spell them, and the game's own rule for which texts it shows.

#include <cstddef>
#include <optional>
#include <string>

namespace tribolan::server {

struct ContentFields {
    /// "STEPS[1]: CORR_ANS"
    static std::string step(std::size_t index, const std::string& key) {
        return "STEPS[" + std::to_string(index) + "]: " + key;
    }
    /// "WRONG_ANS_3" for k = 2 (k counts from 0).
    static std::string wrongAnswer(std::size_t k) { return "WRONG_ANS_" + std::to_string(k + 1); }
    /// "WRONG_ANS3_FEEDBACK" for k = 2.
    static std::string wrongFeedback(std::size_t k) {
        return "WRONG_ANS" + std::to_string(k + 1) + "_FEEDBACK";
    }
    /// The game offers an answer, and shows a feedback, only when its text is neither
    /// missing, empty nor the text "null".
    static bool shown(const std::optional<std::string>& text) {
        return text && !text->empty() && *text != "null";
    }
};

} // namespace tribolan::server
