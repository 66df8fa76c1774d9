/*
 * Builds the timed changes a node steps through frame by frame, alone or combined. Each step()
 * calls advance(), which takes the seconds passed and hands back those not needed; sequences,
 * groups and timing curves pass time down to their parts in the same way. An action holds its own
 * progress and is not rewound, so one object serves one run on one node. Actions that are null or
 * not of this kind cannot report leftover time, so sequences and groups drop them.
 */
#include "scene/Actions.h"

#include "scene/Node.h"

#include <QEasingCurve>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace scene {

namespace {

// Slack in seconds for summed frame times: ten steps of 0.1 add up to slightly under 1.0, yet must
// end a one-second action.
constexpr double kEpsilon = 1e-9;

// An action of known length. advance() returns the time left over once it
// has finished, or a negative value while it still runs.
class Finite : public Action {
public:
    virtual double duration() const = 0;
    virtual double advance(Node& node, double dt) = 0;
    // A leftover of exactly 0 also means finished; what is left over at this level is lost.
    bool step(Node& node, double dt) override { return advance(node, dt) < 0; }
};

class Interpolate : public Finite {
public:
    explicit Interpolate(double seconds)
        : m_seconds(std::max(0.0, seconds))
    {
    }
    double duration() const override { return m_seconds; }
    double advance(Node& node, double dt) override
    {
        // Start values are read on the first advance, not at creation, so in a sequence they
        // include what earlier parts did to the node.
        if (!m_started) {
            m_started = true;
            begin(node);
        }
        m_elapsed += dt;
        const double p = m_seconds > 0 ? std::min(1.0, m_elapsed / m_seconds) : 1.0;
        apply(node, p);
        // With a length of 0.5 and 0.6 elapsed, this hands back 0.1.
        return m_elapsed + kEpsilon >= m_seconds ? std::max(0.0, m_elapsed - m_seconds) : -1;
    }

protected:
    // Both hooks do nothing by default, which makes a bare Interpolate a wait.
    virtual void begin(Node&) {}
    virtual void apply(Node&, double) {}
    double m_seconds;
    double m_elapsed = 0;
    bool m_started = false;
};

template <typename T>
T lerp(const T& a, const T& b, double p)
{
    return a + (b - a) * float(p);
}

class Fade : public Interpolate {
public:
    Fade(float to, double s) : Interpolate(s), m_to(to) {}
    void begin(Node& n) override { m_from = n.opacity; }
    void apply(Node& n, double p) override { n.opacity = lerp(m_from, m_to, p); }
    float m_from = 1, m_to;
};

class Move : public Interpolate {
public:
    Move(glm::vec3 v, bool by, double s) : Interpolate(s), m_value(v), m_by(by) {}
    void begin(Node& n) override
    {
        m_from = n.position;
        // A moveBy of 2 from x = 1 ends at 3. apply() then writes absolute positions, so of two
        // moves grouped on one node the later part wins.
        m_to = m_by ? m_from + m_value : m_value;
    }
    void apply(Node& n, double p) override { n.position = lerp(m_from, m_to, p); }
    glm::vec3 m_value, m_from{0}, m_to{0};
    bool m_by;
};

class Scale : public Interpolate {
public:
    Scale(float to, double s) : Interpolate(s), m_to(to) {}
    void begin(Node& n) override { m_from = n.scale; }
    void apply(Node& n, double p) override { n.scale = lerp(m_from, glm::vec3(m_to), p); }
    glm::vec3 m_from{1};
    float m_to;
};

class Rotate : public Interpolate {
public:
    Rotate(glm::vec3 angles, double s) : Interpolate(s), m_angles(angles) {}
    void begin(Node& n) override
    {
        m_from = n.orientation();
        // If this order differed from the one setEulerAngles() uses, the node would jump on the
        // last step.
        m_to = glm::angleAxis(m_angles.x, glm::vec3(1, 0, 0)) * glm::angleAxis(m_angles.y, glm::vec3(0, 1, 0))
            * glm::angleAxis(m_angles.z, glm::vec3(0, 0, 1));
    }
    void apply(Node& n, double p) override
    {
        // The end pose is set from the angles as given, not from slerp. Turning from 0 to 3π/2
        // about one axis goes back by π/2.
        if (p >= 1)
            n.setEulerAngles(m_angles);
        else
            n.setOrientation(glm::slerp(m_from, m_to, float(p))); // shortest arc
    }
    glm::vec3 m_angles;
    glm::quat m_from{1, 0, 0, 0}, m_to{1, 0, 0, 0};
};

class Custom : public Interpolate {
public:
    Custom(double s, std::function<void(Node&, double)> fn) : Interpolate(s), m_fn(std::move(fn)) {}
    void apply(Node& n, double p) override
    {
        // p stops at 1, so the time passed on does not exceed the full length, however long the
        // last frame is.
        if (m_fn)
            m_fn(n, p * m_seconds);
    }
    std::function<void(Node&, double)> m_fn;
};

class Instant : public Finite {
public:
    explicit Instant(std::function<void(Node&)> fn) : m_fn(std::move(fn)) {}
    double duration() const override { return 0; }
    double advance(Node& node, double dt) override
    {
        if (!m_done) {
            m_done = true;
            m_fn(node);
        }
        return dt;
    }
    std::function<void(Node&)> m_fn;
    bool m_done = false;
};

std::shared_ptr<Finite> finite(const ActionPtr& a)
{
    return std::dynamic_pointer_cast<Finite>(a);
}

class Sequence : public Finite {
public:
    explicit Sequence(std::vector<std::shared_ptr<Finite>> parts) : m_parts(std::move(parts)) {}
    double duration() const override
    {
        double d = 0;
        for (const auto& p : m_parts)
            d += p->duration();
        return d;
    }
    // One long frame can pass several parts: with lengths 0.3 and 0.5, a step of 0.4 ends the
    // first and gives 0.1 to the second. An empty sequence hands back all of dt and ends at once.
    double advance(Node& node, double dt) override
    {
        while (m_index < m_parts.size()) {
            const double left = m_parts[m_index]->advance(node, dt);
            if (left < 0)
                return -1;
            dt = left;
            ++m_index;
        }
        return dt;
    }
    std::vector<std::shared_ptr<Finite>> m_parts;
    std::size_t m_index = 0;
};

class Group : public Finite {
public:
    explicit Group(std::vector<std::shared_ptr<Finite>> parts)
        : m_parts(std::move(parts))
        , m_done(m_parts.size(), false)
    {
    }
    double duration() const override
    {
        double d = 0;
        for (const auto& p : m_parts)
            d = std::max(d, p->duration());
        return d;
    }
    // Each unfinished part gets the full dt. The smallest leftover belongs to the slowest part:
    // lengths 0.2 and 0.5 with a step of 0.6 leave 0.4 and 0.1, so the group returns 0.1.
    double advance(Node& node, double dt) override
    {
        bool running = false;
        double left = dt;
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            // Advancing an ended part again would write its end value to the node on every later
            // frame.
            if (m_done[i])
                continue;
            const double r = m_parts[i]->advance(node, dt);
            if (r < 0)
                running = true;
            else {
                m_done[i] = true;
                left = std::min(left, r);
            }
        }
        return running ? -1 : left;
    }
    // Must stay declared before m_done, which takes its size from it.
    std::vector<std::shared_ptr<Finite>> m_parts;
    std::vector<bool> m_done;
};

class Timed : public Finite {
public:
    Timed(std::shared_ptr<Finite> inner, Timing timing)
        : m_inner(std::move(inner))
        , m_seconds(m_inner->duration())
    {
        switch (timing) {
        case Timing::Linear: m_curve = QEasingCurve(QEasingCurve::Linear); break;
        case Timing::EaseIn: m_curve = QEasingCurve(QEasingCurve::InQuad); break;
        case Timing::EaseOut: m_curve = QEasingCurve(QEasingCurve::OutQuad); break;
        case Timing::EaseInEaseOut: m_curve = QEasingCurve(QEasingCurve::InOutQuad); break;
        }
    }
    double duration() const override { return m_seconds; }
    // Advances the inner action by the growth of the curved time. With EaseIn over 2 s, at 1 s the
    // curve gives 0.25, so the inner action stands at 0.5 s. The parts of an inner sequence are
    // not eased one by one.
    double advance(Node& node, double dt) override
    {
        m_elapsed += dt;
        const double x = m_seconds > 0 ? std::min(1.0, m_elapsed / m_seconds) : 1.0;
        const double warped = m_seconds * m_curve.valueForProgress(x);
        double r = m_inner->advance(node, std::max(0.0, warped - m_warped));
        m_warped = warped;
        if (m_elapsed + kEpsilon < m_seconds)
            return -1;
        // EaseIn has a slope of 2 at its end, so a shortfall within kEpsilon out here can exceed
        // it inside; the extra push covers that.
        if (r < 0)
            r = m_inner->advance(node, kEpsilon * 10); // rounding: finish the inner parts
        // Counted in real seconds; the inner leftover is in curved time and is not passed on.
        return std::max(0.0, m_elapsed - m_seconds);
    }
    std::shared_ptr<Finite> m_inner;
    double m_seconds;
    QEasingCurve m_curve;
    double m_elapsed = 0, m_warped = 0;
};

std::vector<std::shared_ptr<Finite>> finites(const std::vector<ActionPtr>& actions)
{
    std::vector<std::shared_ptr<Finite>> out;
    for (const auto& a : actions) {
        if (auto f = finite(a))
            out.push_back(f);
    }
    return out;
}

} // namespace

ActionPtr Actions::fadeTo(float opacity, double seconds) { return std::make_shared<Fade>(opacity, seconds); }
ActionPtr Actions::moveTo(const glm::vec3& p, double seconds) { return std::make_shared<Move>(p, false, seconds); }
ActionPtr Actions::moveBy(const glm::vec3& d, double seconds) { return std::make_shared<Move>(d, true, seconds); }
ActionPtr Actions::scaleTo(float s, double seconds) { return std::make_shared<Scale>(s, seconds); }
ActionPtr Actions::rotateTo(const glm::vec3& a, double seconds) { return std::make_shared<Rotate>(a, seconds); }
ActionPtr Actions::wait(double seconds) { return std::make_shared<Interpolate>(seconds); }

ActionPtr Actions::run(std::function<void()> fn)
{
    // Instant calls its function unchecked, so the test for an empty one sits here.
    return std::make_shared<Instant>([fn = std::move(fn)](Node&) {
        if (fn)
            fn();
    });
}

ActionPtr Actions::custom(double seconds, std::function<void(Node&, double)> fn)
{
    return std::make_shared<Custom>(seconds, std::move(fn));
}

ActionPtr Actions::removeFromParent()
{
    return std::make_shared<Instant>([](Node& n) { n.removeFromParent(); });
}

ActionPtr Actions::sequence(std::vector<ActionPtr> actions) { return std::make_shared<Sequence>(finites(actions)); }
ActionPtr Actions::group(std::vector<ActionPtr> actions) { return std::make_shared<Group>(finites(actions)); }

ActionPtr Actions::timed(const ActionPtr& action, Timing timing)
{
    // The wrapper shares the given action and drives its progress, so that action must not also be
    // run by itself.
    auto f = finite(action);
    return f ? std::make_shared<Timed>(f, timing) : action;
}

double Actions::duration(const ActionPtr& action)
{
    auto f = finite(action);
    return f ? f->duration() : 0;
}

} // namespace scene
