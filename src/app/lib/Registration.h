#pragma once

// Registers the component types of every library and joins the ad steps
// and the stage select to the stage flow's events; safe to call again.
void registerAllComponents();
