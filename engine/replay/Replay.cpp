/*
 * Packs a recorded ride into a compact file, reads it back and keeps a folder of such files.
 * Saving runs body, compression, a header with a checksum, then saveBytes; loading runs the same
 * way back through loadReplay, decodeReplay, unpack and readBody. The format carries no field
 * names, so each writing function and its reading partner must handle the same fields in the same
 * order. Input that fails a check ends in a ReplayError. ReplayStore builds on this to number the
 * recent rides and to hold the one with the greatest distance apart.
 */
#include "engine/replay/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/app/Log.h"

namespace fw {

namespace {

constexpr char kMagic[4] = {'F', 'W', 'R', 'P'};
constexpr std::size_t kHeader = 16;                   // magic, version, body length, CRC-32
constexpr std::uint32_t kMaxBody = 64u * 1024 * 1024; // beyond the longest ride kept; bounds a bad length
constexpr float kPositionUnit = 100.0f;               // centimetres
// A quaternion part of 1 is stored as 4096, so one step is about 0.00024.
constexpr float kRotationUnit = 4096.0f;
// Fast packing: a ten-minute ride packs in a few milliseconds; the higher levels save a fifth of
// the size for five times the time.
constexpr int kPackLevel = 2;

// Appends to one growing string, numbers lowest byte first whatever the machine's own order. take
// moves the string out, so it is the last call on a writer.
class Writer {
  public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Seven bits a byte, lowest first, with the high bit set on every byte but the last. 300
    // becomes 0xAC 0x02: the low seven bits are 44, marked with 0x80, and 2 remains.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and anything from -64
    // to 63 fits one byte. Cast straight to unsigned, -1 would take ten.
    void signedVarint(std::int64_t v) {
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // The bit pattern is stored, not a rounded text, so the value comes back exactly.
    void f32(float f) {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void f64(double d) {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// Walks a body from front to back. The bytes and the name are referred to, not copied, so both
// must outlive the reader. Each read is checked against the end by u8 or count, which keeps at_
// from passing in_.size().
class Reader {
  public:
    Reader(std::string_view in, const std::string& name) : in_(in), name_(name) {}
    [[noreturn]] void fail(const std::string& why) const {
        throw ReplayError(name_ + ": damaged replay (" + why + ")");
    }
    std::uint8_t u8() {
        if (at_ >= in_.size()) fail("ends early");
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    // Ten bytes at most, with shifts 0 to 63; if the tenth still has its high bit set the number
    // is refused, which also keeps the shift below 64.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number runs on");
    }
    std::int64_t signedVarint() {
        const std::uint64_t v = varint();
        // Undoes the sign folding: 3 gives 1 ^ -1, which is -2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    // A count of things that take at least one byte each: never more than the bytes left.
    std::size_t count(std::size_t most = SIZE_MAX, const char* beyondMost = "") {
        // Compared in 64 bits before the cast, so a huge count cannot shrink into range. The
        // subtraction cannot wrap because at_ stays within the input.
        const std::uint64_t n = varint();
        if (n > in_.size() - at_) fail("a count beyond the file");
        if (n > most) fail(beyondMost);
        return static_cast<std::size_t>(n);
    }
    float f32() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return std::bit_cast<float>(bits);
    }
    double f64() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(u8()) << (8 * i);
        return std::bit_cast<double>(bits);
    }
    std::string text() {
        const std::size_t n = count();
        // count has already checked that n bytes are left, so substr is never cut short and at_
        // stays in range.
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    bool done() const { return at_ == in_.size(); }

  private:
    std::string_view in_;
    const std::string& name_;
    std::size_t at_ = 0;
};

std::uint32_t crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}
// The caller makes sure that four bytes exist at that place. The inner cast to an unsigned byte
// keeps a negative char from spreading its sign over the higher bits.
std::uint32_t getU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    return v;
}

// Event tags: the input kinds by number, the script calls after them, then the answers.
constexpr std::uint8_t kScriptTag = 64;
constexpr std::uint8_t kAnswerTag = 96;
constexpr std::uint8_t kClockTag = 97;

// The first byte says what follows. For input it is the value of the kind itself, and for script
// calls the kind plus kScriptTag, so renumbering either enum would change the meaning of files
// already saved.
void writeEvent(Writer& w, const Replay::Event& ev) {
    if (const auto* e = std::get_if<InputEvent>(&ev)) {
        using K = InputEvent::Kind;
        w.u8(static_cast<std::uint8_t>(e->kind));
        switch (e->kind) {
        case K::KeyPress:
        case K::KeyRelease:
            w.varint(static_cast<std::uint64_t>(e->code));
            break;
        case K::MousePress:
        case K::MouseRelease:
            w.signedVarint(e->code);
            // A mouse event is a button code followed by the same fields as a pointer event.
            [[fallthrough]];
        case K::PointerPress:
        case K::PointerRelease:
        case K::PointerMove:
            w.signedVarint(e->taps);
            w.f32(e->position.x);
            w.f32(e->position.y);
            break;
        case K::TouchPress:
        case K::TouchRelease:
        case K::TouchMove:
            w.signedVarint(e->finger);
            w.f32(e->position.x);
            w.f32(e->position.y);
            break;
        case K::Text:
            w.text(e->text);
            break;
        case K::Stick:
            w.f32(e->position.x);
            w.f32(e->position.y);
            break;
        case K::ReleaseAll:
        case K::Count:
            break;
        }
        return;
    }
    if (const auto* c = std::get_if<ClockReading>(&ev)) {
        w.u8(kClockTag);
        w.signedVarint(c->seconds);
        return;
    }
    if (const auto* a = std::get_if<ServiceAnswer>(&ev)) {
        w.u8(kAnswerTag);
        w.u8(a->ok ? 1 : 0);
        w.signedVarint(a->status);
        w.text(a->body);
        w.text(a->error);
        return;
    }
    const auto& c = std::get<ScriptCall>(ev);
    w.u8(static_cast<std::uint8_t>(kScriptTag + static_cast<std::uint8_t>(c.kind)));
    w.text(c.name);
    // Text goes with two kinds only, and the argument with Host alone. A byte in front of the
    // argument tells a missing one from an empty one.
    if (c.kind == ScriptCall::Kind::Text || c.kind == ScriptCall::Kind::Host) w.text(c.text);
    if (c.kind == ScriptCall::Kind::Host) {
        w.u8(c.arg ? 1 : 0);
        if (c.arg) w.text(*c.arg);
    }
}

// Reads what writeEvent wrote. The clock and answer tags also lie above kScriptTag, so they are
// tested before the script range, and they count only from version 2 on.
Replay::Event readEvent(Reader& r, std::uint32_t version) {
    const std::uint8_t tag = r.u8();
    if (tag == kClockTag && version >= 2) return ClockReading{r.signedVarint()};
    if (tag == kAnswerTag && version >= 2) {
        ServiceAnswer a;
        a.ok = r.u8() != 0;
        a.status = static_cast<long>(r.signedVarint());
        a.body = r.text();
        a.error = r.text();
        return a;
    }
    if (tag >= kScriptTag) {
        // Host is taken as the highest script kind: one numbered after it would be refused here
        // until this bound is moved.
        if (tag > kScriptTag + static_cast<std::uint8_t>(ScriptCall::Kind::Host)) r.fail("an unknown event");
        ScriptCall c;
        c.kind = static_cast<ScriptCall::Kind>(tag - kScriptTag);
        c.name = r.text();
        if (c.kind == ScriptCall::Kind::Text || c.kind == ScriptCall::Kind::Host) c.text = r.text();
        if (c.kind == ScriptCall::Kind::Host && r.u8()) c.arg = r.text();
        return c;
    }
    using K = InputEvent::Kind;
    // Checked before the cast, so that the switch below only meets kinds it knows.
    if (tag >= static_cast<std::uint8_t>(K::Count)) r.fail("an unknown event");
    InputEvent e;
    e.kind = static_cast<K>(tag);
    switch (e.kind) {
    case K::KeyPress:
    case K::KeyRelease:
        e.code = static_cast<int>(r.varint());
        // A large varint can turn negative in the cast to int, hence the test on both sides.
        if (e.code < 0 || e.code >= static_cast<int>(Key::Count)) r.fail("an unknown key");
        break;
    case K::MousePress:
    case K::MouseRelease:
        e.code = static_cast<int>(r.signedVarint());
        [[fallthrough]];
    case K::PointerPress:
    case K::PointerRelease:
    case K::PointerMove:
        e.taps = static_cast<int>(r.signedVarint());
        e.position.x = r.f32();
        e.position.y = r.f32();
        break;
    case K::TouchPress:
    case K::TouchRelease:
    case K::TouchMove:
        e.finger = r.signedVarint();
        e.position.x = r.f32();
        e.position.y = r.f32();
        break;
    case K::Text:
        e.text = r.text();
        break;
    case K::Stick:
        e.position.x = r.f32();
        e.position.y = r.f32();
        break;
    case K::ReleaseAll:
    case K::Count:
        break;
    }
    return e;
}

// Poses as whole centimetres and rotation steps, each kept as the change of its change since the
// pose before: a ride moves smoothly, so most of them are 0 or close to it.
void writePoses(Writer& w, const std::vector<RiderPose>& poses) {
    w.varint(poses.size());
    // For the values 100, 110, 120 this writes 100, -90, 0: the first against zeros, the second as
    // a step of 10 after a step of 100, the third as the same step again. From then on steady
    // motion costs one byte a value.
    std::int64_t last[7] = {}, lastStep[7] = {};
    for (const RiderPose& p : poses) {
        const float v[7] = {p.position.x * kPositionUnit, p.position.y * kPositionUnit,
                            p.position.z * kPositionUnit, p.rotation.w * kRotationUnit,
                            p.rotation.x * kRotationUnit, p.rotation.y * kRotationUnit,
                            p.rotation.z * kRotationUnit};
        for (int i = 0; i < 7; ++i) {
            // llround has no defined result for NaN or infinity, so those are stored as 0. The
            // clamp keeps the rounded value and the differences taken from it well inside 64 bits.
            const std::int64_t q = std::isfinite(v[i]) ? std::llround(std::clamp(v[i], -1e12f, 1e12f)) : 0;
            w.signedVarint(q - last[i] - lastStep[i]);
            lastStep[i] = q - last[i];
            last[i] = q;
        }
    }
}

std::vector<RiderPose> readPoses(Reader& r) {
    const std::size_t n = r.count(Replay::kMaxPoses, "longer than the longest ride kept");
    std::vector<RiderPose> poses;
    // Unsigned sums: a damaged file may wrap them, which must not be undefined.
    std::uint64_t last[7] = {}, lastStep[7] = {};
    for (std::size_t k = 0; k < n; ++k) {
        RiderPose& p = poses.emplace_back();
        for (int i = 0; i < 7; ++i) {
            // Two running sums undo the two differences: 100, -90, 0 give the steps 100, 10, 10
            // and so the values 100, 110, 120.
            lastStep[i] += static_cast<std::uint64_t>(r.signedVarint());
            last[i] += lastStep[i];
        }
        auto at = [&last](int i) { return static_cast<float>(static_cast<std::int64_t>(last[i])); };
        p.position = Vec3(at(0), at(1), at(2)) / kPositionUnit;
        Quat q(at(3), at(4), at(5), at(6));
        // Rounding to whole steps leaves the length slightly off, so the rotation is made unit
        // length again, which also divides out kRotationUnit. Four zeros have no direction and
        // become no rotation.
        const float len = glm::length(q);
        p.rotation = len > 0 ? q / len : Quat(1, 0, 0, 0);
    }
    return poses;
}

// The order of the calls here is the format, and readBody follows it step by step. A field added
// here needs a new version number and a matching test in readBody, or older files would be read
// out of step.
std::string body(const Replay& rp) {
    Writer w;
    w.varint(rp.seed);
    w.text(rp.scene);
    w.signedVarint(rp.clock);
    // The size is stored unsigned; a negative one would turn into a huge number, so it is written
    // as 0.
    w.varint(static_cast<std::uint64_t>(std::max(rp.width, 0)));
    w.varint(static_cast<std::uint64_t>(std::max(rp.height, 0)));
    w.varint(rp.prefs.size());
    for (const PrefEntry& e : rp.prefs) {
        w.text(e.key);
        w.u8(static_cast<std::uint8_t>(e.kind));
        switch (e.kind) {
        case PrefEntry::Kind::Int:
            w.signedVarint(e.i);
            break;
        case PrefEntry::Kind::Float:
            w.f32(e.f);
            break;
        case PrefEntry::Kind::String:
            w.text(e.s);
            break;
        }
    }
    // A frame: its event count and whether its time is the last frame's (most often it is).
    w.varint(rp.frames.size());
    // No valid frame time is negative, so the first frame's time is written out.
    float last = -1;
    for (const Replay::Frame& f : rp.frames) {
        // Bits are compared rather than values, so 0 and -0 count as different and the reader gets
        // back exactly what was recorded.
        const bool same = std::bit_cast<std::uint32_t>(f.seconds) == std::bit_cast<std::uint32_t>(last);
        // The lowest bit is the "same time" mark and the rest the count: three events at an
        // unchanged time give 3 * 2 + 1 = 7.
        w.varint((static_cast<std::uint64_t>(f.events.size()) << 1) | (same ? 1 : 0));
        if (!same) w.f32(f.seconds);
        last = f.seconds;
        for (const auto& e : f.events)
            writeEvent(w, e);
    }
    w.f64(rp.distance);
    writePoses(w, rp.poses);
    writePoses(w, rp.rival);
    const RideStart& st = rp.start;
    w.varint(st.frames);
    w.f64(st.time);
    w.f64(st.unscaledTime);
    w.f32(st.timeScale);
    w.u8(st.frozen ? 1 : 0);
    w.f64(st.physicsLag);
    w.text(st.random);
    w.text(st.game);
    return w.take();
}

} // namespace

std::string encodeReplay(const Replay& replay) {
    const std::string plain = body(replay);
    // The worst case for this input, so that compress2 has room enough; the call then sets
    // packedSize to what it really used, and the string is cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()),
                  kPackLevel) != Z_OK)
        throw ReplayError("replay: could not compress");
    packed.resize(packedSize);
    std::string out(kMagic, 4);
    putU32(out, Replay::kVersion);
    putU32(out, static_cast<std::uint32_t>(plain.size()));
    // Taken over the packed bytes, so that decodeReplay can refuse a damaged file before unpacking
    // it.
    putU32(out, crc(packed));
    return out + packed;
}

namespace {

// The body unpacked; nothing may follow the packed stream.
std::string unpack(std::string_view packed, std::uint32_t plainSize, const std::string& name) {
    // The whole size named in the header is allocated at once, so the caller must have checked it
    // against a limit first.
    std::string plain(plainSize, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw ReplayError(name + ": cannot unpack the replay");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(plain.data());
    z.avail_out = static_cast<uInt>(plain.size());
    // Input and room are both complete, so one call has to finish the stream. A body longer than
    // announced does not reach the stream's end, and a shorter one shows in total_out.
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.total_out == plainSize;
    const bool trailing = z.avail_in != 0;
    // Runs before the throws below, so that zlib's state is freed on failure too.
    inflateEnd(&z);
    if (!whole) throw ReplayError(name + ": damaged replay (does not unpack)");
    if (trailing) throw ReplayError(name + ": damaged replay (bytes after the packed body)");
    return plain;
}

// Takes the fields in the order body wrote them and checks numbers before they are narrowed or
// cast to an enum. The version decides which events and which closing part are expected.
Replay readBody(const std::string& plain, std::uint32_t version, const std::string& name) {
    Reader r(plain, name);
    Replay rp;
    const std::uint64_t seed = r.varint();
    if (seed > UINT32_MAX) r.fail("seed");
    rp.seed = static_cast<std::uint32_t>(seed);
    rp.scene = r.text();
    rp.clock = r.signedVarint();
    // Limited while still 64 bits wide, so the cast to int cannot overflow.
    rp.width = static_cast<int>(std::min<std::uint64_t>(r.varint(), 1u << 20));
    rp.height = static_cast<int>(std::min<std::uint64_t>(r.varint(), 1u << 20));
    // Counts only bound the loops: the containers grow with what the body really holds.
    const std::size_t prefs = r.count(Replay::kMaxPrefs, "more stored entries than a store keeps");
    for (std::size_t i = 0; i < prefs; ++i) {
        PrefEntry& e = rp.prefs.emplace_back();
        e.key = r.text();
        const std::uint8_t kind = r.u8();
        // String is taken as the last kind; the check comes before the cast, so the switch meets
        // only known values.
        if (kind > static_cast<std::uint8_t>(PrefEntry::Kind::String)) r.fail("a stored value's type");
        e.kind = static_cast<PrefEntry::Kind>(kind);
        switch (e.kind) {
        case PrefEntry::Kind::Int:
            e.i = static_cast<int>(r.signedVarint());
            break;
        case PrefEntry::Kind::Float:
            e.f = r.f32();
            break;
        case PrefEntry::Kind::String:
            e.s = r.text();
            break;
        }
    }
    const std::size_t frames = r.count(Replay::kMaxFrames, "longer than the longest ride kept");
    // Every frame takes at least a byte of the file, so this count is bounded by what is there;
    // grown by doubling, the ride's frames held up to twice their room for as long as it played.
    rp.frames.reserve(frames);
    std::size_t events = 0;
    float last = -1;
    for (std::size_t i = 0; i < frames; ++i) {
        Replay::Frame& f = rp.frames.emplace_back();
        const std::uint64_t head = r.varint();
        // An even head is followed by a new time, an odd one keeps the last: 7 means three events
        // at the same time, 6 three events and a time to read.
        if (!(head & 1)) last = r.f32();
        // Also catches a first frame that claims the time of the one before, since last still
        // holds -1.
        if (!std::isfinite(last) || last < 0) r.fail("a frame time");
        f.seconds = last;
        const std::uint64_t n = head >> 1;
        // Each frame is limited before it is added, so the running total cannot wrap past the
        // second limit.
        if (n > Replay::kMaxFrameEvents) r.fail("more events in a frame than a ride makes");
        events += static_cast<std::size_t>(n);
        if (events > Replay::kMaxEvents) r.fail("more events than the longest ride kept");
        for (std::uint64_t k = 0; k < n; ++k)
            f.events.push_back(readEvent(r, version));
    }
    rp.distance = r.f64();
    rp.poses = readPoses(r);
    rp.rival = readPoses(r);
    // Files of versions 1 and 2 end after the poses, and start keeps its defaults.
    if (version >= 3) {
        RideStart& st = rp.start;
        st.frames = r.varint();
        st.time = r.f64();
        st.unscaledTime = r.f64();
        st.timeScale = r.f32();
        st.frozen = r.u8() != 0;
        st.physicsLag = r.f64();
        // The comparisons alone would let NaN through, so each number is tested for being finite
        // as well.
        if (!std::isfinite(st.time) || !std::isfinite(st.unscaledTime) || !std::isfinite(st.timeScale) ||
            st.timeScale < 0 || !std::isfinite(st.physicsLag) || st.physicsLag < 0)
            r.fail("the ride's start");
        st.random = r.text();
        st.game = r.text();
    }
    // Bytes left over would mean that the body was not laid out the way it was just read.
    if (!r.done()) r.fail("bytes after the end");
    return rp;
}

} // namespace

Replay decodeReplay(std::string_view bytes, const std::string& name) {
    // The length is tested first, which makes the fixed reads below valid: version at 4, unpacked
    // size at 8, checksum at 12 and the packed body from 16.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0)
        throw ReplayError(name + ": not a replay file");
    const std::uint32_t version = getU32(bytes, 4);
    // Comes before the checksum, so that a file from a newer game is reported by its version and
    // not as damaged.
    if (version < 1 || version > Replay::kVersion)
        throw ReplayError(name + ": replay of version " + std::to_string(version) +
                          ", this game reads version " + std::to_string(Replay::kVersion));
    const std::uint32_t plainSize = getU32(bytes, 8);
    const std::string_view packed = bytes.substr(kHeader);
    if (crc(packed) != getU32(bytes, 12)) throw ReplayError(name + ": damaged replay (checksum)");
    // Must stay ahead of unpack, which allocates this many bytes.
    if (plainSize > kMaxBody) throw ReplayError(name + ": damaged replay (length)");
    try {
        return readBody(unpack(packed, plainSize, name), version, name);
    } catch (const std::bad_alloc&) {
        throw ReplayError(name + ": not enough memory to read the replay");
    }
}

namespace {

// Writes beside the target and then renames, so a write that fails halfway leaves the earlier file
// at path as it was. On failure the partial file is removed and a ReplayError thrown.
void saveBytes(const std::string& bytes, const std::filesystem::path& path) {
    std::error_code ec;
    // The error is ignored here: without the folder the stream cannot open, and the check after
    // writing reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path tmp = path.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // Closed before the test, because a full disk may only show when the last bytes go out.
        out.close();
        if (!out) {
            std::filesystem::remove(tmp, ec);
            throw ReplayError(path.string() + ": could not write the replay");
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw ReplayError(path.string() + ": could not write the replay");
    }
}

} // namespace

void saveReplay(const Replay& replay, const std::filesystem::path& path) {
    saveBytes(encodeReplay(replay), path);
}

namespace {

// Owns a descriptor and closes it on every way out of loadReplay, the throws included. It cannot
// be copied, which would close the same descriptor twice.
struct FileHandle {
    int fd;
    explicit FileHandle(int f) : fd(f) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

Replay loadReplay(const std::filesystem::path& path) {
    const std::string name = path.string();
    // Not blocking on the open, so that a FIFO is refused rather than waited on.
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) throw ReplayError(name + ": cannot read the replay");
    struct stat st {};
    // Asks about the open descriptor and not the path, so the file that was checked is the one
    // that is read, even if the name is replaced in between.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) throw ReplayError(name + ": not a regular file");
    // Tested before the buffer of that size is made.
    if (static_cast<std::uint64_t>(st.st_size) > Replay::kMaxFileBytes)
        throw ReplayError(name + ": larger than any kept ride (" +
                          std::to_string(Replay::kMaxFileBytes >> 20) + " MiB)");
    try {
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        // read may return less than asked for, or be interrupted by a signal and have to be
        // repeated. It gives 0 when the file became shorter after fstat; the loop then ends and
        // the size test below fails.
        while (got < bytes.size()) {
            const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got != bytes.size()) throw ReplayError(name + ": cannot read the replay");
        return decodeReplay(bytes, name);
    } catch (const std::bad_alloc&) {
        throw ReplayError(name + ": not enough memory to read the replay");
    }
}

// For the path "a/prefs" the default store gives "a/replays" and any other "a/prefs-replays", so
// stores side by side in one folder do not mix their rides.
std::filesystem::path replayFolder(const std::string& prefsPath, bool defaultStore) {
    const std::filesystem::path p(prefsPath);
    if (defaultStore) return p.parent_path() / "replays";
    return std::filesystem::path(prefsPath + "-replays");
}

// Lists the rides newest first, which keep relies on both for the next number and for choosing
// what to remove. A folder that cannot be opened gives an empty list.
std::vector<std::filesystem::path> ReplayStore::recent() const {
    // Recent rides are "ride-N.fwr", N counting up.
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> rides;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("ride-") || !name.ends_with(".fwr")) continue;
        // Nine is the length of "ride-" and ".fwr" together: "ride-12.fwr" has 11 characters,
        // which leaves the two of "12".
        const std::string digits = name.substr(5, name.size() - 9);
        // Eighteen digits fit in 64 bits, so stoull cannot throw here or in keep.
        if (digits.empty() || digits.size() > 18 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        rides.emplace_back(std::stoull(digits), it->path());
    }
    // Sorted by number and not by name, since as text "ride-9" would come out newer than
    // "ride-10".
    std::ranges::sort(rides, std::greater<>{});
    std::vector<std::filesystem::path> out;
    for (auto& r : rides)
        out.push_back(std::move(r.second));
    return out;
}

// Numbers on from the highest ride present rather than from how many there are, because older ones
// get removed and a count would reuse a name. An empty folder starts at 1.
void ReplayStore::keep(const Replay& replay, Log& log) const {
    std::vector<std::filesystem::path> rides = recent();
    std::uint64_t next = 1;
    if (!rides.empty()) {
        const std::string name = rides.front().filename().string();
        next = std::stoull(name.substr(5, name.size() - 9)) + 1;
    }
    const std::string bytes = encodeReplay(replay);
    // Saved before anything is removed: if this throws, the older rides are all still there.
    saveBytes(bytes, folder_ / ("ride-" + std::to_string(next) + ".fwr"));
    rides.insert(rides.begin(), folder_ / ("ride-" + std::to_string(next) + ".fwr"));
    std::error_code ec;
    // The new ride is at the front by now and counts towards kRecent. A file that could not be
    // removed is listed again and tried at the next keep.
    for (std::size_t i = kRecent; i < rides.size(); ++i)
        std::filesystem::remove(rides[i], ec);

    const std::optional<Replay> old = best(log);
    // A best ride that cannot be read counts as none and is replaced by this one. On equal
    // distance the older ride stays. The packed bytes are reused, so the ride is encoded once.
    if (!old || replay.distance > old->distance) saveBytes(bytes, bestPath());
}

// No best ride yet is normal and gives nothing without a word; one that fails to load is logged
// and also gives nothing, so that the caller can carry on.
std::optional<Replay> ReplayStore::best(Log& log) const {
    std::error_code ec;
    if (!std::filesystem::exists(bestPath(), ec)) return std::nullopt;
    try {
        return loadReplay(bestPath());
    } catch (const ReplayError& e) {
        log.write(std::string("Best ride not read: ") + e.what());
        return std::nullopt;
    }
}

} // namespace fw
