#pragma once
// Collects what the scene graph draws in one frame and sends it to the device:
// quads and triangles are batched while texture, blend mode and clip stay the
// same; global z order re-sorts the commands (stable) before they are sent.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/Geometry.h"

namespace engine {

class RenderDevice;
class Texture;

// Laid out like SDL_Vertex so batches go to the device without copying.
struct Vertex {
    float x = 0, y = 0;  // device pixels
    Color4B color;
    float u = 0, v = 0;  // texture coordinates, 0..1
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class Renderer {
public:
    // Quads: corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ = 0);
    void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, float globalZ = 0);
    // A command of the node's own, run in drawing order with the device.
    void addCustomCommand(std::function<void(RenderDevice&)> command, float globalZ = 0);

    // Clips everything drawn until the matching pop to `rect` (device pixels),
    // intersected with the clip already in force.
    void pushScissor(const Rect& devicePixels);
    void popScissor();
    bool isScissorActive() const { return !clipStack_.empty(); }

    // A matrix stack for nodes that draw in their own space.
    void pushMatrix(const AffineTransform& m) { matrixStack_.push_back(m); }
    void popMatrix() { if (!matrixStack_.empty()) matrixStack_.pop_back(); }
    AffineTransform getMatrix() const { return matrixStack_.empty() ? AffineTransform() : matrixStack_.back(); }

    void beginFrame();
    // Sends the frame to the device. Returns the number of device draw calls.
    int flush(RenderDevice& device);

    struct Stats { int drawCalls = 0; int triangles = 0; int commands = 0; };
    const Stats& lastFrameStats() const { return stats_; }

private:
    struct Command {
        enum class Kind : uint8_t { Triangles, Custom } kind;
        BlendMode blend;
        int clip;  // index into clips_, -1 for none
        float globalZ;
        Texture* texture;
        int firstIndex, indexCount;  // into indices_
        int custom;                  // into customs_
    };

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
    std::vector<std::function<void(RenderDevice&)>> customs_;
    std::vector<PixelRect> clips_;
    std::vector<int> clipStack_;
    std::vector<AffineTransform> matrixStack_;
    bool needsSort_ = false;
    Stats stats_;
};

} // namespace engine
