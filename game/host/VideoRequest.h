#pragma once
// An offer's memory of its request for a rewarded video. The host reports a watched video by
// calling the offer's entry point by name, and the host cannot be trusted to call only the offer
// that asked, nor only once: the offer pays for a video it asked for, once per request, so that
// a report nobody asked for, a second report of the same video, or a report meant for another
// offer pays nothing.
class Tovi;

class VideoRequest {
  public:
    /// Notes the request, then asks the host for the video through the bus, naming the offer's
    /// object (its path) so that the host can answer the offer that asked.
    void ask(Tovi& offer);
    /// True once for each request: the report that may pay.
    bool answer();
    /// Forgets the request: the offer has closed, and a report that comes later pays nothing.
    void drop() { asked_ = false; }

  private:
    bool asked_ = false;
};
