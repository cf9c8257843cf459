#pragma once

namespace Tarnel {

// Something a hazard can kill: the character, the bear, destructible props.
class IKillable {
public:
    virtual ~IKillable() = default;
    virtual void Kill() = 0;
};

}  // namespace Tarnel
