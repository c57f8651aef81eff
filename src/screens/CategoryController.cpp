/*
 * Builds the category screen from its layout, fills the card from the local database and turns
 * taps into a level start, a share or a ranking popup. build() wires the pieces first and runs the
 * queries last, because the category query's callback arms the arrows and the card. From then on
 * the state is categories_ with index_ pointing into it: step() moves the index and startPlay()
 * reads the id found there. A share leaves through openShare() and comes back through
 * shareEnded(), with the share buttons off in between. Popups use a single slot, so opening one
 * removes the one before.
 */
#include "screens/CategoryController.h"

#include "core/Constants.h"
#include "core/DialogKeys.h"
#include "core/DynamicButton.h"
#include "core/Engine.h"
#include "core/Popups.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/CallLogged.h"
#include "platform/log/TraceLog.h"
#include "platform/settings/AppSettings.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/time/Clock.h"
#include "screens/PlayerShortName.h"
#include "sync/LocalQueries.h"
#include "sync/RankingUpdater.h"
#include "sync/WebServiceTransport.h"

#include <algorithm>
#include <array>

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare(
    "CategoryScreen", {"categoryContainer", "categoryContainer/categoryName", "btLeft", "btRight",
                       "btShareFb", "btShareGPlus", "btTweet", "btRanking", "btLogout",
                       "closeWebView", "lightbox", "loading", "sinal"});
const bool kDeclaredBox = LayoutRequirements::declare("RankingPositionBox", {"text", "btOk"});
const bool kDeclaredDone = LayoutRequirements::declare("PopUpShareDone", {"text", "btOk"});

constexpr Point kSoundButtonsAt = {1140, 500};

// Ties a button's name in the layout to its label and to the service it opens. build() makes one
// button per row of the table below, and a row whose button is absent from the layout is skipped.
struct ShareButton {
    const char* name;
    const char* label;
    ShareService service;
};
constexpr std::array<ShareButton, 3> kShareButtons = {{
    {"btShareFb", "Facebook", ShareService::Facebook},
    {"btShareGPlus", "Google+", ShareService::GooglePlus},
    {"btTweet", "Twitter", ShareService::Twitter},
}};

void hide(const DisplayObjectPtr& piece) {
    if (piece) piece->visible = false;
}

// Without settings the result keeps its defaults throughout: the early return also skips gamePage,
// although that one comes from the web service address and not from the settings.
ShareSettings shareSettings(const AppSettings* settings) {
    ShareSettings s;
    if (!settings) return s;
    s.facebookAppId = settings->getString(SettingsKeys::facebookAppId);
    s.facebookDialog = settings->getString(SettingsKeys::shareFacebookUrl);
    s.googleShare = settings->getString(SettingsKeys::shareGoogleUrl);
    s.twitterShare = settings->getString(SettingsKeys::shareTwitterUrl);
    s.gamePage = ShareAddresses::gamePage(WebServiceTransport::baseUrl());
    s.shortLink = settings->getString(SettingsKeys::shareShortLink);
    return s;
}
} // namespace

std::shared_ptr<CategoryController> CategoryController::create(Engine& engine) {
    std::shared_ptr<CategoryController> controller(new CategoryController(engine));
    controller->build();
    return controller;
}

// Naming the three constants has no effect at run time. They exist for the declare() calls that
// initialise them, and these casts make them count as used.
CategoryController::CategoryController(Engine& engine) : ScreenController(engine) {
    (void)kDeclared;
    (void)kDeclaredBox;
    (void)kDeclaredDone;
    name = "CategoryController";
    className = "CategoryController";
}

// The two texts are separated by a line that holds one space, so a category "Vendas" gives the
// lines "Vendas", " " and the short name.
std::string CategoryController::cardText(const std::string& category, const std::string& userName) {
    return category + "\n \n" + PlayerShortName::of(userName);
}

// When the layout is missing this returns early: share_ stays null, no button listens and no query
// runs. Code that can still be called then, such as dispose(), has to allow for the null share_.
void CategoryController::build() {
    const GameServices& services = engine().services();
    if (services.layouts)
        screen_ = std::dynamic_pointer_cast<Container>(services.layouts->create("CategoryScreen"));
    if (!screen_) {
        TraceLog::write("Category screen: no CategoryScreen layout");
        return;
    }
    addChild(screen_);
    ShareWebView::Pieces pieces{screen_->getChildByName("loading"),
                                screen_->getChildByName("closeWebView"),
                                screen_->getChildByName("lightbox")};
    for (const auto& piece : {pieces.loading, pieces.closeButton, pieces.lightbox})
        hide(piece);
    SoundSystem::changeOrCreate(screen_, kSoundButtonsAt, SoundSystem::kHomeMusic);
    left_ = Popups::button(*screen_, "btLeft");
    right_ = Popups::button(*screen_, "btRight");
    // The arrows start transparent and deaf to the mouse. Only showCategories() turns them on,
    // once it knows that there are at least two categories to step through.
    for (const auto& arrow : {left_, right_})
        if (arrow) {
            arrow->alpha = 0;
            arrow->mouseEnabled = false;
        }
    for (const ShareButton& b : kShareButtons)
        if (auto button = Popups::button(*screen_, b.name, b.label)) {
            shareButtons_.push_back(button);
            // A copy for the listener, which runs long after this loop has moved on to the next
            // row.
            const ShareService service = b.service;
            buttons_ += button->addEventListener(
                events::CLICK, [this, service](const Event&) { openShare(service); });
        }
    hide(screen_->getChildByName("btLogout"));
    if (auto ranking = Popups::button(*screen_, "btRanking", "Ranking"))
        buttons_ +=
            ranking->addEventListener(events::CLICK, [this](const Event&) { showRankingBox(); });
    card_ = screen_->getChildByName("categoryContainer");
    // The points and the time are passed as functions, so they are read when the share asks for
    // them and not when the screen is built. With no clock the time is 0. The end callback holds a
    // plain pointer to this controller, which owns share_.
    share_ = std::make_unique<ShareWebView>(
        services.webViews, pieces, shareSettings(services.settings),
        [] { return Singleton::getInstance().userPoints; },
        [clock = services.clock] { return clock ? clock->epochMillis() : int64_t{0}; },
        [this](ShareWebView::End end) { shareEnded(end); });
    callLogged([&] { WebServiceTransport::updateConnectivityAnim(screen_->child<Clip>("sinal")); },
               "Sinal Error");
    // Has to stay last: the database answers within the call, so showCategories() runs before this
    // returns and uses left_, right_ and card_, which must be set by then.
    loadFromDatabase();
}

// The player is reloaded before the categories are asked for, because drawing the card reads
// userName from the same Singleton. An empty player result is ignored and leaves the values
// already in memory.
void CategoryController::loadFromDatabase() {
    Singleton& state = Singleton::getInstance();
    LocalQueries::fetchPlayerInfo2(state.playerId, [](const DbResult& result) {
        if (result && !result->empty()) Singleton::getInstance().parsePlayer(result);
    });
    LocalQueries::getCategories([this](const DbResult& result) { showCategories(result); });
    LocalQueries::fetchSettingsFromDb(
        [](const DbResult& result) { Singleton::getInstance().parseSettings(result); });
}

// Rebuilds the list and starts again at its first entry. A null ENABLED counts as enabled: of
// three rows with null, 0 and 1, the first and third are kept. A null result is treated like an
// empty table: the card shows the notice and gets no click listener, so it cannot start a level.
// With exactly one category the card works and the arrows stay off.
void CategoryController::showCategories(const DbResult& result) {
    categories_.clear();
    // The table keeps the categories the server disabled or deleted too; they have no case
    // to offer (a level opened on one would end at its first call), so the card skips them.
    if (result)
        for (const auto& row : *result)
            if (row.isNull("ENABLED") || row.getInt("ENABLED") != 0)
                categories_.push_back({static_cast<int>(row.getInt("ID")), row.getText("NAME")});
    index_ = 0;
    if (categories_.empty()) {
        if (auto field = Popups::textField(*screen_, "categoryName"))
            field->setText("Nenhuma categoria disponível");
        return;
    }
    if (categories_.size() >= 2)
        for (const auto& arrow : {left_, right_})
            if (arrow) {
                arrow->alpha = 1;
                arrow->mouseEnabled = true;
                const int by = arrow == left_ ? -1 : 1;
                arrows_ +=
                    arrow->addEventListener(events::CLICK, [this, by](const Event&) { step(by); });
            }
    putCategoryOnCard();
}

// Needs a non-empty list, as index_ is used without a check. The old click listener is dropped
// before the new one is added; otherwise stepping through the categories would pile up listeners
// and one tap would call startPlay() several times.
void CategoryController::putCategoryOnCard() {
    if (auto field = Popups::textField(*screen_, "categoryName"))
        field->setText(cardText(categories_[index_].name, Singleton::getInstance().userName));
    cardClick_.clear();
    if (card_)
        cardClick_ += card_->addEventListener(events::CLICK, [this](const Event&) { startPlay(); });
}

// Wraps at both ends. With three categories, -1 from index 0 gives -1 and then 2, and +1 from
// index 2 gives 3 and then 0. The sum is done in int because a size_t would never be below zero.
// The arrows that call this are armed only with two or more categories, so count is not 0 here.
void CategoryController::step(int by) {
    cardClick_.clear();
    const int count = static_cast<int>(categories_.size());
    int next = static_cast<int>(index_) + by;
    if (next < 0) next = count - 1;
    if (next >= count) next = 0;
    index_ = static_cast<size_t>(next);
    putCategoryOnCard();
}

// starting_ stays true once the questions have arrived, so further taps on the card are ignored
// while the level takes over. The callback writes to answered, a local of this function, and so
// may run only during the query call.
void CategoryController::startPlay() {
    if (starting_ || categories_.empty()) return;
    Singleton& state = Singleton::getInstance();
    state.categoryId = categories_[index_].id;
    starting_ = true;
    bool answered = false;
    LocalQueries::getAvailableQuestions(
        state.categoryId, state.maximumQuestionsPerDay, state.currLvl,
        [this, &answered](const DbResult& rows) {
            answered = true;
            Singleton& s = Singleton::getInstance();
            if (s.currLvl == 0) s.currLvl = 1;
            s.parseAvailQuestions(rows);
            // Limits the event, not the stored level: with currLvl at 5, level is 3 and entry 2 of
            // the array is raised, while currLvl remains 5.
            const int level = std::clamp(s.currLvl, 1, 3);
            dispatchEvent(Constants::SHOW_GAME_LVL[static_cast<size_t>(level - 1)]);
        });
    // The database answers within the call; a failed statement answers nothing, and the
    // card may then be tapped again.
    if (!answered) starting_ = false;
}

// The buttons go off before open() is called. If the share ends inside that call, shareEnded()
// turns them on again and nothing afterwards undoes it.
void CategoryController::openShare(ShareService service) {
    armShareButtons(false);
    share_->open(service);
}

// The buttons come back whatever the outcome. End::Closed, which dispose() also passes, matches
// neither test and so opens no popup.
void CategoryController::shareEnded(ShareWebView::End end) {
    armShareButtons(true);
    if (end == ShareWebView::End::Completed) showPopup("PopUpShareDone", "Procedimento concluído!");
    if (end == ShareWebView::End::Failed) showPopup("PopUpInternet", "");
}

void CategoryController::armShareButtons(bool armed) {
    for (const auto& button : shareButtons_)
        button->mouseEnabled = armed;
}

// A position of 0 or less means there is none to show. Only then is the lost connection mentioned;
// a known position such as 12 is shown as "12º" even when offline.
void CategoryController::showRankingBox() {
    const int position = RankingUpdater::lastRankingPosition();
    std::string text = position > 0 ? "Sua posição no ranking: " + std::to_string(position) + "º"
                                    : std::string("Sua posição no ranking: sem posição");
    if (position <= 0 && !WebServiceTransport::connected) text += "\nSem conexão com o servidor.";
    showPopup("RankingPositionBox", text);
}

// The previous popup goes first, so it is gone even when the new symbol cannot be built. An empty
// text leaves the field as the layout made it.
void CategoryController::showPopup(const std::string& symbol, const std::string& text) {
    removePopup();
    if (auto* layouts = engine().services().layouts)
        popup_ = std::dynamic_pointer_cast<Container>(layouts->create(symbol));
    if (!popup_) return;
    if (!text.empty())
        if (auto field = Popups::textField(*popup_, "text")) field->setText(text);
    Popups::centreOnStage(*popup_);
    // The dimmer is added before the popup, which puts it behind the popup and over the screen.
    popupDimmer_ = Popups::makeDimmer();
    addChild(popupDimmer_);
    addChild(popup_);
    popupEntrance_.play(engine().services().scheduler, popup_, popupDimmer_);
    if (auto ok = std::dynamic_pointer_cast<DynamicButton>(popup_->findDescendant("btOk"))) {
        ok->setLabel("Ok");
        ok->restart();
        popupButtons_ +=
            ok->addEventListener(DynamicButton::ACTIVATED, [this](const Event&) { removePopup(); });
        popupKeys_ = std::make_unique<DialogKeys>(engine().services().stage,
                                                  std::vector<DisplayObjectPtr>{ok}, 0, 0);
    }
}

// Does nothing harmful when no popup is open, which is why showPopup() can call it
// unconditionally. The listener and the keys go before the pieces, so neither can act on a popup
// already taken down.
void CategoryController::removePopup() {
    popupButtons_.clear();
    popupKeys_.reset();
    if (popup_) popup_->removeFromParent();
    if (popupDimmer_) popupDimmer_->removeFromParent();
    popup_.reset();
    popupDimmer_.reset();
}

// The listeners hold a plain pointer to this controller, so they are dropped here. share_ is null
// if the layout was missing.
void CategoryController::dispose() {
    buttons_.clear();
    arrows_.clear();
    cardClick_.clear();
    popupButtons_.clear();
    // A share web view still open goes with the screen: it would float over the next one.
    if (share_) share_->close(ShareWebView::End::Closed);
}

} // namespace tribolan
