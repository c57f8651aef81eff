#pragma once
// FirstDownload: what the database controller needs of the first download of
// categories and questions after installation, without knowing the synchronisation
// layer that does it (InitialController implements it). The controller sets the two
// callbacks, then calls updateCategories(); the downloader calls categoryCallback each
// time it has stored a category row and progressCallback with 2, 6, 10..99 and finally
// 100 as the question download goes, or failureCallback when a reply was not usable.

#include <functional>
#include <vector>

namespace tribolan {

class FirstDownload {
public:
    virtual ~FirstDownload() = default;

    /// Called each time a category row has been stored.
    std::function<void()> categoryCallback;
    /// Called with the download's progress, 0 to 100.
    std::function<void(int)> progressCallback;
    /// Called instead of the end when the server answered with something other than what
    /// was asked for (an error page, a categories reply with no category, a question
    /// reply that is no question list); nothing of that reply was stored.
    std::function<void()> failureCallback;

    /// Fetches the enabled categories from the server and stores them.
    virtual void updateCategories() = 0;
    /// Asks the server for the questions changed since the session's lastPlay and
    /// stores them; `sia` picks the university kind of request, `rootIds` the answered
    /// roots, `updateSingleton` whether the session's dates are refreshed first.
    virtual void updateQuestions(bool sia, std::vector<int> rootIds, bool updateSingleton) = 0;
};

} // namespace tribolan
