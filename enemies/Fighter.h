#pragma once
// What an enemy needs of the knight that holds it: the knight component implements this, so
// enemies strike knights without knowing the knights' code.

namespace Quorlin {

class Fighter {
public:
    virtual ~Fighter() = default;
    /// True while the knight still walks to its spot beside the enemy (it is struck only once there).
    virtual bool isMoving() const = 0;
    /// A blow of `value` points.
    virtual void reduceLife(int value) = 0;
};

}  // namespace Quorlin
