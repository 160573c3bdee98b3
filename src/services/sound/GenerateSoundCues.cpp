// Writes every sound cue as OUTDIR/<cue>.wav; the build embeds them into the application.
#include "sound/CueSynth.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

// Writes one WAV file per sound cue into the directory named on the command line, synthesizing
// each cue and encoding it at the cue sample rate. A run with the wrong number of arguments exits
// with 2, and a file that cannot be written exits with 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: corvanta_sound_cues OUTDIR\n";
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    std::error_code error;
    // This overload of create_directories does not throw. A directory that cannot be made shows up
    // as the first file's failed flush.
    std::filesystem::create_directories(directory, error);
    for (const auto cue : corvanta::kAllSoundCues) {
        const auto path = directory / (std::string(corvanta::soundCueName(cue)) + ".wav");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << corvanta::encodeWav(corvanta::synthesizeCue(cue), corvanta::kCueSampleRate);
        // flush returns the stream, so this also catches an open that failed. The first failure
        // stops the loop, and the cues already written stay on disk.
        if (!out.flush()) {
            std::cerr << "corvanta_sound_cues: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
