#pragma once
// Popups: small helpers shared by the screens that show layout pop-ups: centring on
// the stage and labelling a button found by instance name.

#include "platform/display/Button.h"
#include "platform/display/Container.h"

#include <string>

namespace tribolan {

class Popups {
public:
    /// Places the pop-up at ((WIDTH - width) / 2, (HEIGHT - height) / 2).
    static void centreOnStage(DisplayObject& popup);
    /// A full-stage veil (45 % black) to put behind a pop-up: it dims the stage and,
    /// unless told otherwise, keeps taps from reaching what lies behind.
    static DisplayObjectPtr makeDimmer(bool blocksTaps = true);
    /// The button of that name among the descendants; labelled when text is given.
    static ButtonPtr button(const Container& root, const std::string& name,
                            const std::string& label = "");
    /// The text field of that name among the descendants, or nullptr (logged).
    static TextFieldPtr textField(const Container& root, const std::string& name) {
        return piece<TextField>(root, name);
    }
    /// The descendant of that name as a T, or nullptr (logged: the layout lacks it).
    template <class T>
    static std::shared_ptr<T> piece(const Container& root, const std::string& name) {
        auto found = std::dynamic_pointer_cast<T>(root.findDescendant(name));
        if (!found) logMissing(root, name);
        return found;
    }

private:
    static void logMissing(const Container& root, const std::string& name);
};

} // namespace tribolan
