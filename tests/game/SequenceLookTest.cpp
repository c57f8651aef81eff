// The intern's sequences as pictures: every sequence of every level, for both sexes, is
// drawn at its start, at each announcement and at its end. With TRIBOLAN_PREVIEW_DIR
// set, each becomes a contact sheet (sequence_L<level>_<channel>_<sex>.png) to look at.

#include "core/Constants.h"
#include "game/GameLvl3Screen.h"
#include "game/OfficeSequenceRig.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/text/TextMeasurer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tribolan::test {
namespace {

constexpr int kColumns = 4;
// Thumbnails are half a screenshot in each direction, so a sheet of four columns is as wide as two
// full pictures.
constexpr int kThumbW = Screenshot::kWidth / 2, kThumbH = Screenshot::kHeight / 2;

class SequenceLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts_ = std::make_shared<FontLibrary>();
        // The measurer is installed through a static call and outlives the fixture, so TearDown
        // has to take it out again or the next test would measure text with this one's fonts.
        SdlTextMeasurer::installFor(fonts_);
    }
    void TearDown() override { TextMeasurer::install(nullptr); }

    /// Plays the sequence, drawing the frames worth looking at; returns how many.
    int sheet(OfficeSequenceRig& rig, int channel, const std::string& name) {
        std::vector<SurfacePtr> shots;
        auto shoot = [&] {
            std::string error;
            SurfacePtr shot = Screenshot::render(*rig.stage, fonts_, 0xFFFFFF, &error);
            EXPECT_TRUE(shot) << error;
            if (shot) shots.push_back(std::move(shot));
        };
        rig.start(channel);
        shoot();
        size_t seen = 0;
        // The loop ends on the frame that raises the question. The 600 frames bound a sequence
        // that never gets there, and the check on questionFrames below then fails.
        for (int i = 0; i < 600 && rig.questionFrames.empty(); ++i) {
            rig.frame();
            // A picture is taken when the count of announcements grew during the frame, so two on
            // the same frame share one picture. Counting starts from zero, so anything heard
            // during start() shows up as a picture after the first frame.
            if (rig.heard.size() != seen) shoot();
            seen = rig.heard.size();
        }
        EXPECT_EQ(rig.questionFrames.size(), 1u) << name;
        if (const char* dir = std::getenv("TRIBOLAN_PREVIEW_DIR")) save(shots, dir, name);
        return static_cast<int>(shots.size());
    }

    static void save(const std::vector<SurfacePtr>& shots, const std::string& dir,
                     const std::string& name) {
        // Rounds up so that a partly filled last row still gets its height: 5 shots give (5 + 3) /
        // 4 = 2 rows.
        const int rows = static_cast<int>((shots.size() + kColumns - 1) / kColumns);
        SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, kThumbW * kColumns, kThumbH * rows, 32,
                                                        SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(sheet);
        SDL_FillRect(sheet.get(), nullptr, 0xFF202020);
        for (size_t i = 0; i < shots.size(); ++i) {
            // Shot 5 lands in column 1 of row 1. The picture is 4 pixels smaller than its cell,
            // which leaves the grey fill showing as a gap between neighbours.
            SDL_Rect to{static_cast<int>(i % kColumns) * kThumbW,
                        static_cast<int>(i / kColumns) * kThumbH, kThumbW - 4, kThumbH - 4};
            SDL_BlitScaled(shots[i].get(), nullptr, sheet.get(), &to);
        }
        IMG_SavePNG(sheet.get(), (dir + "/" + name + ".png").c_str());
        if (std::getenv("TRIBOLAN_PREVIEW_FRAMES"))
            for (size_t i = 0; i < shots.size(); ++i)
                IMG_SavePNG(shots[i].get(),
                            (dir + "/" + name + "_" + std::to_string(i) + ".png").c_str());
    }

    std::shared_ptr<FontLibrary> fonts_;
};

TEST_F(SequenceLookTest, EverySequenceDrawsAtItsStartAnnouncementsAndEnd) {
    const char* channels[] = {"door", "email", "phone", "manager"};
    for (int level = 1; level <= 3; ++level) {
        for (int channel = 0; channel < 4; ++channel) {
            if (level == 3 && channel == Constants::DOOR) continue;
            for (bool man : {false, true}) {
                const std::string name = "sequence_L" + std::to_string(level) + "_" +
                                         channels[channel] + (man ? "_M" : "_F");
                SCOPED_TRACE(name);
                OfficeSequenceRig rig(level, man, {0.6});
                if (level == 3) dynamic_cast<GameLvl3Screen&>(*rig.screen).randomizeAnimation();
                // The start always gives one picture when it renders, so two means at least one
                // announcement was heard and drawn as well.
                EXPECT_GE(sheet(rig, channel, name), 2);
            }
        }
    }
}

} // namespace
} // namespace tribolan::test
