/*
 * Records a frame's drawing on the CPU and replays it on a RenderDevice in flush. Draw calls
 * append vertices, rebased indices and commands tagged with the clip on top of the scissor stack.
 * flush stable-sorts by global z when needed, sends each run of neighbours that share texture,
 * blend and clip as one device call, and fills Stats. Clip rects stay in clips_ for the whole
 * frame, so commands can refer to them after the pop.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/RenderDevice.h"
#include "engine/Texture.h"

namespace engine {

// Must run before each frame, because every index held in a command counts from the start of these
// vectors. The matrix stack is not reset here.
void Renderer::beginFrame() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    customs_.clear();
    clips_.clear();
    clipStack_.clear();
    needsSort_ = false;
}

void Renderer::drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ) {
    // Triangles (BL, BR, TL) and (TL, BR, TR), sharing the BR–TL diagonal.
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, blend, quad, 4, kQuadIndices, 6, globalZ);
}

void Renderer::drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, float globalZ) {
    // Every Triangles command therefore has at least one index, which flush needs to find its
    // vertex range.
    if (vertexCount <= 0 || indexCount <= 0) return;
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    const int firstIndex = static_cast<int>(indices_.size());
    // Rebases the caller's local indices into vertices_: with 8 vertices already stored, local
    // index 2 becomes 10.
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    const int clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (globalZ != 0) needsSort_ = true;
    // Extend the previous command when nothing changed: the common case of many sprites of one atlas.
    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.kind == Command::Kind::Triangles && last.texture == texture && last.blend == blend &&
            last.clip == clip && last.globalZ == globalZ && last.firstIndex + last.indexCount == firstIndex) {
            last.indexCount += indexCount;
            return;
        }
    }
    commands_.push_back({Command::Kind::Triangles, blend, clip, globalZ, texture, firstIndex, indexCount, -1});
}

void Renderer::addCustomCommand(std::function<void(RenderDevice&)> command, float globalZ) {
    customs_.push_back(std::move(command));
    if (globalZ != 0) needsSort_ = true;
    const int clip = clipStack_.empty() ? -1 : clipStack_.back();
    commands_.push_back({Command::Kind::Custom, BlendMode::Normal, clip, globalZ, nullptr, 0, 0,
                         static_cast<int>(customs_.size()) - 1});
}

void Renderer::pushScissor(const Rect& r) {
    // Widens to whole pixels by flooring the min edges and ceiling the max edges, so x from 10.5
    // to 20.2 gives x 10, w 11. Negative sizes clamp to 0.
    PixelRect pixels{static_cast<int>(std::floor(r.getMinX())), static_cast<int>(std::floor(r.getMinY())), 0, 0};
    pixels.w = std::max(0, static_cast<int>(std::ceil(r.getMaxX())) - pixels.x);
    pixels.h = std::max(0, static_cast<int>(std::ceil(r.getMaxY())) - pixels.y);
    if (!clipStack_.empty()) {
        // Intersects with the clip already in force; disjoint rects give a zero-size clip.
        const PixelRect& outer = clips_[clipStack_.back()];
        int x0 = std::max(pixels.x, outer.x), y0 = std::max(pixels.y, outer.y);
        int x1 = std::min(pixels.x + pixels.w, outer.x + outer.w), y1 = std::min(pixels.y + pixels.h, outer.y + outer.h);
        pixels = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // clips_ is never shrunk before beginFrame, so the clip indices stored in commands remain
    // valid after popScissor.
    clips_.push_back(pixels);
    clipStack_.push_back(static_cast<int>(clips_.size()) - 1);
}

void Renderer::popScissor() {
    // Popping an empty stack does nothing.
    if (!clipStack_.empty()) clipStack_.pop_back();
}

int Renderer::flush(RenderDevice& device) {
    if (needsSort_) {
        // Stable, so commands with equal globalZ keep their submission order.
        std::stable_sort(commands_.begin(), commands_.end(),
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    }
    stats_ = Stats{};
    stats_.commands = static_cast<int>(commands_.size());
    // -2 matches neither a clip index nor -1 (no clip), so the first command always sets the
    // device clip.
    int currentClip = -2;
    auto applyClip = [&](int clip) {
        if (clip == currentClip) return;
        currentClip = clip;
        device.setClip(clip < 0 ? nullptr : &clips_[clip]);
    };

    // Neighbours that share state go in one call. Each call gets only the
    // vertices its indices reach: the device looks at every vertex it is given.
    std::vector<int> batch;
    size_t i = 0;
    while (i < commands_.size()) {
        const Command& c = commands_[i];
        applyClip(c.clip);
        if (c.kind == Command::Kind::Custom) {
            customs_[c.custom](device);
            currentClip = -2;  // the command may have changed the clip
            ++i;
            continue;
        }
        // globalZ is not compared here: the draw order is already fixed, and merging neighbours
        // keeps it.
        size_t j = i + 1;
        while (j < commands_.size() && commands_[j].kind == Command::Kind::Triangles &&
               commands_[j].texture == c.texture && commands_[j].blend == c.blend && commands_[j].clip == c.clip)
            ++j;
        // Indices that span vertices 8..15 give low 8 and high 15, so an 8-vertex slice is passed
        // and each index is lowered by 8.
        int low = static_cast<int>(vertices_.size()), high = -1;
        for (size_t k = i; k < j; ++k) {
            const int* first = indices_.data() + commands_[k].firstIndex;
            for (const int* index = first; index != first + commands_[k].indexCount; ++index) {
                low = std::min(low, *index);
                high = std::max(high, *index);
            }
        }
        batch.clear();
        for (size_t k = i; k < j; ++k) {
            const int* first = indices_.data() + commands_[k].firstIndex;
            for (const int* index = first; index != first + commands_[k].indexCount; ++index) batch.push_back(*index - low);
        }
        device.drawTriangles(c.texture, c.blend, vertices_.data() + low, high - low + 1, batch.data(),
                             static_cast<int>(batch.size()));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(batch.size()) / 3;
        i = j;
    }
    // Leaves the device unclipped. The count returned excludes custom commands.
    device.setClip(nullptr);
    return stats_.drawCalls;
}

} // namespace engine
