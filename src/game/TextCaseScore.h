#pragma once
// TextCaseScore: the cases line, in two text layers.

#include "game/LayeredText.h"

namespace tribolan {

class TextCaseScore : public LayeredText {
public:
    void setScore(const std::string& text) { setLayers(text); }
};

} // namespace tribolan
