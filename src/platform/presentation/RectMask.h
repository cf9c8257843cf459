// Clips the drawing of its object's children to the object's rectangle,
// and the clicks too: a child scrolled out of the frame can't be tapped.
#pragma once

#include "platform/core/Component.h"

class RectMask : public Behaviour {};
