/*
 * Checks the comparison between the instance paths that code reaches for and the trees a
 * LayoutLibrary can build; each mismatch comes back as a line of text, and an empty list means
 * that all is present. The fixture fills the library from text, without files. Wanted paths are
 * either passed in directly or declared in LayoutRequirements, which, like ClassRegistry, is
 * shared by the whole process, so a test that uses either has to clean up after itself.
 */
#include "platform/layout/LayoutChecker.h"

#include "platform/display/Container.h"
#include "platform/layout/ClassRegistry.h"
#include "platform/layout/LayoutAware.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace tribolan {
namespace {

// SplashScreen places UpdatePopup inside a group, so a path can cross from one symbol into
// another; "msg" lies one level further down, inside "card".
const char* kSplash = R"({ "symbols": {
  "UpdatePopup": { "children": [ { "type": "group", "name": "card", "children": [
      { "type": "text", "name": "msg", "text": "Nova versão" } ] } ] },
  "SplashScreen": { "children": [
    { "type": "group", "name": "pormelLogo", "children": [
      { "symbol": "UpdatePopup", "name": "updatePopup" } ] } ] }
} })";

class LayoutCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TraceLog::setQuiet(true);
        library_.loadStyleSheetText(R"({ "colors": {}, "textStyles": {} })");
        library_.loadSymbolsText(kSplash, "splash.json");
        // Validation comes after the symbols are loaded, because it follows the references between
        // them.
        library_.validate();
        ASSERT_TRUE(library_.errors().empty());
    }
    void TearDown() override { TraceLog::setQuiet(false); }

    LayoutLibrary library_;
};

TEST_F(LayoutCheckerTest, PathsThatTheLayoutHasPass) {
    // Steps may leave out levels: "pormelLogo/updatePopup/msg" skips "card", and
    // "updatePopup/card" skips "pormelLogo".
    LayoutRequirements::Map wanted = {
        {"SplashScreen", {"pormelLogo", "pormelLogo/updatePopup/msg", "updatePopup/card"}}};
    EXPECT_TRUE(LayoutChecker(library_).check(wanted).empty());
}

TEST_F(LayoutCheckerTest, AMissingPathIsReportedWithWhereItStopped) {
    LayoutRequirements::Map wanted = {
        {"SplashScreen", {"pormelLogo/updatePopup/title", "btPlay", "pormelLogo/updatePopup/msg"}},
        {"LoginScreen", {"login"}}};
    auto problems = LayoutChecker(library_).check(wanted);
    // The part in parentheses names the first step that failed and the path reached before it. The
    // third path exists and adds no line, and a symbol that is absent gets one line with the
    // number of its paths.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "SplashScreen: missing 'pormelLogo/updatePopup/title' (no 'title' "
                            "inside 'pormelLogo/updatePopup')",
                            "SplashScreen: missing 'btPlay' (no 'btPlay' in the symbol)",
                            "LoginScreen: no layout symbol, but the code reaches 1 instance "
                            "path(s) in it"}));
}

TEST_F(LayoutCheckerTest, DeclarationsAccumulateInTheRegistry) {
    LayoutRequirements::clear();
    EXPECT_TRUE(LayoutRequirements::declare("SplashScreen", {"pormelLogo"}));
    // "pormelLogo" is declared for the second time and must be kept once.
    LayoutRequirements::declare("SplashScreen", {"pormelLogo", "nothere"});
    EXPECT_EQ(LayoutRequirements::all().at("SplashScreen"),
              (std::vector<std::string>{"pormelLogo", "nothere"}));
    // Without an argument the check takes the paths declared in the registry.
    auto problems = LayoutChecker(library_).check();
    LayoutRequirements::clear();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("'nothere'"), std::string::npos);
}

// Throws from its hook, so a check that ran hooks would give itself away in the reported problems.
class ThrowingHook : public Container, public LayoutAware {
public:
    void onLayoutBuilt() override { throw std::runtime_error("reached for a missing child"); }
};

TEST_F(LayoutCheckerTest, BadFilesAndSymbolsThatFailToBuildAreReportedWithoutRunningHooks) {
    ClassRegistry::add<ThrowingHook>("SplashScreen");
    // These symbols join the ones from SetUp, so SplashScreen can still be checked beside the bad
    // ones.
    library_.loadSymbolsText(R"({ "symbols": {
      "Loop": { "children": [ { "symbol": "Loop", "name": "again" } ] },
      "Broken": { "children": [ { "type": "blob" } ] } } })",
                             "more.json");
    library_.validate();
    auto problems = LayoutChecker(library_).check({{"SplashScreen", {"pormelLogo"}}});
    ClassRegistry::remove("SplashScreen");
    auto has = [&](const std::string& part) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(part) != std::string::npos; });
    };
    // A child without a name is identified by its position, counted from 1.
    EXPECT_TRUE(has("more.json: Broken: instance #1: unknown type 'blob'"));
    EXPECT_TRUE(has("more.json: Loop: symbol cycle"));
    EXPECT_FALSE(has("missing child")) << "onLayoutBuilt is not run by the check";
    EXPECT_FALSE(has("SplashScreen")) << "the registered class is built and filled";
}

} // namespace
} // namespace tribolan
