#pragma once
// Loads the title's list of pictures and atlases, one a frame, behind a
// loading bar, then calls back once. The loading scene of a level brings the
// general loader; the title keeps this small one until then.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"

class TitleLoader : public engine::Node {
public:
    struct Atlas {
        std::string path, name;
    };
    static TitleLoader* create(std::vector<std::string> textures, std::vector<Atlas> atlases,
                               std::function<void()> done);

    // 0 to 100.
    float getPercent() const;
    bool isDone() const { return next_ >= total(); }

    void update(float dt) override;
    void onEnter() override;

protected:
    TitleLoader() = default;

private:
    size_t total() const { return textures_.size() + atlases_.size(); }
    void loadOne(size_t index);

    std::vector<std::string> textures_;
    std::vector<Atlas> atlases_;
    std::function<void()> done_;
    size_t next_ = 0;
    bool reported_ = false;
    engine::IntrusivePtr<engine::ProgressTimer> bar_;
};
