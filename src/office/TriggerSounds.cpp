#include "office/TriggerSounds.h"

#include "platform/audio/AudioBackend.h"

namespace tribolan {

void TriggerSounds::start(int channel, float volume) {
    if (!valid(channel)) return;
    const Trigger& trigger = kTriggers[channel];
    // A channel rings once at a time: an earlier play would be left beyond reach of
    // the channel's stop and of the volume.
    stop(channel);
    // The backend counts repeats after the first play.
    playing_[channel] = audio_.play(trigger.asset, volume, trigger.plays - 1);
}

void TriggerSounds::stop(int channel) {
    if (!valid(channel) || playing_[channel] < 0) return;
    audio_.stop(playing_[channel]);
    playing_[channel] = -1;
}

void TriggerSounds::setVolume(float volume) {
    // Play ids are never reused, so an id whose sound has ended is simply ignored.
    for (int id : playing_)
        if (id >= 0) audio_.setVolume(id, volume);
}

} // namespace tribolan
