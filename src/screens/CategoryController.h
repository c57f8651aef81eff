#pragma once
// CategoryController: the category screen (layout CategoryScreen), between the main
// menu or the character choice and play. A card shows one category of questions and
// the player's short name; arrows step through the categories; a tap on the card
// loads the category's questions for the player's level and starts that level. Three
// buttons share the points on Facebook, Google+ and Twitter in a web view, and the
// ranking button shows the player's latest ranking position. Each time the screen is
// built it reloads the player, the categories and the server's tuning settings from
// the local database, so the settings reach play.
//
// Raises: SHOW_GAME_LVL1, SHOW_GAME_LVL2 or SHOW_GAME_LVL3 (the player's level; a level
// above 3 plays level 3).

#include "core/PopupEntrance.h"
#include "core/ScreenController.h"
#include "platform/db/DbRow.h"
#include "platform/display/Button.h"
#include "screens/ShareWebView.h"

#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class DialogKeys;

class CategoryController : public ScreenController {
public:
    static std::shared_ptr<CategoryController> create(Engine& engine);
    void dispose() override;

    struct Category {
        int id = 0;
        std::string name;
    };
    const std::vector<Category>& categories() const { return categories_; }
    size_t index() const { return index_; }
    /// The share web view (tests drive its page), or nullptr before the first share.
    ShareWebView* share() const { return share_.get(); }
    /// The card's text for a category.
    static std::string cardText(const std::string& category, const std::string& userName);

private:
    explicit CategoryController(Engine& engine);
    void build();
    void loadFromDatabase();
    void showCategories(const DbResult& result);
    void putCategoryOnCard();
    void step(int by);
    void startPlay();
    void openShare(ShareService service);
    void shareEnded(ShareWebView::End end);
    void armShareButtons(bool armed);
    void showRankingBox();
    void showPopup(const std::string& symbol, const std::string& text);
    void removePopup();

    std::shared_ptr<Container> screen_;
    std::vector<Category> categories_;
    size_t index_ = 0;
    bool starting_ = false;
    DisplayObjectPtr card_;
    ButtonPtr left_, right_;
    std::vector<ButtonPtr> shareButtons_;
    std::unique_ptr<ShareWebView> share_;
    std::shared_ptr<Container> popup_;
    DisplayObjectPtr popupDimmer_;
    PopupEntrance popupEntrance_;
    Subscriptions buttons_, arrows_, cardClick_, popupButtons_;
    std::unique_ptr<DialogKeys> popupKeys_; ///< Enter, Space and the back key: "Ok"
};

} // namespace tribolan
