#pragma once
// TextField: a box of text in one style. Word wrap breaks lines at the box width;
// "\n" always starts a new line. Auto-size makes the box fit its text: without word
// wrap the box takes the text's width, anchored at its left edge, its centre or its
// right edge (the local bounds move, the object's x does not); with word wrap the width
// stays and only the height follows the text. An input field takes typed text while it
// has the focus, and a password field shows its characters masked. Lines are laid out
// lazily through the TextMeasurer, and again whenever another measurer is installed.
//
// Raises: change (on itself) when typing changes the text.

#include "platform/display/DisplayObject.h"
#include "platform/text/TextStyle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tribolan {

enum class AutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

class TextField : public DisplayObject {
public:
    TextField();

    const std::string& text() const { return text_; }
    void setText(const std::string& utf8);
    void appendText(const std::string& utf8);

    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style);

    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize mode);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);
    bool multiline = true;

    TextFieldType type = TextFieldType::Dynamic;
    bool displayAsPassword = false;
    int maxChars = 0; ///< 0: no limit (input fields)

    /// The box; with auto-size the box follows the text.
    float boxWidth() const;
    float boxHeight() const;
    void setBoxSize(float width, float height);

    /// The text as drawn (password fields masked with "•").
    std::string displayText() const;
    /// Lines after wrapping, and the size the text needs.
    const std::vector<std::string>& lines() const;
    float textWidth() const;
    float textHeight() const;

    /// Keyboard editing of an input field (ignored by other fields): typed text is cut
    /// to maxChars characters and loses control characters (and line breaks unless
    /// multiline); raises change when the text changed.
    void typeText(const std::string& utf8);
    void backspace(); ///< removes the last character

    Rect localBounds() const override;
    bool hitTestLocal(Point local) const override { return localBounds().contains(local); }

private:
    void invalidate();
    void updateAnchor();
    void layout() const;

    std::string text_;
    TextStyle style_;
    AutoSize autoSize_ = AutoSize::None;
    bool wordWrap_ = false;
    float boxWidth_ = 100;
    float boxHeight_ = 30;
    float anchorX_ = 0; ///< x of the left edge, centre or right edge kept when auto-sizing

    mutable bool dirty_ = true;
    mutable uint64_t layoutGeneration_ = 0; ///< TextMeasurer::generation() of the layout
    mutable std::vector<std::string> lines_;
    mutable float textWidth_ = 0;
    mutable float textHeight_ = 0;
};

using TextFieldPtr = std::shared_ptr<TextField>;

} // namespace tribolan
