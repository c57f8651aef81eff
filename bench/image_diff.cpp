// image_diff A.png B.png: how far two pictures of the same size differ, to check that a
// change to the renderer leaves what a screen shows as it was. Prints the number of
// pixels that differ, the largest difference of one channel and the box they lie in;
// exits 0 when the pictures are the same within the tolerance (a channel difference,
// default 0), 1 when not, 2 when a picture cannot be read.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

SDL_Surface* load(const char* path) {
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argb;
}

uint32_t at(const SDL_Surface* s, int x, int y) {
    auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: image_diff A.png B.png [tolerance]\n");
        return 2;
    }
    int tolerance = argc > 3 ? std::atoi(argv[3]) : 0;
    SDL_Surface* a = load(argv[1]);
    SDL_Surface* b = load(argv[2]);
    if (!a || !b || a->w != b->w || a->h != b->h) {
        std::fprintf(stderr, "image_diff: cannot compare %s and %s\n", argv[1], argv[2]);
        return 2;
    }
    long differing = 0;
    int largest = 0;
    int left = a->w, top = a->h, right = -1, bottom = -1;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            uint32_t p = at(a, x, y), q = at(b, x, y);
            int worst = 0;
            for (int shift : {24, 16, 8, 0}) {
                int d = std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                 static_cast<int>((q >> shift) & 0xFF));
                worst = std::max(worst, d);
            }
            if (worst <= tolerance) continue;
            ++differing;
            largest = std::max(largest, worst);
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (differing == 0) {
        std::printf("same\n");
    } else {
        std::printf("%ld pixels differ (largest channel difference %d) within x %d-%d, y %d-%d\n",
                    differing, largest, left, right, top, bottom);
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return differing == 0 ? 0 : 1;
}
