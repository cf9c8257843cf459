#pragma once

namespace Tarnel {

// Something a rope cut sets going (a waiting mover).
class ITrigerable {
public:
    virtual ~ITrigerable() = default;
    virtual void Trigger() = 0;
};

}  // namespace Tarnel
