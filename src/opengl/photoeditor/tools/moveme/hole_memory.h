#pragma once

/// How Move Me makes room for the region of a hole filling when free memory
/// is short: first the lifted object's textures go (its tiles are on file
/// and load again once the hole is filled), then, if that is not enough,
/// some of the photo's. Pure; any thread.
namespace moveme {

struct HoleMemoryPlan {
    /// Loaded tiles of the object to release, from the last one backwards.
    int objectTiles = 0;
    /// Bytes then to be freed from the photo's textures.
    double documentBytes = 0;
    /// False when even all of that leaves too little: the filling is refused.
    bool enough = true;
};

/// `need` bytes for the region, `available` free; the object (none when
/// `objectTiles` is 0) holds that many loaded tiles of `tileBytes` each, the
/// photo `documentBytes` in textures.
[[nodiscard]] HoleMemoryPlan planHoleMemory(double need, double available, int objectTiles, double tileBytes,
                                            double documentBytes);

}  // namespace moveme
