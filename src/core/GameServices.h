#pragma once
// GameServices: the platform services one run of the game uses, made by the program
// (or a test harness) and handed to the shell, which hands them to every screen.
// Pointers never own; the program keeps the services alive for the whole run.

#include <functional>
#include <string>

namespace tribolan {

class Clock;
class Scheduler;
class Random;
class Stage;
class LayoutLibrary;
class HttpClient;
class AudioBackend;
class WebViewFactory;
class Browser;
class AnalyticsTracker;
class AppSettings;

struct GameServices {
    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    Random* random = nullptr;
    Stage* stage = nullptr;
    LayoutLibrary* layouts = nullptr;
    HttpClient* http = nullptr;
    AudioBackend* audio = nullptr;
    WebViewFactory* webViews = nullptr;
    Browser* browser = nullptr;
    AnalyticsTracker* analytics = nullptr;
    AppSettings* settings = nullptr;
    std::string dataDir;    ///< the private storage folder
    std::string installDir; ///< where assets/ and patches/ are
    /// Ends the program (the leave pop-up's "SIM").
    std::function<void()> quit;
    /// Keeps the screen awake (true) or lets it sleep normally (false).
    std::function<void(bool)> keepAwake;
};

} // namespace tribolan
