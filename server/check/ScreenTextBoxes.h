#pragma once
// ScreenTextBoxes: the fixed text boxes of the game's screens that show a text of the
// content: the case's title on the accept screen, its two answers on the accept and reject
// buttons, and the category's name on the category card. The boxes are read from the
// game's own layouts (assets/layouts) and texts are laid out in them by the game's own text
// fields with the game's fonts, so the limits move with the layouts. A box that is not
// auto-sized clips what does not fit; the boxes of the case's report, the steps, the answers
// of a step and the feedback grow with their text inside a scroll pane and never clip.
//
// It installs the measurer of the real fonts for the whole process while it lives.

#include "platform/display/Container.h"
#include "platform/display/TextField.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tribolan {
class FontLibrary;
}

namespace tribolan::server {

class ScreenTextBoxes {
public:
    enum class Box { CaseTitle, AcceptAnswer, RejectAnswer, CategoryCard };

    struct Fit {
        bool fits = true;
        std::string box; // what and where: "the accept screen's title (...)"
        float width = 0; // the text's widest line
        float boxWidth = 0;
        std::size_t lines = 0; // lines the text takes
        std::size_t linesShown = 0;
    };

    explicit ScreenTextBoxes(const std::filesystem::path& layoutsDir);
    ~ScreenTextBoxes();
    ScreenTextBoxes(const ScreenTextBoxes&) = delete;
    ScreenTextBoxes& operator=(const ScreenTextBoxes&) = delete;

    /// Why texts cannot be measured ("" when they can).
    const std::string& problem() const { return problem_; }

    /// How a content text fits its box (the category card also shows two more lines).
    Fit fit(Box box, const std::string& text) const;

private:
    struct Field {
        std::string description;
        std::shared_ptr<Container> root; // keeps the field's tree alive
        TextFieldPtr field;
        std::string after; // what the game shows under the content's text
    };

    void findFields(const std::filesystem::path& layoutsDir);

    std::shared_ptr<FontLibrary> fonts_;
    std::map<Box, Field> fields_;
    std::string problem_;
};

} // namespace tribolan::server
