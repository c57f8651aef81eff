// The server's reader of the game's answers upload (the questionsJson text).
#include "AnswersUploadParser.h"
#include "FuzzTarget.h"

using namespace tribolan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        server::AnswersUploadParser::parse(fuzz::asText(data, size));
    } catch (const server::AnswersUploadError&) {
        // a refused upload is an answer, not a fault
    }
    return 0;
}
