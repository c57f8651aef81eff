#pragma once
// SvgRasterQueue: rasterises SVG documents on a worker thread, so that a screen's art
// can be made ahead, before the frame that first shows it. Results wait until the main
// thread takes them (textures are made there only). A job still waiting when the main
// thread needs it is taken back and done on the main thread; one under way is waited for.
// The worker touches nothing but the job's own text and the surface it makes.

#include "platform/media/ImageDecoder.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tribolan {

class SvgRasterQueue {
public:
    struct Result {
        std::string key;
        SurfacePtr surface; ///< nullptr: the document could not be rasterised
        bool opaque = false;
    };

    SvgRasterQueue() = default;
    ~SvgRasterQueue();
    SvgRasterQueue(const SvgRasterQueue&) = delete;
    SvgRasterQueue& operator=(const SvgRasterQueue&) = delete;

    /// Queues a document to rasterise at width x height pixels, unless that key is
    /// already queued, under way or done and not yet taken.
    void submit(const std::string& key, std::string document, int width, int height);
    bool has(const std::string& key) const;
    /// The result of a key, waiting for it when it is under way (nothing when the key
    /// was never submitted or was taken already).
    std::optional<Result> take(const std::string& key);
    /// Results done so far, until their pixels pass `maxBytes` (at least one).
    std::vector<Result> takeDone(size_t maxBytes);
    /// Jobs not yet taken (queued, under way or done).
    size_t outstanding() const;
    /// Pixels bytes of the jobs not yet taken (for a memory bound).
    size_t outstandingBytes() const;
    /// Blocks until every queued job is done (benchmarks and tests).
    void waitIdle();

    /// True when every pixel is fully opaque.
    static bool opaque(const SDL_Surface* surface);

private:
    struct Job {
        std::string key;
        std::string document;
        int width = 0;
        int height = 0;
    };
    void run();
    static Result rasterise(const Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job> queue_;
    std::string working_; ///< key of the job under way ("" when none)
    std::map<std::string, Result> done_;
    size_t bytes_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace tribolan
