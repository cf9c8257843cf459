#pragma once

namespace Tarnel {

// Something a jump pad can launch.
class IJumpable {
public:
    virtual ~IJumpable() = default;
    virtual void Jump(float jumperForce) = 0;
};

}  // namespace Tarnel
