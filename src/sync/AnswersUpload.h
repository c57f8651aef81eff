#pragma once
// AnswersUpload: the answers a university player uploads, and the text the server
// reads them from: JSON-like with unquoted keys, "{questions:[{idRoot:5,correct:true,
// like:1,level:1,steps:[{idStep:51,correct:false}]}]}". While a new match is being
// started (match id -1) the text holds no root.

#include <string>
#include <vector>

namespace tribolan {

struct UploadStep {
    int idStep = 0;
    bool correct = false;
};

struct UploadRoot {
    int idRoot = 0;
    bool correct = false;
    int like = 0;
    int level = 0;
    std::vector<UploadStep> steps;
};

class AnswersUpload {
public:
    static std::string build(int matchId, const std::vector<UploadRoot>& roots);
};

} // namespace tribolan
