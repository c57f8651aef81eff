/*
 * Puts each picture of the content through Base64 decoding and then image decoding, stopping at
 * the first failure. check walks the cases and their steps and reports what problemOf returns,
 * where an empty string means there is nothing to report.
 */
#include "PictureRule.h"

#include "ContentFields.h"

#include "platform/media/Base64.h"
#include "platform/media/ImageDecoder.h"

namespace tribolan::server {

std::string PictureRule::problemOf(const std::string& imageFile,
                                   const std::optional<std::string>& base64) {
    // Without Base64 text an empty file name means the case or step has no picture, which is fine;
    // a name without text means its file was not found.
    if (!base64) {
        return imageFile.empty() ? "" : imageFile + " names no file in images/";
    }
    const std::optional<std::string> bytes = ::tribolan::Base64::decode(*base64);
    if (!bytes) return "is not valid Base64 as served";
    if (!::tribolan::ImageDecoder::decode(*bytes)) {
        return (imageFile.empty() ? std::string("the picture") : imageFile) +
               " is not a PNG, JPEG or SVG picture the game can decode";
    }
    return "";
}

void PictureRule::check(const ContentSet& content, ContentFindings& findings) const {
    for (const ContentCase& item : content.cases) {
        if (auto problem = problemOf(item.imageFile, item.imageBase64); !problem.empty())
            findings.error(item.source, item.id, "IMAGE", problem);
        for (std::size_t i = 0; i < item.steps.size(); ++i) {
            const ContentStep& step = item.steps[i];
            if (auto problem = problemOf(step.imageFile, step.imageBase64); !problem.empty())
                findings.error(item.source, item.id, ContentFields::step(i, "IMAGE"), problem);
        }
    }
}

} // namespace tribolan::server
