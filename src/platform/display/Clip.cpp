#include "platform/display/Clip.h"

#include "platform/log/CallLogged.h"

#include <algorithm>

namespace tribolan {
namespace {

/// The value of a keyframe property at keyframe `index`: from the last keyframe at or
/// before it that sets the property, else from the first later one that does (so a
/// frame before a property's first key shows that key's value).
template <class T>
std::optional<T> valueAt(const std::vector<Keyframe>& keys, size_t index,
                         std::optional<T> Keyframe::*member) {
    for (size_t i = index + 1; i-- > 0;) {
        if (keys[i].*member) return keys[i].*member;
    }
    for (size_t i = index + 1; i < keys.size(); ++i) {
        if (keys[i].*member) return keys[i].*member;
    }
    return std::nullopt;
}

} // namespace

Clip::Clip() = default;

void Clip::setTotalFrames(int frames) {
    totalFrames_ = std::max(1, frames);
    currentFrame_ = std::min(currentFrame_, totalFrames_);
}

void Clip::play() {
    playing_ = true;
}

void Clip::stop() {
    playing_ = false;
}

void Clip::gotoAndStop(int frame) {
    playing_ = false;
    int target = clampFrame(frame);
    if (target != currentFrame_) enterFrame(target);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = true;
    int target = clampFrame(frame);
    if (target != currentFrame_) enterFrame(target);
}

void Clip::gotoAndStop(const std::string& label) {
    int frame = frameOfLabel(label);
    if (frame == 0) {
        TraceLog::write("Clip '" + name + "': no label '" + label + "'");
        return;
    }
    gotoAndStop(frame);
}

void Clip::gotoAndPlay(const std::string& label) {
    int frame = frameOfLabel(label);
    if (frame == 0) {
        TraceLog::write("Clip '" + name + "': no label '" + label + "'");
        return;
    }
    gotoAndPlay(frame);
}

void Clip::nextFrame() {
    playing_ = false;
    if (currentFrame_ < totalFrames_) enterFrame(currentFrame_ + 1);
}

void Clip::prevFrame() {
    playing_ = false;
    if (currentFrame_ > 1) enterFrame(currentFrame_ - 1);
}

void Clip::addFrameScript(int frame, FrameScript script) {
    if (script) {
        scripts_[frame] = std::move(script);
    } else {
        scripts_.erase(frame);
    }
}

void Clip::addLabel(const std::string& label, int frame) {
    labels_[label] = frame;
}

int Clip::frameOfLabel(const std::string& label) const {
    auto it = labels_.find(label);
    return it == labels_.end() ? 0 : it->second;
}

std::string Clip::currentLabel() const {
    std::string best;
    int bestFrame = 0;
    for (const auto& [label, frame] : labels_) {
        if (frame <= currentFrame_ && frame > bestFrame) {
            best = label;
            bestFrame = frame;
        }
    }
    return best;
}

void Clip::setTrack(const std::string& childName, std::vector<Keyframe> keyframes) {
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
    if (keyframes.empty()) {
        tracks_.erase(childName);
    } else {
        tracks_[childName] = std::move(keyframes);
    }
    // Shown right away, so the child is in place even before the first tick.
    applyTracks();
}

bool Clip::hasTrack(const std::string& childName) const {
    return tracks_.count(childName) != 0;
}

void Clip::tick() {
    if (!started_) {
        enterFrame(currentFrame_);
        return;
    }
    if (!playing_) return;
    int next = currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1;
    if (next != currentFrame_) enterFrame(next);
}

void Clip::enterFrame(int frame) {
    currentFrame_ = frame;
    started_ = true;
    applyTracks();
    if (inScript_) {
        // A goto inside a script: the running script finishes first, then the loop in
        // runScripts() runs this frame's script. No recursion, however the scripts chain.
        scriptPending_ = true;
        return;
    }
    runScripts();
}

void Clip::runScripts() {
    // A script may remove this clip from the tree and so drop its last owner.
    std::shared_ptr<DisplayObject> keepAlive = weak_from_this().lock();
    inScript_ = true;
    int chain = 0;
    do {
        scriptPending_ = false;
        auto it = scripts_.find(currentFrame_);
        if (it == scripts_.end()) continue;
        FrameScript script = it->second; // the script may replace itself
        callLogged([&] { script(*this); },
                   [&] {
                       return "Exception in frame script " + std::to_string(currentFrame_) +
                              " of '" + name + "'";
                   });
    } while (scriptPending_ && ++chain < kMaxScriptChain);
    if (scriptPending_) {
        TraceLog::write("Clip '" + name +
                        "': frame scripts kept moving the playhead; stopped at frame " +
                        std::to_string(currentFrame_));
    }
    scriptPending_ = false;
    inScript_ = false;
}

void Clip::applyTracks() {
    for (const auto& track : tracks_) {
        // Named references, not a structured binding: lambdas below capture them.
        const std::vector<Keyframe>& keys = track.second;
        DisplayObjectPtr child = getChildByName(track.first);
        if (!child) continue;

        // The keyframe in force: the last one at or before the current frame.
        size_t index = 0;
        bool before = true;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].frame <= currentFrame_) {
                index = i;
                before = false;
            }
        }
        const Keyframe& key = keys[index];
        bool tweening =
            !before && key.tween && index + 1 < keys.size() && keys[index + 1].frame > key.frame;
        float t = 0;
        if (tweening) {
            float span = static_cast<float>(keys[index + 1].frame - key.frame);
            t = eased(key.ease, static_cast<float>(currentFrame_ - key.frame) / span);
        }

        auto apply = [&](float& property, std::optional<float> Keyframe::*member) {
            std::optional<float> from = valueAt(keys, index, member);
            if (!from) return;
            if (tweening) {
                std::optional<float> to = valueAt(keys, index + 1, member);
                property = *from + (*to - *from) * t;
            } else {
                property = *from;
            }
        };
        apply(child->x, &Keyframe::x);
        apply(child->y, &Keyframe::y);
        apply(child->scaleX, &Keyframe::scaleX);
        apply(child->scaleY, &Keyframe::scaleY);
        apply(child->rotation, &Keyframe::rotation);
        apply(child->alpha, &Keyframe::alpha);
        if (auto visible = valueAt(keys, index, &Keyframe::visible)) child->visible = *visible;
        if (auto frame = valueAt(keys, index, &Keyframe::childFrame)) {
            if (auto* nested = dynamic_cast<Clip*>(child.get())) nested->gotoAndStop(*frame);
        }
    }
}

int Clip::clampFrame(int frame) const {
    return std::clamp(frame, 1, totalFrames_);
}

} // namespace tribolan
