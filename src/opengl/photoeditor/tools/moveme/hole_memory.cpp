/*
 * Covers a memory shortfall in stages, asking the second source only for what the first leaves
 * uncovered.
 */
#include "opengl/photoeditor/tools/moveme/hole_memory.h"

#include <algorithm>
#include <cmath>

namespace moveme {

HoleMemoryPlan planHoleMemory(double need, double available, int objectTiles, double tileBytes,
                              double documentBytes)
{
    HoleMemoryPlan plan;
    if (need <= available)
        return plan;
    double freed = 0;
    const double objectBytes = objectTiles * tileBytes;
    // Tiles are counted only if everything together exceeds the need, so a refused plan releases
    // none.
    if (objectTiles > 0 && tileBytes > 0 && need < available + objectBytes + documentBytes) {
        // Whole tiles, rounded up: 65 bytes short with 20-byte tiles takes 4, or all if fewer are
        // loaded.
        plan.objectTiles = std::min(objectTiles, static_cast<int>(std::ceil((need - available) / tileBytes)));
        freed = plan.objectTiles * tileBytes;
    }
    if (available + freed >= need)
        return plan;
    if (need >= available + freed + documentBytes) {
        plan.enough = false;
        return plan;
    }
    plan.documentBytes = need - available - freed;
    return plan;
}

}  // namespace moveme
