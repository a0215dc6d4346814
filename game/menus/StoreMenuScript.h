#pragma once
// The store's not-enough-coins pop-up: "ok" closes it and brings the store back.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class StoreMenuScript : public Tovi {
  public:
    fw::ObjectRef Mainmenu;      // scene dressing
    fw::ObjectRef NoCurrenPopUp; // the same
    fw::ObjectRef StoreObj;      // the same

    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void describe(fw::FieldVisitor& f) override;
};
