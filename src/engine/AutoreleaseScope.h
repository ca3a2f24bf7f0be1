#pragma once
#include "engine/Ref.h"

namespace engine {

// Drains the autorelease pool when it goes out of scope: for loops that make
// many objects outside the frame loop (tools, benchmarks, loading).
class AutoreleaseScope {
public:
    AutoreleaseScope() = default;
    ~AutoreleaseScope() { AutoreleasePool::shared().drain(); }
    AutoreleaseScope(const AutoreleaseScope&) = delete;
    AutoreleaseScope& operator=(const AutoreleaseScope&) = delete;
};

} // namespace engine
