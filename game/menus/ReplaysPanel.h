#pragma once
// The kept rides, listed in the home scene (opened from the settings): the best and the last few,
// newest first, each with its date, level and distance, to play or to delete. Playing one shows
// it and comes back to this list; the wallet, the store and the play time are left as they were.
// A ride is deleted by pressing its "删除" twice in a row (the first press makes it "确认").
//
// Row i has the buttons "ReplayPlay<i>" and "ReplayDelete<i>"; a row without a ride is hidden.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"

namespace fw {
class ReplayStore;
}

class ReplaysPanel : public Tovi {
  public:
    std::vector<fw::ObjectRef> Rows;                       // the row objects, top down
    std::vector<fw::ComponentRef<fw::UiText>> RowTexts;    // what each row says of its ride
    std::vector<fw::ComponentRef<fw::UiText>> DeleteTexts; // each row's "删除", "确认" once pressed
    fw::ComponentRef<fw::UiText> MessageText;              // none kept, deleted, could not be read

    void onActivate() override; // lists the rides as they are now
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void describe(fw::FieldVisitor& f) override;

    /// What a row says: "最佳  2027/1/3 15:10  关卡1  86米".
    static std::string describeRide(bool best, std::int64_t clock, int level, double distance);

  private:
    void list();
    void say(const std::string& message);
    const fw::ReplayStore* store() const;
    void arm(int row);                         // -1: none
    std::vector<std::filesystem::path> shown_; // the file of each row shown
    int armed_ = -1;                           // the row whose "删除" was pressed once
};
