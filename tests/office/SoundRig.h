#pragma once
// SoundRig: a sound controller on a stage with the recording backends, the real
// switch layouts and a screen to tap on, for the sound controller's tests.

#include "core/GameServices.h"
#include "office/SoundChoiceStore.h"
#include "office/SoundController.h"
#include "platform/analytics/RecordingTracker.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/display/Stage.h"
#include "platform/layout/LayoutLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace tribolan::test {

/// Keeps the choices in memory, as the database would between two runs.
class MemoryChoiceStore : public SoundChoiceStore {
public:
    explicit MemoryChoiceStore(SoundChoices* slot) : slot_(slot) {}
    SoundChoices load() override { return *slot_; }
    void save(const SoundChoices& choices) override { *slot_ = choices; }

private:
    SoundChoices* slot_;
};

class SoundRig {
public:
    SoundRig();
    ~SoundRig();

    /// A new controller (a new run) on the same stored choices.
    void restart();
    /// A full-stage screen on the stage, as a screen controller's would be.
    std::shared_ptr<Container> makeScreen(const std::string& name);

    /// A tap at a stage point (press and release).
    void tapAt(Point p);
    /// A tap in the middle of a switch's visible piece.
    void tapMusicButton();
    void tapEffectsButton();
    /// A tap on the screen away from the switches.
    void tapScreen() { tapAt({20, 700}); }

    /// How many times the click has been asked to play.
    size_t clicks() const { return audio.playsOf(SoundController::kClickSound).size(); }
    /// The channel of the latest play of a sound (-1 when none).
    int lastChannelOf(const std::string& sound) const;
    /// The sounds playing now, by name, in start order.
    std::vector<std::string> playingSounds() const;

    RecordingAudio audio;
    RecordingTracker tracker;
    SoundChoices stored;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<SoundController> sound;

private:
    void tapPiece(const BtSoundScreenPtr& button);

    GameServices services_;
    static LayoutLibrary& layouts();
};

} // namespace tribolan::test
