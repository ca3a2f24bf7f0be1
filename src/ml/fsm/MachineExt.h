#pragma once
// A state machine that also reads its transitions, parameters and start state
// from a description node.
#include <pugixml.hpp>

#include "ml/fsm/FiniteState.h"

class MachineExt : public FiniteState::Machine {
public:
    ~MachineExt() override;

    // Children in document order: "transitions" (one element per transition,
    // named after the source state, whose first attribute is event="target"),
    // "params" (loadParams) and anything else (loadChild); then the attribute
    // "start_state" enters that state when it is given.
    void load(const pugi::xml_node& node);

protected:
    virtual void loadParams(const pugi::xml_node& node);
    virtual void loadChild(const pugi::xml_node& node);

private:
    void loadTransitions(const pugi::xml_node& node);
};
