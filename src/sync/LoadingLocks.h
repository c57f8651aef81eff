#pragma once
// LoadingLocks: the named flags of one main menu's synchronisation: `questions`,
// `match` and `firstGameCheck`. A name stays known once its lock has been taken, also
// after it is released; only clear() (the retry button) forgets the names.

#include <map>
#include <string>

namespace tribolan {

class LoadingLocks {
public:
    static constexpr const char* QUESTIONS = "questions";
    static constexpr const char* MATCH = "match";
    static constexpr const char* FIRST_GAME_CHECK = "firstGameCheck";

    void take(const std::string& name) { locks_[name] = true; }
    void release(const std::string& name) {
        auto it = locks_.find(name);
        if (it != locks_.end()) it->second = false;
    }
    bool taken(const std::string& name) const {
        auto it = locks_.find(name);
        return it != locks_.end() && it->second;
    }
    /// True when any lock is taken now.
    bool anyTaken() const {
        for (const auto& [name, on] : locks_)
            if (on) return true;
        return false;
    }
    /// True when any name is known, taken or not (a synchronisation already ran).
    bool anyKnown() const { return !locks_.empty(); }
    void clear() { locks_.clear(); }

private:
    std::map<std::string, bool> locks_;
};

} // namespace tribolan
