#include "platform/layout/ClassRegistry.h"

#include <map>

namespace tribolan {
namespace {

// A function-local map: registrations from static initialisers of other files may run
// before any global of this file is constructed.
std::map<std::string, ClassRegistry::Factory>& factories() {
    static std::map<std::string, ClassRegistry::Factory> map;
    return map;
}

} // namespace

bool ClassRegistry::add(const std::string& className, Factory factory) {
    if (factory) {
        factories()[className] = std::move(factory);
    } else {
        factories().erase(className);
    }
    return true;
}

void ClassRegistry::remove(const std::string& className) {
    factories().erase(className);
}

bool ClassRegistry::has(const std::string& className) {
    return factories().count(className) != 0;
}

std::shared_ptr<Container> ClassRegistry::construct(const std::string& className) {
    auto it = factories().find(className);
    if (it == factories().end()) return nullptr;
    return it->second();
}

std::vector<std::string> ClassRegistry::classNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories())
        names.push_back(name);
    return names;
}

} // namespace tribolan
