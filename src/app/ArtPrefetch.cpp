#include "app/ArtPrefetch.h"

#include "platform/layout/LayoutLibrary.h"
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>

namespace tribolan {
namespace {

/// More queued than this and the worker is behind: the next symbol waits.
constexpr size_t kMaxOutstanding = 24;
constexpr float kStageWidth = 1280;
constexpr float kStageHeight = 720;

} // namespace

const std::vector<std::string>& ArtPrefetch::firstSymbols() {
    static const std::vector<std::string> first = {
        "SplashScreen",     "LoginScreen",       "InitialScreen",
        "ChooseCharScreen", "InstructionScreen", "CategoryScreen",
        "GameLvl1Screen",   "GameLvl2Screen",    "GameLvl3Screen"};
    return first;
}

void ArtPrefetch::startFirstScreen(const LayoutLibrary& layouts, int width, int height,
                                   std::shared_ptr<SvgRasterQueue> queue) {
    auto tree = layouts.createArt(firstSymbols().front());
    if (!tree) return;
    // The stage is letterboxed into the window at the larger scale that fits.
    float scale = std::min(static_cast<float>(width) / kStageWidth,
                           static_cast<float>(height) / kStageHeight);
    SdlRenderer::prepareAhead(*tree, scale, {0, 0, kStageWidth, kStageHeight}, std::move(queue));
}

ArtPrefetch::ArtPrefetch(const LayoutLibrary& layouts, SdlRenderer& renderer)
    : layouts_(layouts), renderer_(renderer) {
    for (const std::string& name : firstSymbols())
        if (layouts_.has(name)) order_.push_back(name);
    // Then the other screens and pop-ups; their parts come with them.
    for (const std::string& name : layouts_.classNames()) {
        bool whole = name.ends_with("Screen") || name.starts_with("PopUp");
        if (whole && std::find(order_.begin(), order_.end(), name) == order_.end())
            order_.push_back(name);
    }
}

void ArtPrefetch::step() {
    float scale = renderer_.outputScale();
    if (scale != scale_) {
        // Another window size: the art is drawn at other sizes, make it again.
        scale_ = scale;
        next_ = 0;
    }
    if (finished() || renderer_.preparing() > kMaxOutstanding) return;
    std::vector<LayoutError> ignored; // the loading already reported them
    auto tree = layouts_.create(order_[next_++], ignored, false);
    if (tree) renderer_.prepare(*tree);
}

} // namespace tribolan
