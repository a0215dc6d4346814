/*
 * Each line is made valid UTF-8 and shortened, then goes to stderr, the file and the kept list, in
 * that order. Once lines have been dropped, the list's first entry is the note that counts them.
 */
#include "engine/app/Log.h"

#include <cstdio>

#include "engine/app/Utf8Text.h"

namespace fw {

namespace {

std::string droppedNote(std::size_t n) {
    return "(" + std::to_string(n) + " earlier log lines dropped)";
}

} // namespace

void Log::write(std::string_view line) {
    std::string text = escapeInvalidUtf8(line);
    if (text.size() > kMaxLineBytes) {
        std::size_t cut = kMaxLineBytes;
        // Steps back over continuation bytes so that no character is split: a three-byte one
        // starting at 1999 moves the cut to 1999.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
            --cut;
        text.resize(cut);
        text += "...";
    }
    if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
    if (file_) file_->write(text);
    if (lines_.size() >= kMaxLines) {
        // Drop the older half (after the note of earlier drops), so that writing stays cheap.
        const std::size_t first = dropped_ ? 1 : 0;
        // The first time 1000 of 2000 lines go; later the note stays and 999 of the other 1999 go.
        const std::size_t gone = (kMaxLines - first) / 2;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                     lines_.begin() + static_cast<std::ptrdiff_t>(first + gone));
        dropped_ += gone;
        if (first)
            lines_.front() = droppedNote(dropped_);
        else
            lines_.insert(lines_.begin(), droppedNote(dropped_));
    }
    lines_.push_back(std::move(text));
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace fw
