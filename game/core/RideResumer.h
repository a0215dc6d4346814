#pragma once
// The rider as the HUD reaches it: the press on the crash screens that sends the ride on.
namespace fw {
class Runtime;
}

class RideResumer {
  public:
    /// Sends the ride on from the crash screens.
    virtual void rideOn() = 0;

    /// The first running rider in hierarchy order; nullptr when the scene has none.
    static RideResumer* of(fw::Runtime& rt);

  protected:
    ~RideResumer() = default;
};
