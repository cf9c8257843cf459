#pragma once

class ComponentRegistry;
class Engine;

void registerServicesComponents(ComponentRegistry& registry);
// Work the services do when the game starts: the remote settings fetch.
void startServices(Engine& engine);
