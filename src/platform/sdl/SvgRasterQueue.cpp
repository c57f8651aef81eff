/*
 * Moves each job from queue_ through working_ to done_, with mutex_ guarding the moves while the
 * decoding itself runs unlocked. The first accepted submit starts the worker; wake_ tells it of
 * jobs or shutdown, and finished_ tells take and waitIdle that a job has ended. bytes_ follows the
 * same path: it grows by the requested size on submit, is corrected to the real surface in run,
 * and shrinks when a result is taken.
 */
#include "platform/sdl/SvgRasterQueue.h"

#include <SDL.h>

namespace tribolan {
namespace {

size_t pixelBytes(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

} // namespace

SvgRasterQueue::~SvgRasterQueue() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. Waiting jobs are dropped, but one being decoded is finished before join
        // returns.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SvgRasterQueue::submit(const std::string& key, std::string document, int width, int height) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (working_ == key || done_.count(key)) return;
        for (const Job& job : queue_)
            if (job.key == key) return;
        queue_.push_back({key, std::move(document), width, height});
        bytes_ += pixelBytes(width, height);
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool SvgRasterQueue::has(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (working_ == key || done_.count(key)) return true;
    for (const Job& job : queue_)
        if (job.key == key) return true;
    return false;
}

std::optional<SvgRasterQueue::Result> SvgRasterQueue::take(const std::string& key) {
    std::unique_lock lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->key != key) continue;
        Job job = std::move(*it);
        queue_.erase(it);
        bytes_ -= pixelBytes(job.width, job.height);
        // Decoding without the lock lets the worker go on with other jobs meanwhile.
        lock.unlock();
        return rasterise(job); // quicker than waiting for the jobs before it
    }
    // run stores the result before it clears working_, both under the lock, so a job that has just
    // ended is found below; a failed one is found too, with a null surface.
    finished_.wait(lock, [&] { return working_ != key; });
    auto found = done_.find(key);
    if (found == done_.end()) return std::nullopt;
    Result result = std::move(found->second);
    done_.erase(found);
    if (result.surface) bytes_ -= pixelBytes(result.surface->w, result.surface->h);
    return result;
}

std::vector<SvgRasterQueue::Result> SvgRasterQueue::takeDone(size_t maxBytes) {
    std::lock_guard lock(mutex_);
    std::vector<Result> results;
    size_t taken = 0;
    // The limit is tested before each result, so the last one may pass it: with a limit of 100000
    // and results of 60000 bytes, two are taken. They come in key order, and failures add no
    // bytes.
    while (!done_.empty() && (results.empty() || taken < maxBytes)) {
        auto it = done_.begin();
        if (it->second.surface) {
            size_t bytes = pixelBytes(it->second.surface->w, it->second.surface->h);
            bytes_ -= bytes;
            taken += bytes;
        }
        results.push_back(std::move(it->second));
        done_.erase(it);
    }
    return results;
}

size_t SvgRasterQueue::outstanding() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + done_.size() + (working_.empty() ? 0 : 1);
}

size_t SvgRasterQueue::outstandingBytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void SvgRasterQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    // The worker pops a job and sets working_ under one lock, so a job under way never looks idle.
    // Finished results may still be waiting in done_.
    finished_.wait(lock, [&] { return queue_.empty() && working_.empty(); });
}

void SvgRasterQueue::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        working_ = job.key;
        lock.unlock();
        Result result = rasterise(job);
        lock.lock();
        // What it holds now counts by the surface made (a failure holds nothing).
        bytes_ -= pixelBytes(job.width, job.height);
        if (result.surface) bytes_ += pixelBytes(result.surface->w, result.surface->h);
        done_[job.key] = std::move(result);
        working_.clear();
        finished_.notify_all();
    }
}

SvgRasterQueue::Result SvgRasterQueue::rasterise(const Job& job) {
    Result result;
    result.key = job.key;
    result.surface = ImageDecoder::decodeSvg(job.document, job.width, job.height);
    result.opaque = opaque(result.surface.get());
    return result;
}

bool SvgRasterQueue::opaque(const SDL_Surface* surface) {
    if (!surface) return false;
    const SDL_PixelFormat* format = surface->format;
    // Without alpha bits the pixels are solid, but a palette can carry alpha of its own, so a
    // surface with one is answered with false.
    if (format->Amask == 0) return format->palette == nullptr;
    // Pixels in these layouts are not examined; false is the cautious answer, as it only means
    // that opacity was not established.
    if (format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                      y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & format->Amask) != format->Amask) return false;
    }
    return true;
}

} // namespace tribolan
