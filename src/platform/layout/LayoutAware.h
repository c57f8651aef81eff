#pragma once
// LayoutAware: an optional interface of a registered layout class. The loader calls
// onLayoutBuilt() once the object holds everything the layout gives it: its children
// (whose own hooks have already run), its timeline, its instance name and placement,
// and the texts its parent's instance sets. That is where the class finds its named
// children and wires its behaviour.

namespace tribolan {

class LayoutAware {
public:
    virtual ~LayoutAware() = default;
    virtual void onLayoutBuilt() = 0;
};

} // namespace tribolan
