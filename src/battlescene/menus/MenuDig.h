#pragma once
// The menu of an inactive tower place: pay the dig cost to open it. Described
// by "ini/gamescene/menudig.xml"; it follows the place while the map scrolls.
#include "engine/IntrusivePtr.h"
#include "engine/MenuItem.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/xml/NodeExt.h"

class MenuDig : public ScrollMenu, public NodeExt {
public:
    static MenuDig* create();
    ~MenuDig() override;
    engine::Node* as_node_pointer() override { return this; }

    void open();
    void close();
    void setPlacePosition(const engine::Vec2& mapPosition) { placePosition_ = mapPosition; }
    bool isOpen() const { return open_; }
    engine::MenuItem* button(const std::string& name) const { return getItemByName(name); }

    void update(float dt) override;

protected:
    MenuDig() = default;
    bool init() override;

private:
    void pick(bool affordable);
    void confirm(bool affordable);
    void reevaluate();
    void follow();

    engine::IntrusivePtr<engine::MenuItem> dig_, digUn_, confirm_, confirmUn_;
    engine::Vec2 placePosition_;
    bool open_ = false;
};
