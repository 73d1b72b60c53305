/*
 * Measures a plug-in's response to one impulse as a list of energy levels in dB, one per window,
 * so two instances can be compared by numbers.
 */
#include "tests/host/ImpulseResponse.h"

#include <cmath>

namespace vst3host {

std::vector<double> impulseResponseLevels(PluginInstance& instance, int blocks, Steinberg::int32 blockSize,
                                          int windows) {
    constexpr double kSilenceEnergy = 1e-30; // keeps the level of silence finite
    std::vector<double> energy(static_cast<size_t>(windows), kSilenceEnergy);
    AudioBuffers& in = instance.inputs();
    const AudioBuffers& out = instance.outputs();
    for (int block = 0; block < blocks; ++block) {
        in.fill(0.0f);
        if (block == 0)
            for (Steinberg::int32 channel = 0; channel < in.channelCount(0); ++channel)
                in.channel(0, channel)[0] = 1.0f;
        // One failed process call abandons the measurement and returns an empty vector.
        if (instance.process(blockSize) != Steinberg::kResultOk)
            return {};
        // Blocks map to windows proportionally: with 8 blocks and 4 windows, blocks 0–1 go to
        // window 0 and 6–7 to window 3. A window that gets no block stays at 1e-30, which is −300
        // dB.
        double& window = energy[static_cast<size_t>(block * windows / blocks)];
        for (Steinberg::int32 channel = 0; channel < out.channelCount(0); ++channel)
            for (Steinberg::int32 i = 0; i < blockSize; ++i) {
                const double sample = out.channel(0, channel)[i];
                window += sample * sample;
            }
    }
    std::vector<double> levels;
    for (double e : energy)
        levels.push_back(10.0 * std::log10(e));
    return levels;
}

} // namespace vst3host
