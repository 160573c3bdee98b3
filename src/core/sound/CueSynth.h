#pragma once

#include "sound/SoundCue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvanta {

/// Our own sounds, made from a few soft tones each: sine and triangle notes with a short attack and a
/// decay to silence (so no cue starts or ends with a click), a noise thump for collisions. Deterministic:
/// the same cue gives the same samples on every machine.
inline constexpr int kCueSampleRate = 44100;

/// 16-bit mono samples at kCueSampleRate.
std::vector<std::int16_t> synthesizeCue(SoundCue cue);

/// A canonical RIFF/WAVE file (PCM, 16 bit, mono) holding `samples`.
std::string encodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace corvanta
