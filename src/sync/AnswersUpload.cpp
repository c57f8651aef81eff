/*
 * Joins the upload text by hand, roots outside and their steps inside, because its keys carry no
 * quotes.
 */
#include "sync/AnswersUpload.h"

namespace tribolan {
namespace {
const char* flag(bool b) {
    return b ? "true" : "false";
}
} // namespace

std::string AnswersUpload::build(int matchId, const std::vector<UploadRoot>& roots) {
    std::string text = "{questions:[";
    // For match id -1 the roots are passed over and the result is "{questions:[]}".
    if (matchId != -1) {
        for (size_t r = 0; r < roots.size(); ++r) {
            const UploadRoot& root = roots[r];
            if (r > 0) text += ",";
            text += "{idRoot:" + std::to_string(root.idRoot) + ",correct:" + flag(root.correct) +
                    ",like:" + std::to_string(root.like) + ",level:" + std::to_string(root.level) +
                    ",steps:[";
            for (size_t s = 0; s < root.steps.size(); ++s) {
                // The comma goes before each step but the first, so none trails; a root without
                // steps gives "steps:[]".
                if (s > 0) text += ",";
                text += "{idStep:" + std::to_string(root.steps[s].idStep) +
                        ",correct:" + flag(root.steps[s].correct) + "}";
            }
            text += "]}";
        }
    }
    return text + "]}";
}

} // namespace tribolan
