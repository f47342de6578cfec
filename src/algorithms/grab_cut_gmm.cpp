/*
 * Models a set of colours as five weighted Gaussians and sorts raw colours into clusters. A
 * learning round is beginLearning, addSample for the samples, then endLearning, which turns the
 * sums into weight, mean, covariance and inverse for the density queries. A component whose weight
 * is 0 has density 0 in those queries. kmeansRGB stands apart from the class: its labels run from
 * 0 to k - 1, so they can serve as component numbers while k is at most five.
 */
#include "algorithms/grab_cut_gmm.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/parallel.h"

namespace {

constexpr double KEpsilon = 2.220446049250313e-16;

double determinant3(const double m[9])
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

}  // namespace

// Clears the sums only. Weight, mean and inverse keep the last round's values until endLearning,
// so the old model can still be asked where a sample belongs while the new round is being filled.
void GrabCutGMM::beginLearning()
{
    for (Component& c : m_components) {
        c.count = 0;
        std::fill(std::begin(c.sums), std::end(c.sums), 0.0);
        std::fill(std::begin(c.products), std::end(c.products), 0.0);
    }
    m_total = 0;
}

void GrabCutGMM::addSample(int component, const double rgb[3])
{
    Component& c = m_components[std::size_t(component)];
    c.count += 1;
    for (int i = 0; i < 3; ++i) {
        c.sums[i] += rgb[i];
        // The mean is not known yet, so raw products are summed and endLearning takes the mean out
        // afterwards.
        for (int j = 0; j < 3; ++j)
            c.products[i * 3 + j] += rgb[i] * rgb[j];
    }
    m_total += 1;
}

void GrabCutGMM::endLearning()
{
    for (Component& c : m_components) {
        // Avoids a division by zero. The old mean and inverse stay in place, but weight 0 keeps
        // componentDensity from reading them.
        if (c.count <= 0 || m_total <= 0) {
            c.weight = 0;
            continue;
        }
        c.weight = c.count / m_total;
        for (int i = 0; i < 3; ++i)
            c.mean[i] = c.sums[i] / c.count;
        // Covariance as mean product minus product of means: for red values 10 and 20 the mean is
        // 15, the mean square 250, and the variance 250 - 225 = 25.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c.cov[i * 3 + j] = c.products[i * 3 + j] / c.count - c.mean[i] * c.mean[j];
        double det = determinant3(c.cov);
        // A flat component gets a little spread so that it can be inverted.
        for (int tries = 0; det <= KEpsilon && tries < 8; ++tries) {
            // If all samples have one colour the covariance is zero; a single step puts 0.01 on
            // the diagonal and the determinant becomes 0.000001, well above KEpsilon.
            c.cov[0] += 0.01;
            c.cov[4] += 0.01;
            c.cov[8] += 0.01;
            det = determinant3(c.cov);
        }
        // Still not invertible after eight steps, so the component drops out; the weights of the
        // others are not scaled up to make good for it.
        if (det <= KEpsilon) {
            c.weight = 0;
            continue;
        }
        const double* m = c.cov;
        c.determinant = det;
        // Adjugate over determinant. m points at the covariance after any added spread, so inverse
        // and determinant belong to the same matrix.
        c.inverse[0] = (m[4] * m[8] - m[5] * m[7]) / det;
        c.inverse[1] = (m[2] * m[7] - m[1] * m[8]) / det;
        c.inverse[2] = (m[1] * m[5] - m[2] * m[4]) / det;
        c.inverse[3] = (m[5] * m[6] - m[3] * m[8]) / det;
        c.inverse[4] = (m[0] * m[8] - m[2] * m[6]) / det;
        c.inverse[5] = (m[2] * m[3] - m[0] * m[5]) / det;
        c.inverse[6] = (m[3] * m[7] - m[4] * m[6]) / det;
        c.inverse[7] = (m[1] * m[6] - m[0] * m[7]) / det;
        c.inverse[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    }
}

// Leaves out the constant factor (2π)^(-3/2), which is the same for all components and so does not
// change which one is largest. The component's weight is not applied here; density does that.
double GrabCutGMM::componentDensity(int k, const double rgb[3]) const
{
    const Component& c = m_components[std::size_t(k)];
    if (c.weight <= 0)
        return 0;
    const double d[3] = {rgb[0] - c.mean[0], rgb[1] - c.mean[1], rgb[2] - c.mean[2]};
    double m = 0;
    for (int i = 0; i < 3; ++i)
        m += d[i] * (c.inverse[i * 3] * d[0] + c.inverse[i * 3 + 1] * d[1] + c.inverse[i * 3 + 2] * d[2]);
    return 1.0 / std::sqrt(c.determinant) * std::exp(-0.5 * m);
}

double GrabCutGMM::density(const double rgb[3]) const
{
    double sum = 0;
    for (int k = 0; k < KComponents; ++k)
        sum += m_components[std::size_t(k)].weight * componentDensity(k, rgb);
    return sum;
}

// Compares densities without the weights, so a small component can win over a large one. If all
// densities are 0 the answer is component 0.
int GrabCutGMM::mostLikelyComponent(const double rgb[3]) const
{
    int best = 0;
    double bestDensity = componentDensity(0, rgb);
    for (int k = 1; k < KComponents; ++k) {
        const double d = componentDensity(k, rgb);
        if (d > bestDensity) {
            best = k;
            bestDensity = d;
        }
    }
    return best;
}

namespace algorithms {

// Seeds the centres by distance-weighted draws, then alternates assignment and averaging. The
// random numbers are drawn on the calling thread in a fixed order, so equal input and generator
// state give equal labels.
std::vector<int> kmeansRGB(const std::vector<std::array<int, 3>>& samples, int k, int iterations, Random& random)
{
    const std::size_t n = samples.size();
    std::vector<int> labels(n, 0);
    if (n == 0 || k <= 0)
        return labels;
    auto distance2 = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        const long long dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        return double(dr * dr + dg * dg + db * db);
    };
    std::vector<std::array<int, 3>> centres;
    centres.push_back(samples[std::size_t(random.next()) % n]);
    std::vector<double> nearest(n);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += nearest[i] = distance2(samples[i], centres[0]);
    for (int c = 1; c < k; ++c) {
        double bestSum = std::numeric_limits<double>::max();
        std::size_t bestIndex = 0;
        for (int draw = 0; draw < 3; ++draw) {
            // Picks a sample with a chance proportional to its squared distance from the nearest
            // centre. With distances 0, 4 and 12 the total is 16; u = 10 falls to 6 after the
            // second sample, so the third is chosen.
            double u = random.next() / double(Random::KMax) * total;
            std::size_t chosen = 0;
            // Stopping at the last sample keeps the index valid when rounding leaves u above 0.
            for (; chosen + 1 < n; ++chosen) {
                u -= nearest[chosen];
                if (u <= 0)
                    break;
            }
            // Of three draws the one that leaves the smallest sum of distances becomes the centre.
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i)
                sum += std::min(nearest[i], distance2(samples[i], samples[chosen]));
            if (sum < bestSum) {
                bestSum = sum;
                bestIndex = chosen;
            }
        }
        centres.push_back(samples[bestIndex]);
        total = 0;
        for (std::size_t i = 0; i < n; ++i)
            total += nearest[i] = std::min(nearest[i], distance2(samples[i], centres.back()));
    }

    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    for (const auto& s : samples)
        for (int ch = 0; ch < 3; ++ch) {
            low[std::size_t(ch)] = std::min(low[std::size_t(ch)], s[std::size_t(ch)]);
            high[std::size_t(ch)] = std::max(high[std::size_t(ch)], s[std::size_t(ch)]);
        }
    auto assign = [&] {
        // Threads write separate labels and only read the centres, so the split does not affect
        // the result. Equal distances go to the lower centre number.
        base::parallelFor(0, n, 4096, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                int best = 0;
                double bestDistance = distance2(samples[i], centres[0]);
                for (int c = 1; c < k; ++c) {
                    const double d = distance2(samples[i], centres[std::size_t(c)]);
                    if (d < bestDistance) {
                        best = c;
                        bestDistance = d;
                    }
                }
                labels[i] = best;
            }
        });
    };
    assign();
    // Counts from 1 because one assignment is already done; iterations of 1 or less therefore
    // gives labels from the seed centres alone.
    for (int iteration = 1; iteration < iterations; ++iteration) {
        std::vector<std::array<long long, 3>> sums(std::size_t(k), {0, 0, 0});
        std::vector<long long> counts(std::size_t(k), 0);
        for (std::size_t i = 0; i < n; ++i) {
            for (int ch = 0; ch < 3; ++ch)
                sums[std::size_t(labels[i])][std::size_t(ch)] += samples[i][std::size_t(ch)];
            ++counts[std::size_t(labels[i])];
        }
        bool moved = false;
        for (int c = 0; c < k; ++c) {
            std::array<int, 3> centre{};
            for (int ch = 0; ch < 3; ++ch) {
                if (counts[std::size_t(c)] > 0) {
                    centre[std::size_t(ch)] = int(sums[std::size_t(c)][std::size_t(ch)] / counts[std::size_t(c)]);
                } else {
                    // An empty cluster gets a new centre from the samples' extremes, channel by
                    // channel. The cast cuts towards zero: a draw at 0.5 of the range gives 0.5
                    // and so 0, the low value, while 0.9 gives about 1.17 and so 1, the high
                    // value. The switch lies at 0.8.
                    const int pick = int(random.next() / 2147483648.0 * 5.0 / 3.0 - 1.0 / 3.0);
                    centre[std::size_t(ch)] = pick == 0 ? low[std::size_t(ch)] : high[std::size_t(ch)];
                }
            }
            // Centres are whole numbers, so an exact comparison is enough to detect that nothing
            // changes any more.
            moved = moved || centre != centres[std::size_t(c)];
            centres[std::size_t(c)] = centre;
        }
        if (!moved)
            break;
        assign();
    }
    return labels;
}

}  // namespace algorithms
