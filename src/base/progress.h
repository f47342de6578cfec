#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace base {

/// Where a long operation reports how far it got: `report` receives values in
/// [from, to] as the work goes from nothing to done. Copyable and cheap; an
/// empty range reports nowhere. Sub-ranges let a step report its own share.
class ProgressRange {
public:
    using Sink = std::function<void(double)>;

    ProgressRange() = default;
    ProgressRange(Sink sink, double from = 0.0, double to = 1.0)
        : m_sink(std::make_shared<Sink>(std::move(sink))), m_from(from), m_to(to)
    {
    }

    /// Reports `done` of `total` (both clamped to sense); nothing when total is 0.
    void report(double done, double total) const
    {
        if (!m_sink || !*m_sink || total <= 0.0)
            return;
        double fraction = done / total;
        fraction = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
        (*m_sink)(m_from + (m_to - m_from) * fraction);
    }

    /// The part of this range from fraction `a` to fraction `b` of it.
    ProgressRange sub(double a, double b) const
    {
        ProgressRange r = *this;
        r.m_from = m_from + (m_to - m_from) * a;
        r.m_to = m_from + (m_to - m_from) * b;
        return r;
    }

    double from() const { return m_from; }
    double to() const { return m_to; }

private:
    std::shared_ptr<Sink> m_sink;
    double m_from = 0.0;
    double m_to = 1.0;
};

}  // namespace base
