#pragma once
// A resizable frame drawn from nine images FOLDER1.png .. FOLDER9.png: the
// corners keep their size, the edges and the middle stretch to the content size.
#include <array>
#include <string>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class Panel : public engine::Node {
public:
    static Panel* create();

    // Both rebuild the pieces.
    void setFolder(const std::string& folder);
    const std::string& getFolder() const { return folder_; }
    void setContentSize(const engine::Size& size) override;

    // Piece 1 to 9 (top-left to bottom-right, row by row); nullptr when missing or not built.
    engine::Sprite* getPiece(int number) const;

protected:
    Panel() = default;
    bool init() override;

private:
    void rebuild();

    std::string folder_;
    std::array<engine::IntrusivePtr<engine::Sprite>, 9> pieces_;
};
