// Every label written in the game's layouts fits its box when laid out with the game's
// fonts: a one-line label (a button, a title) no wider than its box, a wrapped text of a
// fixed box no taller than it; what runs past its box is cut off on screen.

#include "platform/display/Container.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/text/TextMeasurer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tribolan::test {
namespace {

struct Overflow {
    std::string path;
    std::string text;
    float textSize; ///< its width, or its height for a wrapped text
    float boxSize;
};

void collectOverflows(const Container& parent, const std::string& path,
                      std::vector<Overflow>& out) {
    for (const DisplayObjectPtr& child : parent.children()) {
        const std::string here = path + "/" + child->name;
        if (auto text = std::dynamic_pointer_cast<TextField>(child)) {
            const bool fixedLine = !text->wordWrap() && text->autoSize() == AutoSize::None;
            if (fixedLine && !text->text().empty() && text->textWidth() > text->boxWidth() + 1)
                out.push_back({here, text->text(), text->textWidth(), text->boxWidth()});
            const bool fixedBox = text->wordWrap() && text->autoSize() == AutoSize::None;
            if (fixedBox && !text->text().empty() && text->textHeight() > text->boxHeight() + 1)
                out.push_back(
                    {here + " (height)", text->text(), text->textHeight(), text->boxHeight()});
        } else if (auto container = std::dynamic_pointer_cast<Container>(child)) {
            collectOverflows(*container, here, out);
        }
    }
}

TEST(LayoutLabelsFitTest, EveryLabelFitsItsBox) {
    auto fonts = std::make_shared<FontLibrary>();
    if (!SdlTextMeasurer::installFor(fonts)) GTEST_SKIP() << "the DejaVu fonts are not installed";
    const char* source = std::getenv("TRIBOLAN_SOURCE_DIR");
    LayoutLibrary layouts;
    ASSERT_TRUE(
        layouts.loadFolder(std::string(source ? source : TRIBOLAN_SOURCE_DIR) + "/assets/layouts"));
    std::vector<Overflow> overflows;
    for (const std::string& name : layouts.classNames())
        if (auto symbol = layouts.create(name)) collectOverflows(*symbol, name, overflows);
    for (const Overflow& o : overflows)
        ADD_FAILURE() << o.path << ": \"" << o.text << "\" is " << o.textSize << " px in a box of "
                      << o.boxSize << " px";
    TextMeasurer::install(nullptr);
}

} // namespace
} // namespace tribolan::test
