/*
 * Synthesises each sound cue from a fixed list of notes and encodes sample data as a WAV file.
 * notesOf gives a cue's notes with start, length, pitch glide and level. synthesizeCue sizes a mix
 * buffer to the latest note end, lets render add each note shaped by envelope, then clamps and
 * quantises to 16 bit. encodeWav writes a 44-byte header followed by the samples in little-endian
 * order.
 */
#include "sound/CueSynth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace corvanta {

namespace {

enum class Wave { Sine, Triangle, Noise };

/// One note of a cue: a tone gliding from `fromHz` to `toHz`, or low-passed noise.
struct Note {
    double startMs;
    double durationMs;
    // For noise notes fromHz sets the low-pass cutoff instead of a pitch.
    double fromHz;
    double toHz;
    // Peak amplitude on the -1..1 mix scale; overlapping notes add, and their sum is clamped only
    // when quantising.
    double level;
    Wave wave = Wave::Sine;
};

constexpr double kAttackMs = 6.0;

// Each entry reads start ms, duration ms, from Hz, to Hz, level and wave (sine unless given);
// notes with the same start sound together, as in the final chord of Complete at 330 ms.
std::vector<Note> notesOf(SoundCue cue)
{
    switch (cue) {
    case SoundCue::CountdownTick:
        return {{0, 70, 880, 880, 0.32}};
    case SoundCue::CountdownGo:
        return {{0, 200, 1319, 1319, 0.26}, {0, 200, 659, 659, 0.16, Wave::Triangle}};
    case SoundCue::Coin:
        return {{0, 55, 1319, 1319, 0.26}, {50, 130, 1976, 1976, 0.24}};
    case SoundCue::Item:
        return {{0, 70, 784, 784, 0.24, Wave::Triangle}, {60, 70, 988, 988, 0.24, Wave::Triangle},
            {120, 120, 1175, 1175, 0.24, Wave::Triangle}};
    case SoundCue::Boost:
        return {{0, 280, 330, 880, 0.24, Wave::Triangle}};
    case SoundCue::Collision:
        return {{0, 160, 120, 70, 0.36}, {0, 90, 700, 700, 0.22, Wave::Noise}};
    case SoundCue::TargetReached:
        return {{0, 100, 1047, 1047, 0.26}, {85, 200, 1319, 1319, 0.26}};
    case SoundCue::TargetMissed:
        return {{0, 130, 440, 440, 0.22, Wave::Triangle}, {120, 180, 349, 349, 0.22, Wave::Triangle}};
    case SoundCue::Pause:
        return {{0, 100, 784, 784, 0.24}, {90, 150, 587, 587, 0.24}};
    case SoundCue::Resume:
        return {{0, 100, 587, 587, 0.24}, {90, 150, 784, 784, 0.24}};
    case SoundCue::Complete:
        return {{0, 120, 523, 523, 0.22}, {110, 120, 659, 659, 0.22}, {220, 120, 784, 784, 0.22},
            {330, 320, 1047, 1047, 0.22}, {330, 320, 523, 523, 0.12, Wave::Triangle}};
    }
    // Reached only for a value outside the enumerators; an empty list gives an empty cue.
    return {};
}

/// A short rise, then an exponential-looking fall that reaches silence at the note's end.
double envelope(double atMs, double durationMs)
{
    if (atMs < 0.0 || atMs >= durationMs)
        return 0.0;
    // A linear rise over the first 6 ms, then the squared remaining fraction; for example, a 100
    // ms note at 50 ms gives 1 × 0.5² = 0.25.
    const double rise = std::min(1.0, atMs / kAttackMs);
    const double left = 1.0 - atMs / durationMs;
    return rise * left * left;
}

void render(const Note& note, std::vector<double>& mix)
{
    // Start and length convert milliseconds to sample indices with truncation: 50 ms at 44100 Hz
    // is index 2205.
    const auto first = static_cast<std::size_t>(note.startMs * kCueSampleRate / 1000.0);
    const auto count = static_cast<std::size_t>(note.durationMs * kCueSampleRate / 1000.0);
    double phase = 0.0;
    double smoothed = 0.0;
    // Every noise note starts from the same seed, so a noise cue renders the same samples each
    // time.
    std::uint32_t noise = 0x9e3779b9U;
    // A one-pole low-pass keeps the thump dull rather than hissing.
    const double smoothing = 1.0 - std::exp(-2.0 * std::numbers::pi * note.fromHz / kCueSampleRate);
    // The mix bound stops a note from writing past the buffer.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double progress = static_cast<double>(i) / static_cast<double>(count);
        const double atMs = static_cast<double>(i) * 1000.0 / kCueSampleRate;
        double value = 0.0;
        switch (note.wave) {
        case Wave::Sine:
            value = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case Wave::Triangle:
            // Maps phase 0..1 to a triangle: 0 → -1, 0.25 → 0, 0.5 → 1, and back to -1 at 1.
            value = 4.0 * std::abs(phase - std::floor(phase + 0.5)) - 1.0;
            break;
        case Wave::Noise:
            noise = noise * 1664525U + 1013904223U;
            // A linear congruential step; the top 24 bits divided by 2^23 give 0..2, shifted to
            // -1..1, and smoothed moves a fraction of the way toward it.
            smoothed += smoothing * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0 - smoothed);
            value = smoothed * 3.0;
            break;
        }
        // The frequency glides linearly from fromHz to toHz over the note; Boost goes from 330 to
        // 880 Hz and reaches 605 Hz halfway.
        phase += (note.fromHz + (note.toHz - note.fromHz) * progress) / kCueSampleRate;
        // Keeping the phase in 0..1 holds the wave formulas in range and preserves precision over
        // long notes.
        phase -= std::floor(phase);
        mix[first + i] += note.level * envelope(atMs, note.durationMs) * value;
    }
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffU));
}

} // namespace

std::vector<std::int16_t> synthesizeCue(SoundCue cue)
{
    const auto notes = notesOf(cue);
    double endMs = 0.0;
    for (const auto& note : notes)
        endMs = std::max(endMs, note.startMs + note.durationMs);
    // Example: Coin ends at max(55, 50 + 130) = 180 ms, which gives 7938 samples.
    std::vector<double> mix(static_cast<std::size_t>(endMs * kCueSampleRate / 1000.0), 0.0);
    for (const auto& note : notes)
        render(note, mix);
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (const double value : mix)
        samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)));
    return samples;
}

std::string encodeWav(const std::vector<std::int16_t>& samples, int sampleRate)
{
    // Two bytes per 16-bit sample.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size counts everything after this field: the remaining 36 header bytes plus the
    // data.
    appendLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    appendLittleEndian(out, 16, 4);
    appendLittleEndian(out, 1, 2); // PCM
    appendLittleEndian(out, 1, 2); // mono
    appendLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    // The byte rate is sampleRate × 2 for one 16-bit channel; the block align of 2 and the 16 bits
    // per sample follow.
    appendLittleEndian(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);
    appendLittleEndian(out, 2, 2);
    appendLittleEndian(out, 16, 2);
    out += "data";
    appendLittleEndian(out, dataBytes, 4);
    for (const auto sample : samples)
        appendLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

} // namespace corvanta
