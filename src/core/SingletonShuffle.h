#pragma once
// The shuffle of the session state: a sort whose comparison is a fair coin. The sort
// is a merge sort of our own, because the standard sorts require a consistent
// comparison and may misbehave with a random one; a merge sort is safe with any.

#include <vector>

namespace tribolan {

template <class T> void Singleton::shuffle(std::vector<T>& list) {
    if (list.size() < 2) return;
    std::vector<T> buffer(list.size());
    // Bottom-up merge sort: runs of width 1, 2, 4, ...
    for (size_t width = 1; width < list.size(); width *= 2) {
        for (size_t lo = 0; lo < list.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, list.size());
            size_t hi = std::min(lo + 2 * width, list.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // A draw below 0.5 puts the first element before the second.
                if (drawRandom() < 0.5)
                    buffer[k++] = list[i++];
                else
                    buffer[k++] = list[j++];
            }
            while (i < mid)
                buffer[k++] = list[i++];
            while (j < hi)
                buffer[k++] = list[j++];
        }
        list.swap(buffer);
    }
}

} // namespace tribolan
