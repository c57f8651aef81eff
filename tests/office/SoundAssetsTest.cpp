// The shipped sound files, decoded by SDL_mixer as the game decodes them: each exists,
// lasts as long as it should (the music exactly one pass of its score, so the loop has
// no seam to jump), is not clipped, and no effect is much louder than the music.

#include "office/SoundAssets.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tribolan {
namespace {

struct Decoded {
    double seconds = 0;
    double peak = 0;     ///< 0..1 of full scale
    double loudDb = -99; ///< RMS of the sounding 50 ms blocks, dBFS
};

class SoundAssetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The dummy driver needs no sound card; the decoder needs an opened mixer.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 2048) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        open_ = true;
        for (const char* name : SoundAssets::kNames)
            decoded_[name] = decode(name);
    }
    static void TearDownTestSuite() {
        if (!open_) return;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }
    void SetUp() override {
        if (!open_) GTEST_SKIP() << "no audio output to decode with: " << SDL_GetError();
    }

    static Decoded decode(const std::string& name) {
        Decoded d;
        const auto file = SoundAssets::file(TRIBOLAN_SOURCE_DIR, name);
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) return d;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(Sint16);
        d.seconds = double(count) / channels / frequency;
        // 50 ms blocks; a sound shorter than that is one block.
        const size_t block =
            std::max<size_t>(1, std::min(size_t(frequency / 20) * channels, count));
        std::vector<double> blocks;
        for (size_t start = 0; start + block <= count; start += block) {
            double sum = 0;
            for (size_t i = start; i < start + block; ++i) {
                const double s = samples[i] / 32768.0;
                d.peak = std::max(d.peak, std::abs(s));
                sum += s * s;
            }
            blocks.push_back(sum / block);
        }
        for (size_t i = blocks.size() * block; i < count; ++i)
            d.peak = std::max(d.peak, std::abs(samples[i] / 32768.0));
        double loud = 0;
        int n = 0;
        for (double b : blocks)
            if (10 * std::log10(std::max(b, 1e-12)) > -45) loud += b, ++n;
        if (n > 0) d.loudDb = 10 * std::log10(loud / n);
        Mix_FreeChunk(chunk);
        return d;
    }

    static bool open_;
    static std::map<std::string, Decoded> decoded_;
};

bool SoundAssetsTest::open_ = false;
std::map<std::string, Decoded> SoundAssetsTest::decoded_;

TEST_F(SoundAssetsTest, EachSoundDecodesAndLastsAsLongAsItShould) {
    struct Length {
        const char* name;
        double min, max; ///< seconds
    };
    const Length lengths[] = {
        // One pass of the score: bars x 4 beats at the score's tempo.
        {"BgHome", 80.0 - 0.002, 80.0 + 0.002},   // 32 bars at 96
        {"GameLvl1", 76.8 - 0.002, 76.8 + 0.002}, // 32 bars at 100
        {"GameLvl2", 64.0 - 0.002, 64.0 + 0.002}, // 32 bars at 120
        {"ClickSound", 0.01, 0.1},                // a tap's tick
        {"DoorSound", 0.5, 1.5},                  // played once
        {"EmailSound", 0.6, 1.0 + 0.002},         // five in a row fill its 5 s call
        {"PhoneSound", 1.5, 2.5},                 // a ring and its pause; five in a row
        {"AssistentSound", 0.8, 2.0},             // played twice
    };
    for (const Length& l : lengths) {
        const Decoded& d = decoded_.at(l.name);
        EXPECT_GE(d.seconds, l.min) << l.name << " does not decode, or is too short";
        EXPECT_LE(d.seconds, l.max) << l.name;
    }
}

TEST_F(SoundAssetsTest, NothingIsClippedAndTheEffectsSitNearTheMusic) {
    double quietestMusic = 0;
    for (const char* music : {"BgHome", "GameLvl1", "GameLvl2"}) {
        // The game plays music at 0.6 of its level.
        const double played = decoded_.at(music).loudDb + 20 * std::log10(0.6);
        quietestMusic = quietestMusic == 0 ? played : std::min(quietestMusic, played);
    }
    for (const auto& [name, d] : decoded_) {
        EXPECT_LT(d.peak, 0.98) << name << " reaches full scale";
        EXPECT_GT(d.loudDb, -40) << name << " is barely audible";
        EXPECT_LT(d.loudDb, quietestMusic + 6) << name << " is much louder than the music";
    }
}

} // namespace
} // namespace tribolan
