#pragma once
// Counts the raises of one bus event and keeps their senders' texts.
#include <string>
#include <vector>

#include "game/core/ToviEvents.h"

namespace testsupport {

class EventCounter {
  public:
    explicit EventCounter(ToviEvent& e) : event_(e) { event_.add<&EventCounter::Handler>(this); }
    ~EventCounter() { event_.remove<&EventCounter::Handler>(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
    void Handler(const ToviSender& s, const ToviEventArgs&) { senders.emplace_back(senderText(s)); }
    std::size_t count() const { return senders.size(); }
    std::vector<std::string> senders;

  private:
    ToviEvent& event_;
};

} // namespace testsupport
