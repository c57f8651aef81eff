/*
 * Measures content texts by setting them in text fields built from the game's layouts and asking
 * those fields for width, height and lines. The constructor installs the font measurer first, then
 * findFields builds the screens and keeps one field per row of kPlaces. If either step fails,
 * problem_ says why and some or all boxes have no field, so read problem() before relying on fit.
 */
#include "ScreenTextBoxes.h"

#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/text/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace tribolan::server {
namespace {

struct BoxPlace {
    ScreenTextBoxes::Box box;
    const char* symbol;
    const char* path;
    const char* description;
    const char* after; // what the game shows under the content's text
};

// Where the game puts each text (AcceptQuestion::buildAcceptQ,
// CategoryController::putCategoryOnCard).
constexpr BoxPlace kPlaces[] = {
    {ScreenTextBoxes::Box::CaseTitle, "AcceptQuestionScreen", "titleAcceptQ",
     "the accept screen's title", ""},
    {ScreenTextBoxes::Box::AcceptAnswer, "AcceptQuestionScreen", "btAccept/btBg/btText/btText",
     "the accept button", ""},
    {ScreenTextBoxes::Box::RejectAnswer, "AcceptQuestionScreen", "btReject/btBg/btText/btText",
     "the reject button", ""},
    // The card shows the name, an empty line and the player's name (a short one here).
    {ScreenTextBoxes::Box::CategoryCard, "CategoryScreen", "categoryName",
     "the category card, above the player's name", "\n \nAna"},
};

} // namespace

ScreenTextBoxes::ScreenTextBoxes(const std::filesystem::path& layoutsDir)
    : fonts_(std::make_shared<FontLibrary>()) {
    if (!SdlTextMeasurer::installFor(fonts_)) {
        problem_ = "the game's DejaVu fonts were not found (install fonts-dejavu-core)";
        return;
    }
    findFields(layoutsDir);
}

ScreenTextBoxes::~ScreenTextBoxes() {
    // The measurer is process-wide, so this also takes it from any other object still using it;
    // keep one ScreenTextBoxes alive at a time.
    TextMeasurer::install(nullptr);
}

void ScreenTextBoxes::findFields(const std::filesystem::path& layoutsDir) {
    std::error_code error;
    if (!std::filesystem::is_directory(layoutsDir, error)) {
        problem_ = "the game's layouts are not in " + layoutsDir.string() + " (give --layouts DIR)";
        return;
    }
    LayoutLibrary layouts;
    layouts.loadFolder(layoutsDir.string()); // problems elsewhere in the layouts do not matter
    std::map<std::string, std::shared_ptr<Container>> built;
    for (const BoxPlace& place : kPlaces) {
        // Rows with the same symbol share one tree: the first accept-screen row builds it and the
        // other two reuse it. A root that could not be created stays null and is reported below as
        // a missing text.
        auto& root = built[place.symbol];
        std::vector<LayoutError> ignored;
        if (!root) root = layouts.create(place.symbol, ignored, false);
        auto field =
            root ? std::dynamic_pointer_cast<TextField>(InstancePath::find(root, place.path))
                 : nullptr;
        if (!field) {
            problem_ = "the layouts in " + layoutsDir.string() + " have no text " + place.symbol +
                       "/" + place.path;
            return;
        }
        fields_[place.box] =
            Field{std::string(place.description) + " (" + place.symbol + "/" + place.path + ")",
                  root, field, place.after};
    }
}

ScreenTextBoxes::Fit ScreenTextBoxes::fit(Box box, const std::string& text) const {
    auto found = fields_.find(box);
    // A box without a field gets a default Fit, whose fits is true, so it never produces a
    // finding.
    if (found == fields_.end()) return {};
    const Field& place = found->second;
    TextField& field = *place.field;
    // This changes the shared field although fit is const: each call overwrites the previous text
    // of that box, so calls must not overlap.
    field.setText(text + place.after);
    // The category card's extra text holds two line breaks, so a one-line name fills three lines
    // and is still reported as one.
    const auto extraLines =
        static_cast<std::size_t>(std::count(place.after.begin(), place.after.end(), '\n'));

    Fit fit;
    fit.box = place.description;
    fit.width = field.textWidth();
    fit.boxWidth = field.boxWidth();
    fit.lines = field.lines().size() - extraLines;
    const TextStyle& style = field.style();
    const float line = TextMeasurer::current().lineHeight(style) + style.leading;
    // Leading counts between lines but not after the last, hence the leading added to the height.
    // With line height 20, leading 4 and box height 68 this is 72 / 24 = 3 lines.
    const auto total =
        static_cast<std::size_t>(std::floor((field.boxHeight() + style.leading) / line));
    // The comparison keeps the unsigned subtraction from wrapping when the extra lines alone fill
    // the box.
    fit.linesShown = total > extraLines ? total - extraLines : 0;
    constexpr float kTolerance = 0.5f; // rounding of the measured widths
    fit.fits = field.autoSize() != AutoSize::None ||
               (fit.width <= fit.boxWidth + kTolerance &&
                field.textHeight() <= field.boxHeight() + kTolerance);
    return fit;
}

} // namespace tribolan::server
