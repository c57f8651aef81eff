#pragma once
// Clip: a container with a timeline, like a movie clip. The playhead runs from frame 1
// to totalFrames() and wraps back to frame 1 while playing; a stopped clip holds its
// frame. Frame scripts run when the playhead enters their frame (by playing or by a
// goto to a different frame); after each script the clip looks at its own state
// again, because the script may have moved it. Children are animated by tracks of
// keyframes, keyed by the child's instance name. A clip advances only while it is on
// the stage: the Stage ticks it once per frame.
//
// Raises: nothing itself; frame scripts raise the game's animation events.

#include "platform/display/Container.h"
#include "platform/display/Keyframe.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tribolan {

class Clip : public Container {
public:
    using FrameScript = std::function<void(Clip&)>;
    /// Most frame scripts run back to back when each moves the playhead (a loop of gotos).
    static constexpr int kMaxScriptChain = 64;

    Clip();

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    void setTotalFrames(int frames);
    bool isPlaying() const { return playing_; }

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    /// Label forms; an unknown label is logged and ignored.
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(const std::string& label);
    void nextFrame(); ///< one frame on (not past the last), then stop
    void prevFrame(); ///< one frame back (not before the first), then stop

    /// Sets (replaces) the script of a frame; an empty function removes it.
    void addFrameScript(int frame, FrameScript script);
    void addLabel(const std::string& label, int frame);
    /// Frame of a label, or 0 when unknown.
    int frameOfLabel(const std::string& label) const;
    /// The label at or before the current frame ("" when none).
    std::string currentLabel() const;

    /// Sets the keyframes of the child with that instance name (sorted by frame).
    void setTrack(const std::string& childName, std::vector<Keyframe> keyframes);
    bool hasTrack(const std::string& childName) const;

    /// One display frame: the first call runs the script of the current frame
    /// (as the first frame is entered), later calls advance while playing. Called by
    /// the Stage for every clip on the stage, parents before children.
    void tick();

private:
    void enterFrame(int frame);
    void runScripts();
    void applyTracks();
    int clampFrame(int frame) const;

    int currentFrame_ = 1;
    int totalFrames_ = 1;
    bool playing_ = true;
    bool started_ = false;
    bool inScript_ = false;
    bool scriptPending_ = false; ///< a script moved the playhead; run the new frame's next
    std::map<int, FrameScript> scripts_;
    std::map<std::string, int> labels_;
    std::map<std::string, std::vector<Keyframe>> tracks_;
};

using ClipPtr = std::shared_ptr<Clip>;

} // namespace tribolan
