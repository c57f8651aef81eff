#pragma once
// ClassRegistry: code classes of layout symbols, by class name, the way linkage
// classes work. When the loader builds a symbol whose class is registered, it calls
// the factory for the object and fills it with the layout's children and timeline,
// instead of making a plain Container, Clip or Button. A class is registered once,
// usually from a static initialiser in its own .cpp:
//
//     static const bool registered = ClassRegistry::add<Porta147>("Porta_147");
//
// A clip symbol's class must derive from Clip, a button's from Button.

#include "platform/display/Container.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Container>()>;

    /// Registers (or replaces) the factory of a class name; returns true.
    static bool add(const std::string& className, Factory factory);
    /// Registers a class made with its default constructor.
    template <class T> static bool add(const std::string& className) {
        return add(className, [] { return std::make_shared<T>(); });
    }
    static void remove(const std::string& className);
    static bool has(const std::string& className);
    /// A new object of the class, or nullptr when it is not registered.
    static std::shared_ptr<Container> construct(const std::string& className);
    static std::vector<std::string> classNames();
};

} // namespace tribolan
