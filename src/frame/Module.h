#pragma once

// A subsystem in the running program. The composition root lists the
// modules once, in layer order, and runs the phases over all of them:
// `declare` (its menu rows, settings rows and typed settings, hub page, named
// actions, busy states and the services it publishes), then `link` (it looks
// up what the others published; not `connect`, which QObject has), then
// `launch` (it adds its launch steps, each at its place in the one launch
// order).
class Module {
public:
    virtual ~Module() = default;
    virtual void declare() {}
    virtual void link() {}
    virtual void launch() {}
};
