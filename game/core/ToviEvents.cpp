/*
 * Unpacks senders and lets handler lists change while an event is being raised. A raise over more
 * than four handlers walks the live buffer and counts itself in raising_; a change made meanwhile
 * retires that buffer and edits a copy. Shorter raises walk a copy of their own.
 */
#include "game/core/ToviEvents.h"

#include <algorithm>

std::string_view senderText(const ToviSender& sender) {
    if (const auto* s = std::get_if<std::string>(&sender)) return *s;
    return {};
}

bool senderIsText(const ToviSender& sender) {
    return std::holds_alternative<std::string>(sender);
}

std::string senderString(const ToviSender& sender) {
    if (const auto* i = std::get_if<int>(&sender)) return std::to_string(*i);
    return std::string(senderText(sender));
}

void ToviEvent::beforeChange() {
    if (raising_ == 0) return;
    std::vector<Handler> copy = handlers_;
    // Moving a vector hands over its buffer, so the pointer held by a running raise stays valid
    // even if retired_ itself grows.
    retired_.push_back(std::move(handlers_));
    handlers_ = std::move(copy);
}

void ToviEvent::addHandler(Handler h) {
    beforeChange();
    handlers_.push_back(h);
}

void ToviEvent::removeHandler(Handler h) {
    // Searched from the back, so the latest of equal entries goes: removing A from A, B, A takes
    // index 2.
    auto it = std::find(handlers_.rbegin(), handlers_.rend(), h);
    if (it == handlers_.rend()) return;
    const std::size_t index =
        static_cast<std::size_t>(std::distance(handlers_.begin(), std::next(it).base()));
    // This may replace the list and invalidate iterators, which is why the position was turned
    // into an index first.
    beforeChange();
    handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ToviEvent::raiseAll(const ToviSender& sender) const {
    const ToviEventArgs args;
    const std::size_t n = handlers_.size();
    if (n <= 4) {
        // Few handlers: a copy on the stack is the cheapest snapshot.
        Handler local[4];
        std::copy(handlers_.begin(), handlers_.end(), local);
        for (std::size_t i = 0; i < n; ++i)
            local[i].thunk(local[i].target, sender, args);
        return;
    }
    const Handler* list = handlers_.data();
    ++raising_;
    struct Done {
        const ToviEvent& e;
        ~Done() {
            // Nested raises may still walk retired buffers, so only the outermost one frees them.
            // The destructor does this even when a handler throws.
            if (--e.raising_ == 0) e.retired_.clear();
        }
    } done{*this};
    for (std::size_t i = 0; i < n; ++i)
        list[i].thunk(list[i].target, sender, args);
}
