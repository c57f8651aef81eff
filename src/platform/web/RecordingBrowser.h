#pragma once
// RecordingBrowser: the browser of tests. It keeps every address it was asked to
// open, in order, and can be told to fail as a machine without a browser would.

#include "platform/web/Browser.h"

#include <vector>

namespace tribolan {

class RecordingBrowser : public Browser {
public:
    bool open(const std::string& url) override {
        opened_.push_back(url);
        return succeed_;
    }

    const std::vector<std::string>& opened() const { return opened_; }
    /// With false, open() records the address and reports failure.
    void setSucceed(bool succeed) { succeed_ = succeed; }

private:
    std::vector<std::string> opened_;
    bool succeed_ = true;
};

} // namespace tribolan
