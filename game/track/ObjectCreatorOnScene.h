#pragma once
// Lays track pieces and scenery ahead of the rider: every time the rider has travelled a set
// distance it takes the next template (pooled or a fresh copy) and places it after the previous
// piece, at the previous piece's "End" marker, or relative to the rider.
#include <array>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "game/core/ToviEvents.h"

namespace fw {
class GameObject;
}

/// Where a new object is placed.
enum class ReferencePoint {
    lastObjectPostion = 0, // a fixed offset after the cursor, which then moves there
    FromPlayer = 1,        // relative to the owner with a random offset, plus two side copies
    EndObjectPosition = 2, // at the cursor plus a random offset; the cursor moves to its "End"
};

/// Where a new object comes from.
enum class Generationtype {
    poolBased = 0,          // a recycling pool
    NewObjectEveryTime = 1, // a fresh copy; old copies destroyed after a delay
};

class ObjectCreatorOnScene : public fw::Component {
  public:
    std::vector<fw::TemplateRef> EasyObjects;
    std::vector<fw::TemplateRef> HardObjects;
    int SwitchObjectTime = 50;
    /// The working list: EasyObjects at first, HardObjects after the switch (never a copy).
    std::vector<fw::TemplateRef>* AllObjects = &EasyObjects;
    Generationtype SelectedGenType = Generationtype::poolBased;
    std::string OwerTag = "Player";
    std::string ObjectName;
    ReferencePoint currentSelection = ReferencePoint::lastObjectPostion;
    fw::Vec3 TargetPoint{0, 0, 0};
    float DistanceToCreate = 0;
    float DistanceToStopCreating = 0;
    float startAtCreationTime = 0;
    float TimeDifferenceBetweenEachCreation = 1.0f;
    std::array<bool, 3> RandomizeOffsetAxis{false, false, false};
    float RandomizeLastValueForX_negative = 0;
    float RandomizeLastValueForX_positive = 0;
    int X_multipler = 1;
    float RandomizeLastValueForY_negative = 0;
    float RandomizeLastValueForY_positive = 0;
    int Y_multipler = 1;
    float RandomizeLastValueForZ_negative = 0;
    float RandomizeLastValueForZ_positive = 0;
    int Z_multipler = 1;
    fw::ObjectRef Owner; // the owner's object; its transform is followed
    bool CanStartCreatingObjectsAtStart = true;
    int CreateObjectsOnStartCount = 0;
    bool stopCreatingSortByWorld = false;
    bool stopCreating = false;
    fw::Vec3 lastPos{0, 0, 0};
    float OffsetPosition_X = 0;
    float OffsetPosition_Y = 0;
    float OffsetPosition_Z = 0;
    float multiply_OffsetPosition_X = 1.0f;
    float multiply_OffsetPosition_Y = 1.0f;
    float multiply_OffsetPosition_Z = 1.0f;
    int CreatedObjCount = 0;
    int lastObjectCount = 0;
    fw::Vec3 lastCreatePos{0, 0, 0};
    std::vector<fw::ObjectRef> poolList;
    std::vector<fw::ObjectRef> DestroyList;
    int DestroyCountLimit = 3;
    float DestroyDelayTime = 4.0f;
    int instantiationCount = 0;

    void describe(fw::FieldVisitor& f) override;
    void onActivate() override;
    void onStart() override;
    void physicsTick() override;

    /// One creation step; nothing happens while paused, stopped or too far ahead of the owner.
    void CreateObject();
    /// CreateObject, CreateObjectsOnStartCount times.
    void StartCreatingObjects();
    /// Cancels pending delayed CreateObject calls (distance-driven creation goes on).
    void StopCreating();
    /// The next pooled object: a new copy while the pool grows, else the oldest one, reused.
    fw::GameObject* GetObjectFromPool();
    /// A fresh copy of the next template; the oldest surplus copy is destroyed after a delay.
    fw::GameObject* GetObject();
    /// Shuffles the list in place.
    void randomizeList(std::vector<fw::TemplateRef>& list);
    /// The random offset of one placement, axis by axis.
    fw::Vec3 GetRandomizeValues();

    /// Empty handlers, subscribed to no event.
    void OnGameEnd(const ToviSender& sender, const ToviEventArgs& args) {}
    void OnPlayerRespwan(const ToviSender& sender, const ToviEventArgs& args) {}

  private:
    void switchToHardObjects();
    void startAtOwner();
    fw::Transform* cursor() const;
};
