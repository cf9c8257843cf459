#pragma once

// Registers the component types of every library; safe to call again.
void registerAllComponents();
