#include "ml/fsm/MachineExt.h"

#include <string>

MachineExt::~MachineExt() = default;

void MachineExt::load(const pugi::xml_node& node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        if (name == "transitions") loadTransitions(child);
        else if (name == "params") loadParams(child);
        else loadChild(child);
    }
    const std::string start = node.attribute("start_state").value();
    if (start.empty()) return;
    FiniteState::State* state = stateByName(start);
    if (!state->isPlaceholder()) enter(state);
}

void MachineExt::loadParams(const pugi::xml_node&) {}

void MachineExt::loadChild(const pugi::xml_node&) {}

void MachineExt::loadTransitions(const pugi::xml_node& node) {
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        // Several transitions from one state are several elements: only the first attribute counts.
        pugi::xml_attribute transition = element.first_attribute();
        if (!transition) continue;
        FiniteState::State* from = stateByName(element.name());
        const FiniteState::Event* event = eventByName(transition.name());
        if (from->isPlaceholder() || event->isPlaceholder()) continue;
        // An unknown target maps the event to -1 here, which also blocks the fallbacks for it.
        from->addTransition(event->getId(), stateByName(transition.value())->getId());
    }
}
