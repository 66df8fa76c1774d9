#pragma once

#include <tuple>

// The parts of the frame a module takes, named by type: what it may use, and
// nothing else compiles. Made from the whole frame (the composition root's,
// or a test's) or from a wider `Takes` (a module handing a helper part of what it
// takes).
template <typename... Part>
class Takes {
public:
    template <typename Whole>
        requires(requires(Whole& whole) { (whole.template part<Part>(), ...); })
    Takes(Whole& whole) // NOLINT: converts on purpose
        : m_parts(whole.template part<Part>()...)
    {
    }
    template <typename P>
    P& part() const
    {
        return std::get<P&>(m_parts);
    }

private:
    std::tuple<Part&...> m_parts;
};
