/*
 * Keeps the text as UTF-8 and breaks it into lines only when someone asks for lines or sizes.
 * Setters mark the layout dirty; layout() then rebuilds the lines, width and height together, and
 * does nothing while they are current. Player input through typeText and backspace raises
 * textChange, while setText and appendText change the text silently. The automatic size modes
 * derive the box from the measured text and leave the stored box size alone.
 */
#include "platform/display/TextField.h"

#include "platform/text/TextMeasurer.h"
#include "platform/text/Utf8.h"

#include <algorithm>

namespace tribolan {
namespace {

/// Lines of one paragraph broken greedily at spaces to fit `width`; a word wider than
/// the box is broken between characters. Spaces at a break are dropped.
void wrapParagraph(const std::string& paragraph, float width, TextMeasurer& measurer,
                   const TextStyle& style, std::vector<std::string>& out) {
    auto fits = [&](const std::string& s) { return measurer.textWidth(s, style) <= width; };
    std::string line;
    bool hasLine = false;
    bool afterBreak = false;
    size_t start = 0;
    // Running up to and including size() yields an empty last word after a trailing space, which
    // keeps that space when it fits.
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        std::string word = paragraph.substr(start, end - start);
        start = end + 1;

        if (hasLine) {
            std::string candidate = line + ' ' + word;
            if (fits(candidate)) {
                line = std::move(candidate);
                continue;
            }
            out.push_back(line);
            hasLine = false;
            afterBreak = true;
        }
        // Only spaces after a break are dropped; those at the start of the paragraph stay as an
        // indent.
        if (afterBreak && word.empty()) continue; // spaces at a break vanish
        afterBreak = false;
        line = std::move(word);
        hasLine = true;
        // With room for five equal characters, "abcdefg hi" gives "abcde", and the remaining "fg"
        // stays open to take the next word: "fg hi". A single character wider than the box is
        // kept, or the loop would never end.
        while (!fits(line) && utf8::length(line) > 1) {
            // The longest head that fits, at least one character.
            size_t count = 1;
            while (count + 1 < utf8::length(line) &&
                   fits(line.substr(0, utf8::offsetOf(line, count + 1)))) {
                ++count;
            }
            size_t cut = utf8::offsetOf(line, count);
            out.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
    }
    if (hasLine) out.push_back(line);
}

std::string withoutControls(const std::string& utf8, bool keepLineBreaks) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n' && keepLineBreaks) {
            out += c;
        } else if (u >= 0x20 && u != 0x7F) {
            out += c;
        }
    }
    return out;
}

} // namespace

TextField::TextField() = default;

void TextField::setText(const std::string& utf8) {
    if (utf8 == text_) return;
    text_ = utf8;
    invalidate();
}

void TextField::appendText(const std::string& utf8) {
    if (utf8.empty()) return;
    text_ += utf8;
    invalidate();
}

void TextField::setStyle(const TextStyle& style) {
    if (style == style_) return;
    style_ = style;
    invalidate();
}

void TextField::setAutoSize(AutoSize mode) {
    autoSize_ = mode;
    updateAnchor();
    invalidate();
}

void TextField::setWordWrap(bool wrap) {
    wordWrap_ = wrap;
    invalidate();
}

void TextField::setBoxSize(float width, float height) {
    boxWidth_ = width;
    boxHeight_ = height;
    updateAnchor();
    invalidate();
}

float TextField::boxWidth() const {
    // Wrapping needs a fixed width to break against, so with word wrap on only the height follows
    // the text.
    if (autoSize_ == AutoSize::None || wordWrap_) return boxWidth_;
    return textWidth();
}

float TextField::boxHeight() const {
    return autoSize_ == AutoSize::None ? boxHeight_ : textHeight();
}

std::string TextField::displayText() const {
    if (!displayAsPassword) return text_;
    std::string masked;
    size_t count = utf8::length(text_);
    // The bullet takes three bytes in UTF-8. One is added per character, not per byte, so an
    // accented letter shows as one.
    masked.reserve(count * 3);
    for (size_t i = 0; i < count; ++i)
        masked += "\xE2\x80\xA2"; // •
    return masked;
}

// The reference points into the cache: a later call that lays the text out again changes what it
// shows.
const std::vector<std::string>& TextField::lines() const {
    layout();
    return lines_;
}

float TextField::textWidth() const {
    layout();
    return textWidth_;
}

float TextField::textHeight() const {
    layout();
    return textHeight_;
}

void TextField::typeText(const std::string& utf8) {
    if (type != TextFieldType::Input) return;
    std::string typed = withoutControls(utf8, multiline);
    if (maxChars > 0) {
        size_t have = utf8::length(text_);
        // Counted in characters. With maxChars 5 and three present, two more are taken; text
        // already over the limit, which setText allows, gives 0 instead of wrapping below zero.
        size_t room = have >= static_cast<size_t>(maxChars) ? 0 : maxChars - have;
        typed.resize(utf8::offsetOf(typed, room));
    }
    if (typed.empty()) return;
    text_ += typed;
    invalidate();
    dispatchEvent(events::TEXT_CHANGE);
}

void TextField::backspace() {
    if (type != TextFieldType::Input || text_.empty()) return;
    // Cuts from the first byte of the last character, since removing one byte could leave broken
    // UTF-8.
    text_.erase(utf8::lastStart(text_));
    invalidate();
    dispatchEvent(events::TEXT_CHANGE);
}

Rect TextField::localBounds() const {
    float width = boxWidth();
    float left = 0;
    if (autoSize_ != AutoSize::None && !wordWrap_) {
        // With a box 200 wide and text 60 wide, Center gives 100 - 30 = 70 and Right gives 200 -
        // 60 = 140. As the text grows, its middle or right edge stays in place.
        if (autoSize_ == AutoSize::Center) left = anchorX_ - width / 2;
        if (autoSize_ == AutoSize::Right) left = anchorX_ - width;
    }
    return {left, 0, width, boxHeight()};
}

void TextField::invalidate() {
    dirty_ = true;
}

// Uses the stored width, not the measured one, so it must run again whenever the mode or box size
// changes, but not when the text does.
void TextField::updateAnchor() {
    switch (autoSize_) {
    case AutoSize::Center:
        anchorX_ = boxWidth_ / 2;
        break;
    case AutoSize::Right:
        anchorX_ = boxWidth_;
        break;
    case AutoSize::None:
    case AutoSize::Left:
        anchorX_ = 0;
        break;
    }
}

void TextField::layout() const {
    // The generation also counts: lines measured under an earlier one are rebuilt even if the
    // field itself has not changed.
    if (!dirty_ && layoutGeneration_ == TextMeasurer::generation()) return;
    TextMeasurer& measurer = TextMeasurer::current();
    lines_.clear();
    std::string shown = displayText();
    bool wrap = wordWrap_ && boxWidth_ > 0;
    size_t start = 0;
    while (true) {
        size_t end = shown.find('\n', start);
        std::string paragraph = shown.substr(start, end == std::string::npos ? end : end - start);
        // A CR LF pair ends a line once; the carriage return would otherwise be measured as part
        // of the text.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (wrap && !paragraph.empty()) {
            wrapParagraph(paragraph, boxWidth_, measurer, style_, lines_);
        } else {
            // Empty paragraphs keep their line, so empty text has one line and "a\n" has two. The
            // count is thus at least 1 in the height below.
            lines_.push_back(paragraph);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    textWidth_ = 0;
    for (const auto& line : lines_)
        textWidth_ = std::max(textWidth_, measurer.textWidth(line, style_));
    float lineHeight = measurer.lineHeight(style_);
    auto count = static_cast<float>(lines_.size());
    // Leading goes between lines, not after the last: three lines of 20 with leading 2 make 64.
    textHeight_ = count * lineHeight + (count - 1) * style_.leading;
    dirty_ = false;
    layoutGeneration_ = TextMeasurer::generation();
}

} // namespace tribolan
