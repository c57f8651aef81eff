#pragma once
// Constants: the values the whole game shares: event names, channel numbers, the
// stage and web-view geometry, the close delays of unanswered cases, the saved-login
// path, the analytics platform label and the build switches. It holds no state.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tribolan {

class Constants {
public:
    // Channels: index every per-channel array.
    static constexpr int DOOR = 0;
    static constexpr int EMAIL = 1;
    static constexpr int PHONE = 2;
    static constexpr int MANAGER = 3;
    static constexpr int SENSOR_COUNT = 4;

    // How long an arrived case stays offered before it goes away unanswered (ms).
    static constexpr int CLOSE_DOOR_QUESTION_DELAY = 5000;
    static constexpr int CLOSE_EMAIL_QUESTION_DELAY = 5000;
    static constexpr int CLOSE_PHONE_QUESTION_DELAY = 3000;
    static constexpr int CLOSE_MANAGER_QUESTION_DELAY = 5000;

    // Stage and the sharing web view, centred on (650, 300).
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;
    static constexpr int WebViewWidth = 540;
    static constexpr int WebViewHeight = 478;
    static constexpr int WebViewX = 650 - WebViewWidth / 2;
    static constexpr int WebViewY = 300 - WebViewHeight / 2;

    static constexpr const char* SAVE_PATH = "save/id_.txt";
    static constexpr const char* DEVICE_OS = "Android";

    // Build switches: the game these values select.
    static constexpr bool USE_WEBSERVICE = true;
    static constexpr bool USE_NEWVERSION = true;
    static constexpr bool USE_HARDCODED_SIGNUP = false;
    static constexpr bool DEBUG_MODE_ON = false;
    static constexpr bool VERIFY_PUBLISHING = false;

    // Screen events (routed by the shell).
    static constexpr const char* SHOW_MENU_SCREEN = "SHOW_MENU_SCREEN";
    static constexpr const char* SHOW_CHOOSE_CHAR = "SHOW_CHOOSE_CHAR";
    static constexpr const char* SHOW_INSTRUCTIONS = "SHOW_INSTRUCTIONS";
    static constexpr const char* SHOW_CATEGORY = "SHOW_CATEGORY";
    static constexpr const char* SHOW_GAME_LVL1 = "SHOW_GAME_LVL1";
    static constexpr const char* SHOW_GAME_LVL2 = "SHOW_GAME_LVL2";
    static constexpr const char* SHOW_GAME_LVL3 = "SHOW_GAME_LVL3";
    static constexpr const char* SHOW_GAME_LVL4 = "SHOW_GAME_LVL4";
    static constexpr const char* CLOSING_TIME = "CLOSING_TIME";
    static constexpr const char* GAME_OVER = "GAME_OVER";
    static constexpr const char* END_SPLASH_SCREEN = "END_SPLASH_SCREEN";
    static constexpr const char* CHANGE_VIEW = "CHANGE_VIEW";
    /// Indexed by the current level minus one.
    static constexpr std::array<const char*, 4> SHOW_GAME_LVL = {SHOW_GAME_LVL1, SHOW_GAME_LVL2,
                                                                 SHOW_GAME_LVL3, SHOW_GAME_LVL4};

    // Level and question events.
    static constexpr const char* SHOW_POPUP_LEVEL_UP_SCREEN = "SHOW_POPUP_LEVEL_UP_SCREEN";
    static constexpr const char* LEVEL_UP_SCREEN = "LEVEL_UP_SCREEN";
    static constexpr const char* QUESTION_ROOT_READY = "QUESTION_ROOT_READY";
    static constexpr const char* QUESTION_STEP_READY = "QUESTION_STEP_READY";
    static constexpr const char* END_QUESTION_SCREEN = "END_QUESTION_SCREEN";
    static constexpr const char* SHOW_QUESTION = "SHOW_QUESTION";

    // Sound events.
    static constexpr const char* START_DOOR_SOUND = "START_DOOR_SOUND";
    static constexpr const char* STOP_DOOR_SOUND = "STOP_DOOR_SOUND";
    static constexpr const char* START_EMAIL_SOUND = "START_EMAIL_SOUND";
    static constexpr const char* STOP_EMAIL_SOUND = "STOP_EMAIL_SOUND";
    static constexpr const char* START_PHONE_SOUND = "START_PHONE_SOUND";
    static constexpr const char* STOP_PHONE_SOUND = "STOP_PHONE_SOUND";
    static constexpr const char* START_MANAGER_SOUND = "START_MANAGER_SOUND";
    static constexpr const char* STOP_MANAGER_SOUND = "STOP_MANAGER_SOUND";
    static constexpr const char* STOP_ALL_SOUND = "STOP_ALL_SOUND";

    // Animation events raised by the office clips.
    static constexpr const char* END_ACTION_ANIMATION = "END_ACTION_ANIMATION";
    static constexpr const char* OPEN_DOOR_ANIM = "OPEN_DOOR_ANIM";
    static constexpr const char* CLOSE_DOOR_ANIM = "CLOSE_DOOR_ANIM";
    static constexpr const char* SHOW_PHONE = "SHOW_PHONE";
    static constexpr const char* HIDE_PHONE = "HIDE_PHONE";
    static constexpr const char* RESTART_BOSS = "RESTART_BOSS";
    static constexpr const char* VIRAR_PARA_ESTAGIARIO = "VIRAR_PARA_ESTAGIARIO";
    static constexpr const char* CHANGE_INDEXES = "CHANGE_INDEXES";
    static constexpr const char* FORWARD_CHAIR = "FORWARD_CHAIR";
    static constexpr const char* MANAGER_ANIM_MESA_GERENTE = "MANAGER_ANIM_MESA_GERENTE";
    static constexpr const char* MANAGER_ANIM_MESAS = "MANAGER_ANIM_MESAS";
    static constexpr const char* BOSS_CALL = "BOSS_CALL";
    static constexpr const char* FORWARD_INTERN_TABLE = "FORWARD_INTERN_TABLE";
    static constexpr const char* FORWARD_INTERN_BOSS = "FORWARD_INTERN_BOSS";
    static constexpr const char* END_ANIMATION_ITEM_QUEUE = "END_ANIMATION_ITEM_QUEUE";

    static int getCloseDoorDelay() { return CLOSE_DOOR_QUESTION_DELAY; }
    static int getCloseEmailDelay() { return CLOSE_EMAIL_QUESTION_DELAY; }
    static int getClosePhoneDelay() { return CLOSE_PHONE_QUESTION_DELAY; }
    static int getCloseManagerDelay() { return CLOSE_MANAGER_QUESTION_DELAY; }

    /// The arrival-delay function of a channel: reads the channel's question time once,
    /// now, and at each call draws a delay from floor(D/2) to D-1 ms, D being that time
    /// capped at twice the longest close delay plus 200 ms.
    static std::function<int()> getDelayClosure(int channel);

    /// "Game " followed by the platform label: the category of every analytics event.
    static std::string analyticsCategory() { return std::string("Game ") + DEVICE_OS; }
    /// "/" followed by the platform label and a page word.
    static std::string analyticsPage(const std::string& word) {
        return std::string("/") + DEVICE_OS + word;
    }
};

} // namespace tribolan
