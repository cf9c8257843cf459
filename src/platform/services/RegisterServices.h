#pragma once

class ComponentRegistry;

void registerServicesComponents(ComponentRegistry& registry);
