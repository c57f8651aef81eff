#pragma once
// DialogKeys: the keyboard of one dialog's buttons. Enter and Space press the focused
// button, which is the default one until Tab or an arrow key moves the focus along the
// buttons (left to right as they stand); the focused button shows the pointer-over
// picture inside an amber ring (`keyFocus`), so the player sees what Enter will do. The back key
// presses the dialog's closing button, when it has one. While the keys live, the screens beneath
// the dialog hear no key (a back key the dialog does not use still reaches the shell, which asks
// before leaving).
//
// The dialog's owner keeps it (a unique_ptr) for as long as the dialog is shown and
// lets it go when the dialog closes, also from inside a press.

#include "platform/display/DisplayObject.h"
#include "platform/display/KeyPressable.h"
#include "platform/events/CallbackList.h"

#include <memory>
#include <optional>
#include <vector>

namespace tribolan {

class Stage;
class Shape;

class DialogKeys {
public:
    using ButtonPtr = std::shared_ptr<DisplayObject>;
    static constexpr uint32_t kRingColor = 0xF2A93B; ///< the accent amber
    static constexpr float kRingWidth = 3;
    static constexpr float kRingGap = 5;
    static constexpr float kRingRadius = 18;

    /// Binds the keys on the stage's shortcuts. Buttons that are null or take no key are
    /// left out; `defaultButton` and `backButton` index `buttons` as given.
    DialogKeys(Stage* stage, std::vector<ButtonPtr> buttons, size_t defaultButton,
               std::optional<size_t> backButton = std::nullopt);
    DialogKeys(const DialogKeys&) = delete; // the bindings point at this object
    DialogKeys& operator=(const DialogKeys&) = delete;
    ~DialogKeys();

    /// Lets the keys go and shows no focus any more.
    void dispose();
    /// The button Enter would press now (nullptr when none).
    ButtonPtr focused() const;

private:
    struct Entry {
        ButtonPtr object;
        KeyPressable* keys = nullptr;
    };
    void bind(Stage& stage);
    void moveFocus(int step);
    void showFocus();
    void placeRing(const ButtonPtr& button);
    static void press(Entry entry);

    std::vector<Entry> buttons_; ///< left to right
    size_t focus_ = 0;
    std::optional<Entry> back_;
    std::shared_ptr<Shape> ring_;
    CallbackSubscription hold_;
    std::vector<CallbackSubscription> bindings_;
};

} // namespace tribolan
