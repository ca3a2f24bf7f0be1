/*
 * Draws a stretchable nine-piece frame. Setting the folder or the content size clears the old
 * sprites and loads FOLDER1.png to FOLDER9.png again, anchoring each at a corner, an edge midpoint
 * or the centre. The middle column (2, 5, 8) is then scaled across and the middle row (4, 5, 6)
 * scaled up and down, so the corners keep their size while the rest fills the gap.
 */
#include "ml/widgets/Panel.h"

#include "ml/resources/ImageManager.h"

using engine::Vec2;

Panel* Panel::create() { return finishCreate(new Panel()); }

bool Panel::init() {
    // Tints and fades of the panel reach its pieces.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Panel::setFolder(const std::string& folder) {
    folder_ = folder;
    rebuild();
}

void Panel::setContentSize(const engine::Size& size) {
    Node::setContentSize(size);
    rebuild();
}

engine::Sprite* Panel::getPiece(int number) const {
    return number >= 1 && number <= 9 ? pieces_[static_cast<size_t>(number - 1)].get() : nullptr;
}

void Panel::rebuild() {
    for (auto& piece : pieces_) {
        if (piece) removeChild(piece.get(), true);
        piece = nullptr;
    }
    const engine::Size size = getContentSize();
    // With no folder or a zero side the panel stays empty, since the old pieces are already gone.
    if (folder_.empty() || size.width == 0 || size.height == 0) return;

    // Anchor and position of each piece, as fractions of the content size.
    static const Vec2 kPlaces[9] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f},
                                    {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
    for (size_t i = 0; i < pieces_.size(); ++i) {
        engine::Sprite* piece = ImageManager::shared().sprite(folder_ + std::to_string(i + 1) + ".png");
        if (!piece) continue;  // logged by the image service; the other pieces still go in
        piece->setAnchorPoint(kPlaces[i]);
        piece->setPosition(size.width * kPlaces[i].x, size.height * kPlaces[i].y);
        addChild(piece);
        pieces_[i] = piece;
    }

    auto pieceSize = [this](int number) {
        engine::Sprite* piece = getPiece(number);
        return piece ? piece->getContentSize() : engine::Size();
    };
    // Both corner sizes come from pieces 1 and 9; a missing piece counts as zero size.
    const engine::Size first = pieceSize(1), last = pieceSize(9);
    const float middleWidth = pieceSize(2).width, middleHeight = pieceSize(5).height;
    if (middleWidth > 0) {
        // Width 300, corners 20 wide each, piece 2 10 wide: sx = (300 - 20 - 20) / 10 = 26, so the
        // stretched edge spans 260.
        float sx = (size.width - first.width - last.width) / middleWidth;
        for (int number : {2, 5, 8})
            if (auto* piece = getPiece(number)) piece->setScaleX(sx);
    }
    // Without piece 5 there is no middle height, and no piece is scaled vertically.
    if (middleHeight > 0) {
        float sy = (size.height - first.height - last.height) / middleHeight;
        for (int number : {4, 5, 6})
            if (auto* piece = getPiece(number)) piece->setScaleY(sy);
    }
}
