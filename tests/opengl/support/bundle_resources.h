#pragma once

namespace gltest {

/// Gives the process's resource manager a host that loads the built
/// bundle's pictures (once; the manager keeps its first host).
void installBundleResources();

}  // namespace gltest
