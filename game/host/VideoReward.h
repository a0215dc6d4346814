#pragma once
// One row of the stand-in video's rewards: which open offer it answers and which of the game's
// entry points the host calls, by name, once the video has been watched.
#include <string>

namespace fw {
class FieldVisitor;
}

struct VideoReward {
    std::string offer;    // a component class; the row applies while one of them is running
    std::string object;   // the object called, by name or path; "" for the offer's own object
    std::string method;   // the entry point
    std::string argument; // its text argument, "" for none

    void describe(fw::FieldVisitor& f);
};
