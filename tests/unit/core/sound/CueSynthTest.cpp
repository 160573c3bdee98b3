/*
 * Checks the synthesized sound cues and their WAV encoding. Every cue in kAllSoundCues is
 * synthesized and held to bounds on length, loudness and edge samples. It is then synthesized
 * again to show the output is the same on each run. A second test encodes five edge samples and
 * reads the header fields back at their fixed byte offsets.
 */
#include "sound/CueSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace corvanta {
namespace {

// Reads count bytes from offset at as an unsigned little-endian value. It walks from the highest
// byte down, so the byte at at ends up least significant: bytes 0x10 0x00 give 16.
std::uint32_t readLittleEndian(const std::string& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

TEST(CueSynth, EveryCueIsShortCalmAndFreeOfClicks)
{
    std::set<std::vector<std::int16_t>> distinct;
    for (const auto cue : kAllSoundCues) {
        const auto samples = synthesizeCue(cue);
        const auto name = soundCueName(cue);
        // A cue must last more than one twentieth of a second and at most seven tenths of a
        // second.
        ASSERT_GT(samples.size(), static_cast<std::size_t>(kCueSampleRate / 20)) << name;
        EXPECT_LE(samples.size(), static_cast<std::size_t>(kCueSampleRate * 7 / 10)) << name << " is long";
        int peak = 0;
        for (const auto sample : samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        // Loud enough to hear, never near full scale.
        EXPECT_GT(peak, 32767 / 10) << name;
        // The peak must stay between 10% and 60% of full 16-bit scale.
        EXPECT_LT(peak, 32767 * 6 / 10) << name;
        // Starts and ends at silence, so nothing clicks on the way in or out.
        EXPECT_LT(std::abs(static_cast<int>(samples.front())), 330) << name;
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 330) << name;
        EXPECT_EQ(synthesizeCue(cue), samples) << name << " differs between runs";
        distinct.insert(samples);
    }
    // Collecting the samples into a set catches any two cues whose sample vectors are identical.
    EXPECT_EQ(distinct.size(), kAllSoundCues.size()) << "two cues sound the same";
}

TEST(CueSynth, WavIsCanonicalPcm)
{
    const std::vector<std::int16_t> samples {0, 1, -1, 32767, -32768};
    const auto wav = encodeWav(samples, kCueSampleRate);
    // The output is a 44-byte canonical header followed by two bytes per sample, with no extra
    // chunks.
    ASSERT_EQ(wav.size(), 44U + samples.size() * 2);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(readLittleEndian(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // Offset 20 holds the format tag, 1 for uncompressed PCM, and offset 22 holds the channel
    // count, 1 for mono.
    EXPECT_EQ(readLittleEndian(wav, 20, 2), 1U);
    EXPECT_EQ(readLittleEndian(wav, 22, 2), 1U);
    EXPECT_EQ(readLittleEndian(wav, 24, 4), static_cast<std::uint32_t>(kCueSampleRate));
    EXPECT_EQ(readLittleEndian(wav, 34, 2), 16U);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(readLittleEndian(wav, 40, 4), samples.size() * 2);
    // Data starts at 44, so samples 3 and 4 sit at 50 and 52. Reading them back checks that both
    // extremes are stored without clipping or losing their sign.
    EXPECT_EQ(static_cast<std::int16_t>(readLittleEndian(wav, 50, 2)), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(readLittleEndian(wav, 52, 2)), -32768);
}

} // namespace
} // namespace corvanta
