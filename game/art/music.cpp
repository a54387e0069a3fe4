// The menus' longer pieces, made in code: a pad of chords, a bass and a line
// over them, looping without a seam. The gun locker and the shop share one,
// the animal and level screens the other.
#include <cmath>
#include <vector>

#include "engine/audio/sound_library.hpp"
#include "engine/audio/synth.hpp"
#include "game/art/art.hpp"

namespace tl::game {

namespace {

using namespace tl::synth;

struct Piece {
    std::vector<std::vector<float>> chords;  // Hz, one chord a bar
    float bar;                               // seconds
    int bars;                                // the length, going round the chords
    std::vector<int> line;                   // the tune: chord tone per step (-1 rest), eight steps a bar
    float lineOctave;                        // the tune over the chords
    float pluck;                             // the tune's decay: short for plucked, long for blown
};

std::vector<float> play(int rate, const Piece& p) {
    const float length = p.bar * static_cast<float>(p.bars);
    Buffer b(rate, length + 1.0f);
    const size_t steps = p.line.size();
    for (int bar = 0; bar <= p.bars; ++bar) {
        const auto& chord = p.chords[static_cast<size_t>(bar) % p.chords.size()];
        const float at = p.bar * static_cast<float>(bar);
        // The pad swells over the bar and overlaps the next.
        for (float f : chord) note(b, at, p.bar * 1.3f, f, 0.12f, {1.0f, 0.25f, 0.08f}, p.bar * 0.4f, p.bar * 0.9f);
        note(b, at, p.bar, chord[0] * 0.5f, 0.25f, {1.0f, 0.4f, 0.1f}, 0.02f, p.bar * 0.5f);
        for (size_t k = 0; k < 8; ++k) {
            const int tone = p.line[(static_cast<size_t>(bar) * 8 + k) % steps];
            if (tone < 0) continue;
            const float f = chord[static_cast<size_t>(tone) % chord.size()] * p.lineOctave;
            note(b, at + p.bar * static_cast<float>(k) / 8.0f, p.bar * 0.45f, f, 0.14f, {1.0f, 0.3f, 0.15f, 0.05f},
                 0.004f, p.pluck);
        }
    }
    b.loopSeam(1.0f);
    b.normalize(0.4f);
    return b.s;
}

std::vector<float> locker(int rate) {
    // D minor, B flat, F, C; a plucked figure, steady.
    const Piece p{{{146.83f, 174.61f, 220.0f}, {116.54f, 146.83f, 174.61f}, {174.61f, 220.0f, 261.63f},
                   {130.81f, 164.81f, 196.0f}},
                  2.5f,
                  16,
                  {0, 1, 2, 1, 0, 2, 1, -1, 0, 2, 1, 2, 0, -1, 2, 1, 2, 1, 0, 1, 2, -1, 0, -1},
                  2.0f,
                  0.12f};
    return play(rate, p);
}

std::vector<float> trail(int rate) {
    // E minor, C, G, D; a slow blown line with rests, open and airy.
    const Piece p{{{164.81f, 196.0f, 246.94f}, {130.81f, 164.81f, 196.0f}, {196.0f, 246.94f, 293.66f},
                   {146.83f, 185.0f, 220.0f}},
                  4.0f,
                  10,
                  {0, -1, -1, 2, -1, 1, -1, -1, 2, -1, -1, -1, 1, -1, 0, -1, 1, -1, 2, -1, -1, 0, -1, -1},
                  2.0f,
                  0.6f};
    return play(rate, p);
}

}  // namespace

void registerMusic(SoundLibrary& clips) {
    clips.add("music_locker", locker, 0.35f, SoundKind::Music);
    clips.add("music_trail", trail, 0.35f, SoundKind::Music);
}

}  // namespace tl::game
