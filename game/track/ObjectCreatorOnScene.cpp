/*
 * Lays objects step by step as the owner travels. physicsTick measures the way from lastPos and
 * calls CreateObject, which takes an object from GetObjectFromPool or GetObject and places it
 * according to currentSelection. Two of the three placements work from a cursor, the parent's
 * transform, and move it on from piece to piece. AllObjects points at the list in use, and
 * instantiationCount is the index of the next template in it, shared by both sources. Nothing is
 * laid until onStart has found Owner.
 */
#include "game/track/ObjectCreatorOnScene.h"

#include <glm/geometric.hpp>

#include "engine/app/Random.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/ToviHelper.h"

// The enum names stand in the order of the enumerators' values, so a new enumerator needs its name
// at the matching place. AllObjects is left out because onActivate sets that pointer.
void ObjectCreatorOnScene::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("EasyObjects", EasyObjects);
    f.field("HardObjects", HardObjects);
    f.field("SwitchObjectTime", SwitchObjectTime);
    fw::enumField(f, "SelectedGenType", SelectedGenType, {"poolBased", "NewObjectEveryTime"});
    f.field("OwerTag", OwerTag);
    f.field("ObjectName", ObjectName);
    fw::enumField(f, "currentSelection", currentSelection,
                  {"lastObjectPostion", "FromPlayer", "EndObjectPosition"});
    f.field("TargetPoint", TargetPoint);
    f.field("DistanceToCreate", DistanceToCreate);
    f.field("DistanceToStopCreating", DistanceToStopCreating);
    f.field("startAtCreationTime", startAtCreationTime);
    f.field("TimeDifferenceBetweenEachCreation", TimeDifferenceBetweenEachCreation);
    f.field("RandomizeLastValueForX_negative", RandomizeLastValueForX_negative);
    f.field("RandomizeLastValueForX_positive", RandomizeLastValueForX_positive);
    f.field("X_multipler", X_multipler);
    f.field("RandomizeLastValueForY_negative", RandomizeLastValueForY_negative);
    f.field("RandomizeLastValueForY_positive", RandomizeLastValueForY_positive);
    f.field("Y_multipler", Y_multipler);
    f.field("RandomizeLastValueForZ_negative", RandomizeLastValueForZ_negative);
    f.field("RandomizeLastValueForZ_positive", RandomizeLastValueForZ_positive);
    f.field("Z_multipler", Z_multipler);
    f.field("Owner", Owner);
    f.field("CanStartCreatingObjectsAtStart", CanStartCreatingObjectsAtStart);
    f.field("CreateObjectsOnStartCount", CreateObjectsOnStartCount);
    f.field("stopCreatingSortByWorld", stopCreatingSortByWorld);
    f.field("stopCreating", stopCreating);
    f.field("lastPos", lastPos);
    f.field("OffsetPosition_X", OffsetPosition_X);
    f.field("OffsetPosition_Y", OffsetPosition_Y);
    f.field("OffsetPosition_Z", OffsetPosition_Z);
    f.field("multiply_OffsetPosition_X", multiply_OffsetPosition_X);
    f.field("multiply_OffsetPosition_Y", multiply_OffsetPosition_Y);
    f.field("multiply_OffsetPosition_Z", multiply_OffsetPosition_Z);
    f.field("CreatedObjCount", CreatedObjCount);
    f.field("lastObjectCount", lastObjectCount);
    f.field("lastCreatePos", lastCreatePos);
    f.field("poolList", poolList);
    f.field("DestroyList", DestroyList);
    f.field("DestroyCountLimit", DestroyCountLimit);
    f.field("DestroyDelayTime", DestroyDelayTime);
    f.field("instantiationCount", instantiationCount);
    f.method("CreateObject", [this](std::string_view) { CreateObject(); });
    f.method("StartCreatingObjects", [this](std::string_view) { StartCreatingObjects(); });
    f.method("StopCreating", [this](std::string_view) { StopCreating(); });
}

// SwitchObjectTime is read here, when the wait begins, so changing it later does not move the
// switch.
void ObjectCreatorOnScene::onActivate() {
    AllObjects = &EasyObjects;
    startRoutine(ToviHelper::waitThenCallback(static_cast<float>(SwitchObjectTime),
                                              [this] { switchToHardObjects(); }));
    randomizeList(*AllObjects);
}

// The easy templates join the hard ones, so both kinds are laid after the switch; they must be
// copied over before EasyObjects is cleared. Copies already in poolList stay at its front and are
// the first to be reused once the pool has grown again.
void ObjectCreatorOnScene::switchToHardObjects() {
    log().write("Switched to Hard objects");
    AllObjects = &HardObjects;
    AllObjects->insert(AllObjects->end(), EasyObjects.begin(), EasyObjects.end());
    randomizeList(*AllObjects);
    instantiationCount = 0;
    EasyObjects.clear();
}

// Swaps each place with one drawn from itself to the end, so no template is lost or doubled. With
// four entries and i at 1, r has to lie in 1 to 3, and drawing 1 leaves the entry where it is.
void ObjectCreatorOnScene::randomizeList(std::vector<fw::TemplateRef>& list) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        fw::TemplateRef kept = list[static_cast<std::size_t>(i)];
        const int r = random().range(i, static_cast<int>(list.size()));
        list[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(r)];
        list[static_cast<std::size_t>(r)] = kept;
    }
}

void ObjectCreatorOnScene::onStart() {
    CreatedObjCount = 0;
    if (AllObjects->size() < 5) log().write("All Object Array Lenth Must be > 5");
    // The lookup by tag replaces whatever Owner held before. If it finds nothing, physicsTick and
    // CreateObject return early too.
    Owner = runtime().findWithTag(OwerTag);
    if (!Owner) {
        log().write("UNABLE TO FIND PLAYER FOR OBJECT CREATOR" + ObjectName);
        return;
    }
    // Has to come before the first pieces, which are laid from wherever the cursor stands.
    startAtOwner();
    if (CanStartCreatingObjectsAtStart)
        for (int i = 0; i < CreateObjectsOnStartCount; ++i)
            CreateObject();
}

// A rider can start far ahead of where the scene's track begins (a position saved in an earlier
// ride); out of reach, nothing would ever be laid under him. The cursor moves up to him instead:
// a chained piece starts right under him (a run-up's save point where he lands), fixed-step
// pieces stand as far behind him as ahead.
void ObjectCreatorOnScene::startAtOwner() {
    fw::Transform* cur = cursor();
    if (!cur || currentSelection == ReferencePoint::FromPlayer) return;
    const fw::Vec3 c = cur->position();
    const fw::Vec3 o = Owner->transform().position();
    if (o.x <= c.x || glm::distance(c, o) <= DistanceToStopCreating) return;
    // With the cursor at x 0, the owner at 500 and a limit of 100, a chained track restarts at 499
    // and a fixed-step one at 450.
    const float lead =
        currentSelection == ReferencePoint::EndObjectPosition ? 1.0f : DistanceToStopCreating / 2;
    cur->setPosition({o.x - lead, c.y, c.z});
}

void ObjectCreatorOnScene::physicsTick() {
    if (!Owner) return;
    const fw::Vec3 ownerPos = Owner->transform().position();
    // With DistanceToCreate at 30 and lastPos at 0, an owner seen at 31 triggers a step, and the
    // next one comes beyond 61, not 60.
    if (glm::distance(ownerPos, lastPos) > DistanceToCreate) {
        CreateObject();
        // Moved on even when the step was skipped: a missed step is not made up later.
        lastPos = ownerPos;
    }
}

void ObjectCreatorOnScene::StartCreatingObjects() {
    for (int i = 0; i < CreateObjectsOnStartCount; ++i)
        CreateObject();
}

void ObjectCreatorOnScene::StopCreating() {
    cancelInvoke("CreateObject");
    log().write("Stopped creating for " + gameObject().name());
}

// Null when this object has no parent. The creator hangs below its cursor and is carried along
// with it.
fw::Transform* ObjectCreatorOnScene::cursor() const {
    return transform().parent();
}

void ObjectCreatorOnScene::CreateObject() {
    // Any time scale other than exactly 1 skips the step, slow motion included.
    if (time().timeScale() != 1.0f) return;
    if (stopCreating) return;
    if (stopCreatingSortByWorld) return;
    if (!Owner) return;
    const fw::Vec3 ownerPos = Owner->transform().position();
    const bool movesCursor = currentSelection != ReferencePoint::FromPlayer;
    fw::Transform* cur = cursor();
    if (movesCursor) {
        if (!cur) {
            log().write("ObjectCreatorOnScene on " + gameObject().name() +
                        " has no parent to move along the track");
            return;
        }
        // Tested before an object is taken, so a refused step uses up no template and recycles no
        // copy. With owner and cursor at 0, a limit of 100 and an offset of 20 along x, pieces
        // land at 20, 40 and so on up to 120: a distance of 100 still passes, 120 does not.
        if (glm::distance(cur->position(), ownerPos) > DistanceToStopCreating) return;
    }

    fw::GameObject* obj = SelectedGenType == Generationtype::poolBased ? GetObjectFromPool() : GetObject();
    if (!obj) return;
    obj->setActive(true);

    const fw::Vec3 offset(OffsetPosition_X, OffsetPosition_Y, OffsetPosition_Z);
    // The two cases that use cur can rely on it, since movesCursor made the check above return on
    // null.
    switch (currentSelection) {
    case ReferencePoint::lastObjectPostion:
        TargetPoint = cur->position() + offset;
        obj->transform().setPosition(TargetPoint);
        cur->setPosition(TargetPoint);
        ++lastObjectCount;
        break;
    case ReferencePoint::FromPlayer: {
        const fw::Vec3 p = ownerPos + offset + GetRandomizeValues();
        TargetPoint = fw::Vec3(p.x, 0, p.z);
        // Keeps rows apart along z. If the last row is at 0, a p.z of 5 becomes 105; a p.z of 40
        // is then below 115 and becomes 140, while 160 would stay as it is.
        if (p.z < lastCreatePos.z + 10) TargetPoint.z = p.z + 100;
        lastCreatePos = TargetPoint;
        obj->transform().setPosition(TargetPoint);
        // The side copies come from GetObject under either generation type, so they advance
        // instantiationCount and enter DestroyList.
        if (fw::GameObject* right = GetObject())
            right->transform().setPosition(TargetPoint + fw::Vec3(90, 0, 0));
        if (fw::GameObject* left = GetObject())
            left->transform().setPosition(TargetPoint + fw::Vec3(-90, 0, 0));
        break;
    }
    case ReferencePoint::EndObjectPosition: {
        TargetPoint = cur->position() + GetRandomizeValues();
        obj->transform().setPosition(TargetPoint);
        // Read after the piece is placed, because End moves with it; the random offset thus
        // carries over into the rest of the chain. Without an End the cursor stays put and the
        // next piece starts from the same point.
        if (fw::GameObject* end = obj->findChild("End"))
            cur->setPosition(end->transform().position());
        else
            log().write("Track piece " + obj->name() + " has no child named End");
        break;
    }
    }
    // Counts steps, not objects: a FromPlayer step adds one for up to three copies.
    ++CreatedObjCount;
}

// The multiplier scales the drawn value, so a range of -3 to 3 with a multiplier of 2 gives -6 to
// 6, and a multiplier of 0 keeps that axis fixed.
fw::Vec3 ObjectCreatorOnScene::GetRandomizeValues() {
    const float x = random().range(RandomizeLastValueForX_negative, RandomizeLastValueForX_positive);
    const float y = random().range(RandomizeLastValueForY_negative, RandomizeLastValueForY_positive);
    const float z = random().range(RandomizeLastValueForZ_negative, RandomizeLastValueForZ_positive);
    return {x * static_cast<float>(X_multipler), y * static_cast<float>(Y_multipler),
            z * static_cast<float>(Z_multipler)};
}

fw::GameObject* ObjectCreatorOnScene::GetObjectFromPool() {
    const int count = static_cast<int>(AllObjects->size());
    fw::GameObject* obj = nullptr;
    // The pool grows to one copy fewer than the list has templates: with five, four calls make
    // copies and the fifth reuses the first.
    if (instantiationCount < count - 1) {
        const fw::TemplateRef& t = (*AllObjects)[static_cast<std::size_t>(instantiationCount)];
        if (!t) {
            log().write("ObjectCreatorOnScene " + gameObject().name() + ": empty template in the list");
            return nullptr;
        }
        obj = &runtime().instantiate(t);
        poolList.emplace_back(obj);
        ++instantiationCount;
    } else {
        // Copies destroyed by someone else have nothing left to reuse.
        std::erase_if(poolList, [](const fw::ObjectRef& r) { return !r; });
        if (poolList.empty()) return nullptr;
        // Held by value, since erasing the front entry would invalidate a reference to it. Moving
        // it to the back keeps the list ordered by last use.
        fw::ObjectRef oldest = poolList.front();
        poolList.erase(poolList.begin());
        poolList.push_back(oldest);
        obj = oldest.get();
    }
    // Sent to new and reused copies alike, before CreateObject places them, so handlers on a
    // reused copy still see its old position.
    obj->broadcastMessage("REBUILD");
    return obj;
}

fw::GameObject* ObjectCreatorOnScene::GetObject() {
    const int count = static_cast<int>(AllObjects->size());
    if (count == 0) return nullptr;
    // The index can come from scene data or from a list of another length, so it is brought back
    // into range before use.
    if (instantiationCount < 0 || instantiationCount >= count) instantiationCount = 0;
    const fw::TemplateRef& t = (*AllObjects)[static_cast<std::size_t>(instantiationCount)];
    if (!t) {
        log().write("ObjectCreatorOnScene " + gameObject().name() + ": empty template in the list");
        return nullptr;
    }
    fw::GameObject& copy = runtime().instantiate(t);
    ++instantiationCount;
    if (instantiationCount > count - 1) instantiationCount = 0;

    DestroyList.emplace_back(&copy);
    // With a limit of 3, the fourth copy sends the first to be destroyed after DestroyDelayTime.
    // An entry whose object is already gone is just dropped.
    if (static_cast<int>(DestroyList.size()) > DestroyCountLimit) {
        fw::ObjectRef oldest = DestroyList.front();
        DestroyList.erase(DestroyList.begin());
        if (oldest) runtime().destroy(*oldest, DestroyDelayTime);
    }
    copy.setActive(true);
    return &copy;
}
