#pragma once

class Factory;

// Registers the framework's node and event types, in their fixed order.
void registerFrameworkTypes(Factory& factory);
