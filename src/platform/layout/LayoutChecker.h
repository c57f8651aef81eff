#pragma once
// LayoutChecker: compares the layouts with what the code reaches for. It builds every
// symbol of the library (registered classes are constructed and filled, but their
// onLayoutBuilt hooks are not run, so a missing child cannot crash the check) and
// reports: every problem the library met while loading, every symbol that fails to
// build or builds with errors, every declared symbol the library lacks, and each
// declared path that the built tree does not have. No problems: the layouts fit.
// `tribolan --check-layouts` prints the report; a test runs it on the real layouts.

#include "platform/layout/LayoutRequirements.h"

#include <string>
#include <vector>

namespace tribolan {

class LayoutLibrary;

class LayoutChecker {
public:
    explicit LayoutChecker(const LayoutLibrary& library) : library_(library) {}

    /// Problems with the declared requirements (by default every declaration so far),
    /// one line each: "SplashScreen: missing 'pormelLogo/updatePopup/msg' (no 'msg'
    /// inside 'pormelLogo/updatePopup')".
    std::vector<std::string> check() const { return check(LayoutRequirements::all()); }
    std::vector<std::string> check(const LayoutRequirements::Map& requirements) const;

private:
    const LayoutLibrary& library_;
};

} // namespace tribolan
