#pragma once
// A round-robin pool of copies of one template object, kept as children of the pool's object.
#include <string>
#include <vector>

#include "engine/reflect/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class PoolManager : public fw::Component {
  public:
    int NoOfObjectsToBeCreated = 30;       // size limit; the pool holds one fewer
    std::vector<fw::ObjectRef> AllObjects; // the copies, in creation order
    fw::TemplateRef TemplateObject;        // what is copied
    int SlectedIndex = 0;                  // next copy handed out once the pool is full
    int currentObjectGenerattionCount = 0; // copies made so far
    std::string NameToAppend;              // name given to every copy handed out
    fw::ObjectRef selected;                // the copy handed out last
    float lastCallTime = 0;                // scene time of the last request

    void describe(fw::FieldVisitor& f) override;

    /// Hands out the next copy: a new one while the pool grows, then the old ones in turn.
    fw::GameObject* GetBulletObject();
};
