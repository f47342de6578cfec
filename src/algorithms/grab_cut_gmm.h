#pragma once

#include <array>
#include <vector>

#include "algorithms/algorithm_job.h"

/// A mixture of five Gaussians over RGB, learnt from samples.
class GrabCutGMM {
public:
    static constexpr int KComponents = 5;

    /// Starts a new learning round.
    void beginLearning();
    void addSample(int component, const double rgb[3]);
    void endLearning();

    double componentDensity(int k, const double rgb[3]) const;
    double density(const double rgb[3]) const;
    /// The component with the highest density (the first of equal ones).
    int mostLikelyComponent(const double rgb[3]) const;

private:
    struct Component {
        double weight = 0;
        double mean[3] = {0, 0, 0};
        double cov[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        double inverse[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        double determinant = 0;
        // Learning sums.
        double count = 0;
        double sums[3] = {0, 0, 0};
        double products[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    };
    std::array<Component, KComponents> m_components;
    double m_total = 0;
};

namespace algorithms {

/// Clusters RGB samples into `k` groups; answers each sample's group.
std::vector<int> kmeansRGB(const std::vector<std::array<int, 3>>& samples, int k, int iterations, Random& random);

}  // namespace algorithms
