#pragma once

namespace engine {

// What ProgressTo / ProgressFromTo drive: a node that shows a percentage (0..100).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

} // namespace engine
