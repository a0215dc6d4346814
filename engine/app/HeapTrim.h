#pragma once
// Hands the C heap's free pages back to the system every so many frames. The software GL
// driver builds and drops shader variants and textures while a ride is drawn, and what it frees
// in the middle of the heap otherwise stays resident until the program ends. A trim takes some
// 0.4 ms on a 30 MB heap: once in 120 frames it stays out of the slowest hundredth of frames.
namespace fw {

class HeapTrim {
  public:
    explicit HeapTrim(int everyFrames = 120) : every_(everyFrames) {}
    /// Call once a drawn frame; every `everyFrames` frames returns whole free pages.
    void afterFrame();

  private:
    int every_;
    int frames_ = 0;
};

} // namespace fw
