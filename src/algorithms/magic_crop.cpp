#include "algorithms/magic_crop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "algorithms/image_completion.h"
#include "algorithms/image_segmentation.h"
#include "algorithms/nearest_fill.h"

namespace {

using namespace algorithms;

constexpr int KWorkSide = 400;
constexpr int KFeatherFrom = 200;  // photos this small or smaller get a softened hole edge instead
constexpr int KMinDistance = 7;
constexpr int KThresholdStep = 10;
constexpr int KMaxPasses = 900;
constexpr auto KCancelPoll = std::chrono::milliseconds(20);

/// Regions each step waits for, besides the step before it.
constexpr std::array<std::array<int, 3>, 9> KDependencies = {{
    {-1, -1, -1},  // 0 the photo's own holes
    {0, -1, -1},   // 1 above
    {0, -1, -1},   // 2 below
    {0, -1, -1},   // 3 left
    {0, -1, -1},   // 4 right
    {0, 1, 3},     // 5 above-left
    {0, 1, 4},     // 6 above-right
    {0, 2, 3},     // 7 below-left
    {0, 2, 4},     // 8 below-right
}};

class CMagicCropImpl : public CMagicCropInterface {
public:
    CMagicCropImpl(CImage* canvas, int imageX, int imageY, int imageW, int imageH, const Job& job)
        : m_canvas(canvas), m_job(job), m_imageX(imageX), m_imageY(imageY), m_imageW(imageW), m_imageH(imageH)
    {
        m_scale = std::max(canvas->width(), canvas->height()) / KWorkSide + 1;
    }

    bool create()
    {
        m_work = m_canvas->downscale(m_scale, false, m_job);
        if (!m_work)
            return false;
        m_labels = segmentImageForMagicCrop(*m_work, m_job);
        if (m_job.cancelled())
            return false;
        m_completion = std::make_unique<CImageCompletion>(m_canvas, m_work.get(), m_labels.get(), m_scale);
        return true;
    }

    bool prepare() override
    {
        if (m_job.cancelled())
            return false;
        if (!m_completion->init(false, true, true, KMinDistance, m_job))
            return false;
        if (m_job.cancelled())
            return false;
        if (m_imageW > KFeatherFrom && m_imageH > KFeatherFrom)
            m_completion->featherImageBorder(m_imageX, m_imageY, m_imageW, m_imageH);
        else
            m_completion->softenHoleEdge();
        return true;
    }

    bool runStep(int step, bool& finished, bool& stop) override
    {
        if (step < 0 || step >= KStepCount)
            return false;
        finished = stop = false;
        if (!waitFor(step)) {
            stop = true;
            return true;
        }
        if (step < KRegionCount) {
            m_completion->searchRegion(KThresholdStep, KMaxPasses, step);
            // A search cut short is never blended in.
            if (m_job.cancelled()) {
                stop = true;
                return true;
            }
            m_completion->applyRegion(step);
            markDone(step);
            report(double(step) / KRegionCount);
            return true;
        }
        finalStep();
        if (m_job.cancelled()) {
            stop = true;
            return true;
        }
        finished = stop = true;
        markDone(step);
        report(1.0);
        return true;
    }

    int patchSize() const override { return KPatchSide * m_scale; }

private:
    bool isDone(int step) const { return step < 0 || m_done[std::size_t(step)]; }

    /// Waits until the steps this one depends on are done; false when cancelled.
    bool waitFor(int step)
    {
        std::unique_lock lock(m_lock);
        auto ready = [&] {
            if (step > 0 && !isDone(step - 1))
                return false;
            if (step < KRegionCount)
                for (int d : KDependencies[std::size_t(step)])
                    if (!isDone(d))
                        return false;
            return true;
        };
        while (!ready()) {
            if (m_job.cancelled())
                return false;
            m_changed.wait_for(lock, KCancelPoll);
        }
        return !m_job.cancelled();
    }

    void markDone(int step)
    {
        {
            const std::lock_guard lock(m_lock);
            m_done[std::size_t(step)] = true;
        }
        m_changed.notify_all();
    }

    void report(double value)
    {
        const std::lock_guard lock(m_lock);
        if (value < m_progress)
            return;
        m_progress = value;
        m_job.progress.report(value, 1.0);
    }

    /// Whatever no patch reached takes the nearest filled colour; flat areas
    /// of the new part are marked (alpha 1) and everything else made opaque.
    void finalStep()
    {
        CImage& canvas = *m_canvas;
        // The photo's faded outer ring keeps its own colours where no patch
        // reached it.
        for (int y = std::max(m_imageY, 0); y < std::min(m_imageY + m_imageH, canvas.height()); ++y)
            for (int x = std::max(m_imageX, 0); x < std::min(m_imageX + m_imageW, canvas.width()); ++x)
                if (canvas.alpha(x, y) == 0)
                    canvas.pixel(x, y)[3] = 1;
        fillEmptyFromNearest(canvas, 0, 0, canvas.width() - 1, canvas.height() - 1, 1);
        markFlatAreas();
    }

    void markFlatAreas()
    {
        CImage& canvas = *m_canvas;
        const int W = canvas.width(), H = canvas.height();
        std::unique_ptr<CImage> g = canvas.downscale(m_scale, true, m_job);
        if (!g)
            return;
        g->setRectKnown(0, 0, g->width(), g->height());
        const std::unique_ptr<CImageSegmentation> G = g->segmentByGradient(32, 32, 40);
        const int Gw = G->width(), Gh = G->height();
        const int Qw = (Gw + 3) / 4, Qh = (Gh + 3) / 4;
        if (Qw <= 0 || Qh <= 0)
            return;
        CImageSegmentation Q(Qw, Qh, 1);
        Q.fill(1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::uint8_t& a = canvas.pixel(x, y)[3];
                if (a == 1)
                    a = 2;
                const int gx = int(std::int64_t(x) * Gw / W), gy = int(std::int64_t(y) * Gh / H);
                if (G->label(gx, gy) == 1)
                    Q.setLabel(gx / 4, gy / 4, 0);
            }
        auto q = [&](int c, int r) { return Q.label(std::clamp(c, 0, Qw - 1), std::clamp(r, 0, Qh - 1)); };
        auto alpha = [&](int x, int y) { return canvas.alpha(std::clamp(x, 0, W - 1), std::clamp(y, 0, H - 1)); };
        const int d7 = 7 * W / Qw, d10 = 10 * W / Qw;
        for (int r = 0; r < Qh; ++r)
            for (int c = 0; c < Qw; ++c) {
                if (q(c, r) || q(c - 7, r - 7) || q(c + 7, r - 7) || q(c - 7, r + 7) || q(c + 7, r + 7) ||
                    q(c - 10, r) || q(c + 10, r) || q(c, r - 10) || q(c, r + 10))
                    continue;
                const int cx = c * W / Qw, cy = r * H / Qh;
                const int probes[9][2] = {{cx, cy},           {cx - d7, cy - d7}, {cx + d7, cy - d7},
                                          {cx - d7, cy + d7}, {cx + d7, cy + d7}, {cx, cy - d10},
                                          {cx, cy + d10},     {cx - d7, cy},      {cx + d7, cy}};
                bool allNew = true;
                for (const auto& p : probes)
                    allNew = allNew && alpha(p[0], p[1]) != 255;
                if (allNew)
                    canvas.setAlphaInRect(cx, cy, (c + 1) * W / Qw, (r + 1) * H / Qh, 1);
            }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::uint8_t& a = canvas.pixel(x, y)[3];
                a = a <= 1 ? 1 : 255;
            }
    }

    CImage* m_canvas;
    Job m_job;
    int m_imageX, m_imageY, m_imageW, m_imageH;
    int m_scale = 1;
    std::unique_ptr<CImage> m_work;
    std::unique_ptr<CImageSegmentation> m_labels;
    std::unique_ptr<CImageCompletion> m_completion;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::array<bool, KStepCount> m_done{};
    double m_progress = 0;
};

}  // namespace

std::unique_ptr<CMagicCropInterface> createMagicCrop(CImage* canvas, int imageX, int imageY, int imageW, int imageH,
                                                     const Job& job)
{
    if (!canvas || canvas->width() <= 0 || canvas->height() <= 0)
        return nullptr;
    auto engine = std::make_unique<CMagicCropImpl>(canvas, imageX, imageY, imageW, imageH, job);
    if (!engine->create())
        return nullptr;
    return engine;
}
