/*
 * Runs the scatter-ring delay lines declared in the header. allocate sizes the rings and the
 * dirty-chunk bitmaps. loadTapSet fills one of the three slots, and the ring lengths shrink or
 * grow with it. For each sample or span, stepCrossfade sets the weight. writeFeedback and
 * writeInputs then add into the rings ahead of readPos through the current set and, during a fade,
 * the next set. readLines reads and clears at readPos, and advance moves it on. Silence from
 * shrinking or clear is only marked in the bitmaps; zeroDirtyChunksAhead zeroes a marked chunk
 * just before a tick touches it, and dirtyChunkTotal lets ticks skip that check when nothing is
 * marked.
 */
#include "engine/TapDelayNetwork.h"

#include "engine/MultiLevelArray.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define HALLMERE_TRANSPOSE_SSE 1
#endif

namespace {

constexpr float kFadeFloor = 0.001f;           // -60 dB ends a crossfade
// The coefficient below is 0.001^(9.999999 / rate), so after rate / 10 steps the crossfade has
// fallen to about 0.001; at 48000 Hz that is 4800 steps.
constexpr float kFadeSecondsTimesTen = 9.999999f; // 60 dB per 100 ms: 0.001^(10 / rate)

int32_t clampTap(int32_t tap, int32_t maxTap)
{
    // Negative taps become 0; a 0 tap lands on the slot the same tick reads.
    return std::clamp(tap, 0, maxTap);
}

constexpr int32_t kWordBits = 64;
constexpr uint64_t kAllBits = ~uint64_t{0};

// to[c * toStride + r] = from[r * fromStride + c] for r < rows, c < cols: the
// rings hold a line's samples in a row, the engine a sample's lines.
void transpose(const float* __restrict from, int32_t fromStride, float* __restrict to,
               int32_t toStride, int32_t rows, int32_t cols) noexcept
{
    // Whole 4 x 4 blocks go through SSE registers. Each 4-row band's leftover columns are copied
    // one by one, and the leftover rows (every row without SSE) by the scalar loop at the end.
    int32_t r = 0;
#ifdef HALLMERE_TRANSPOSE_SSE
    for (; r + 4 <= rows; r += 4)
    {
        int32_t c = 0;
        for (; c + 4 <= cols; c += 4)
        {
            const float* in = from + r * fromStride + c;
            __m128 row0 = _mm_loadu_ps(in);
            __m128 row1 = _mm_loadu_ps(in + fromStride);
            __m128 row2 = _mm_loadu_ps(in + 2 * fromStride);
            __m128 row3 = _mm_loadu_ps(in + 3 * fromStride);
            _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
            float* out = to + c * toStride + r;
            _mm_storeu_ps(out, row0);
            _mm_storeu_ps(out + toStride, row1);
            _mm_storeu_ps(out + 2 * toStride, row2);
            _mm_storeu_ps(out + 3 * toStride, row3);
        }
        // Columns past the last multiple of four, for the four rows of this band.
        for (; c < cols; ++c)
            for (int32_t i = r; i < r + 4; ++i)
                to[c * toStride + i] = from[i * fromStride + c];
    }
#endif
    // Rows past the last multiple of four; without SSE this loop does the whole transpose.
    for (; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            to[c * toStride + r] = from[r * fromStride + c];
}

// Bits [first, last) of a word.
uint64_t bitRange(int32_t first, int32_t last) noexcept
{
    // A shift by 64 is undefined, so last == 64 takes every bit. Example: first 3, last 6 gives
    // 0b111000. first must stay below 64.
    const uint64_t upToLast = last >= kWordBits ? kAllBits : (uint64_t{1} << last) - 1;
    return upToLast & (kAllBits << first);
}

}  // namespace

TapDelayNetwork::TapDelayNetwork() = default;

TapDelayNetwork::~TapDelayNetwork()
{
    release();
}

void TapDelayNetwork::release()
{
    // Zeroing capacityChannels and dirtyChunkTotal afterwards leaves the per-ring loops with
    // nothing to walk and the tick paths with no dirty work.
    deleteArray2D(rings, capacityChannels);
    deleteArray1D(ringStorage);
    deleteArray2D(ringLength, capacityChannels);
    deleteArray3D(inputTaps, kSlots, capacityChannels);
    deleteArray3D(feedbackTaps, kSlots, capacityChannels);
    deleteArray3D(injectionGains, kSlots, capacityChannels);
    deleteArray3D(dirtyChunks, capacityChannels, kMaxLines);
    deleteArray2D(dirtyCount, capacityChannels);
    capacityChannels = 0;
    dirtyChunkTotal = 0;
}

void TapDelayNetwork::setSampleRate(float sampleRate)
{
    crossfadeThreshold = kFadeFloor;
    // The crossfade is multiplied by this once per sample in stepCrossfade; crossfadeThreshold is
    // where a fade ends.
    crossfadeCoefficient = std::pow(kFadeFloor, kFadeSecondsTimesTen / sampleRate);
}

void TapDelayNetwork::allocate(int32_t maxChannels, int32_t maxDelaySamples)
{
    release();
    capacityChannels = std::max(maxChannels, 0);
    // At least 1, so the rings are never empty.
    longestTap = std::max(maxDelaySamples, 1);
    // The slack of a span keeps the writes a span makes ahead of its reads off
    // the slots it reads.
    chunkCount = (longestTap + kMaxSpan + kChunk - 1) / kChunk;
    // One bit per chunk, rounded up to whole 64-bit words: 9 chunks need 1 word.
    chunkWords = (chunkCount + kWordBits - 1) / kWordBits;
    ringCapacity = chunkCount * kChunk;
    readPos = 0;
    ringLength = newArray2D<int32_t>(capacityChannels, kMaxLines);
    // One zeroed (so touched) block: the read position sweeps every ring whole,
    // which must not page-fault on the audio thread. Each ring starts five
    // cache lines further past a page boundary than the one before, so the
    // shared read position does not send every ring to the same cache set.
    const int32_t pageFloats = kPageBytes / static_cast<int32_t>(sizeof(float));
    // Example: 1152 floats round up to 2048 (two pages of 1024 floats), plus 80, so each ring
    // begins 2128 floats after the one before.
    const int32_t stride = (ringCapacity + pageFloats - 1) / pageFloats * pageFloats + kRingStagger;
    ringStorage = newArray1D<float>(capacityChannels * kMaxLines * stride);
    rings = newArray2D<float*>(capacityChannels, kMaxLines);
    for (int32_t c = 0; c < capacityChannels; ++c)
        for (int32_t l = 0; l < kMaxLines; ++l)
            rings[c][l] =
                ringStorage + static_cast<size_t>(c * kMaxLines + l) * static_cast<size_t>(stride);
    inputTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    feedbackTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    injectionGains = newArray3D<float>(kSlots, capacityChannels, kMaxLines);
    dirtyChunks = newArray3D<uint64_t>(capacityChannels, kMaxLines, chunkWords);
    dirtyCount = newArray2D<int32_t>(capacityChannels, kMaxLines);
    // numChannels and numLines survive allocate; only the channel count is cut to the new
    // capacity.
    numChannels = std::min(numChannels, capacityChannels);
    // forgetTapSets rather than emptyRings: clear would mark every chunk dirty, and these rings
    // need no zeroing.
    forgetTapSets();  // the fresh rings are silent already
}

// ---- lazy silence ----

void TapDelayNetwork::markChunksDirty(int32_t channel, int32_t line, int32_t first,
                                      int32_t last) noexcept
{
    // Marks chunks [first, last) without wrapping, word by word. Only bits not set before are
    // counted, so dirtyCount stays the exact number of set bits when marks overlap. Example:
    // chunks 60 to 70 set bits 60..63 of word 0 and bits 0..5 of word 1.
    uint64_t* bits = dirtyChunks[channel][line];
    int32_t added = 0;
    while (first < last)
    {
        const int32_t word = first / kWordBits;
        const int32_t end = std::min(last, (word + 1) * kWordBits);
        const uint64_t mask = bitRange(first - word * kWordBits, end - word * kWordBits);
        added += std::popcount(mask & ~bits[word]);
        bits[word] |= mask;
        first = end;
    }
    dirtyCount[channel][line] += added;
    dirtyChunkTotal += added;
}

void TapDelayNetwork::dropSpan(int32_t channel, int32_t line, int32_t start, int32_t count) noexcept
{
    // start must lie inside the ring. The loop runs at most twice: once up to the ring's end, then
    // once more from 0 for the wrapped rest.
    float* ring = rings[channel][line];
    while (count > 0)
    {
        // One unwrapped piece [start, end); the ring's end is a chunk boundary.
        const int32_t end = std::min(ringCapacity, start + count);
        count -= end - start;
        // Example: start 100 and count 300 give end 400 and whole chunks 1 and 2. Samples 100..127
        // and 384..399 are zeroed now; chunks 1 and 2 are only marked.
        const int32_t firstWhole = (start + kChunk - 1) / kChunk;
        const int32_t lastWhole = end / kChunk;
        // No whole chunk inside, e.g. start 130 and end 200, where firstWhole 2 passes lastWhole
        // 1: the piece is zeroed directly.
        if (firstWhole >= lastWhole)
        {
            std::fill(ring + start, ring + end, 0.0f);
        }
        else
        {
            std::fill(ring + start, ring + firstWhole * kChunk, 0.0f);
            markChunksDirty(channel, line, firstWhole, lastWhole);
            std::fill(ring + lastWhole * kChunk, ring + end, 0.0f);
        }
        // The remainder, if any, wrapped to the ring's start.
        start = 0;
    }
}

void TapDelayNetwork::zeroChunkIfDirty(int32_t channel, int32_t line, int32_t chunk) noexcept
{
    uint64_t& word = dirtyChunks[channel][line][chunk / kWordBits];
    const uint64_t bit = uint64_t{1} << (chunk % kWordBits);
    if ((word & bit) == 0)
        return;
    // Bit, ring and both counts change together, so dirtyCount and dirtyChunkTotal keep matching
    // the bitmaps.
    word &= ~bit;
    std::fill_n(rings[channel][line] + chunk * kChunk, kChunk, 0.0f);
    --dirtyCount[channel][line];
    --dirtyChunkTotal;
}

// A span of at most one chunk touches at most two chunks.
void TapDelayNetwork::zeroDirtyChunks(int32_t channel, int32_t line, int32_t start,
                                      int32_t count) noexcept
{
    // count must be 1 to kChunk. Example with 9 chunks: start 1100 and count 128 give chunks 8 and
    // 9, and 9 wraps to chunk 0.
    const int32_t first = start / kChunk;
    int32_t last = (start + count - 1) / kChunk;
    if (last >= chunkCount)
        last -= chunkCount;
    zeroChunkIfDirty(channel, line, first);
    if (last != first)
        zeroChunkIfDirty(channel, line, last);
}

void TapDelayNetwork::zeroDirtyChunksAhead(int32_t channel, int32_t count) noexcept
{
    // Lines with nothing dirty are skipped. Otherwise the span read at readPos is checked, and so
    // is every span the input and feedback taps will write.
    for (int32_t l = 0; l < numLines; ++l)
    {
        if (dirtyCount[channel][l] == 0)
            continue;
        zeroDirtyChunks(channel, l, readPos, count);
        // Runs once when no fade is on, twice during one: first for currentSet, then for nextSet.
        for (int32_t set = currentSet;; set = nextSet)
        {
            zeroDirtyChunks(channel, l, wrap(readPos + inputTaps[set][channel][l]), count);
            zeroDirtyChunks(channel, l, wrap(readPos + feedbackTaps[set][channel][l]), count);
            if (set == nextSet)
                break;
        }
    }
}

// ---- shape ----

// Every slot empty and no fade; the dry gain in force stays until the next
// loadTapSet, which puts its set in force at once: there is nothing to fade from.
void TapDelayNetwork::forgetTapSets() noexcept
{
    tapSetLoaded = false;
    for (int32_t c = 0; c < capacityChannels; ++c)
    {
        for (int32_t l = 0; l < kMaxLines; ++l)
        {
            // A logical length of 1 means only the slot at readPos may hold sound, so the next
            // loadTapSet has nothing to drop.
            ringLength[c][l] = 1;
            for (int32_t s = 0; s < kSlots; ++s)
            {
                inputTaps[s][c][l] = 0;
                feedbackTaps[s][c][l] = 0;
                injectionGains[s][c][l] = 0.0f;
            }
        }
    }
    for (int32_t s = 0; s < kSlots; ++s)
    {
        shortestLoop[s] = 0;
        // Every slot takes the dry gain now in force, so reset and any later fade start from it
        // unchanged.
        setDryGain[s] = dryGain;
    }
    currentSet = nextSet = pendingSet = 0;
    crossfade = 1.0f;
}

void TapDelayNetwork::emptyRings() noexcept
{
    // clear marks every chunk dirty instead of zeroing it, so the call costs time in proportion to
    // the number of chunks, not samples.
    clear();
    forgetTapSets();
}

void TapDelayNetwork::setNumChannels(int32_t channels)
{
    // An unchanged count keeps the ring contents and the loaded taps.
    channels = std::clamp(channels, 0, capacityChannels);
    if (channels == numChannels)
        return;
    emptyRings();
    numChannels = channels;
}

void TapDelayNetwork::setNumLines(int32_t lines)
{
    lines = std::clamp(lines, 0, kMaxLines);
    if (lines == numLines)
        return;
    emptyRings();
    numLines = lines;
}

void TapDelayNetwork::loadTapSet(int32_t* const* newInputTaps, int32_t* const* loopLengths,
                                 float* const* gains, float dry, float wet) noexcept
{
    int32_t slot;
    // At rest the new set fades in from the slot after currentSet. During a fade it goes to the
    // third slot as pending, and loads before that fade ends overwrite it. Example: current 0,
    // next 1 queues into 2; once 1 is in force, 2 fades in at once.
    if (nextSet == currentSet)
    {
        slot = (currentSet + 1) % kSlots;
        nextSet = slot;
    }
    else
    {
        slot = (nextSet + 1) % kSlots;
    }
    pendingSet = slot;
    // A non-finite dry gain is loaded as 0.
    setDryGain[slot] = std::isfinite(dry) ? dry : 0.0f;
    // Starts at longestTap and is taken down to the shortest loop over the channels and lines in
    // use; with none in use it stays longestTap.
    shortestLoop[slot] = longestTap;

    for (int32_t c = 0; c < numChannels; ++c)
    {
        for (int32_t l = 0; l < numLines; ++l)
        {
            inputTaps[slot][c][l] = clampTap(newInputTaps[c][l], longestTap);
            feedbackTaps[slot][c][l] = clampTap(loopLengths[c][l], longestTap);
            shortestLoop[slot] = std::min(shortestLoop[slot], feedbackTaps[slot][c][l]);
            const float gain = wet * gains[c][l];
            // Catches a non-finite wet or per-line gain as well as their overflowing product.
            injectionGains[slot][c][l] = std::isfinite(gain) ? gain : 0.0f;

            // The stale slots count too, so a ring shrinks only when all allow it.
            int32_t longest = 0;
            for (int32_t s = 0; s < kSlots; ++s)
                longest = std::max({longest, inputTaps[s][c][l], feedbackTaps[s][c][l]});
            const int32_t length = longest + 1;
            // Example: a length of 500 falling to 300 drops 200 slots from readPos + 300 on. Every
            // tap of every slot is now below 300, so nothing there can be read.
            if (length < ringLength[c][l])  // shrunk: what lies beyond is dropped
                dropSpan(c, l, wrap(readPos + length), ringLength[c][l] - length);
            ringLength[c][l] = length;  // grown: what lies beyond is silence already
        }
    }
    if (!tapSetLoaded)
    {
        tapSetLoaded = true;
        // reset puts pendingSet, the slot just filled, in force without a fade.
        reset();
    }
}

float TapDelayNetwork::stepCrossfade() noexcept
{
    // At rest the weight stays 1.
    if (nextSet == currentSet)
        return crossfade;
    crossfade = crossfadeCoefficient * crossfade;
    // When the fade ends, nextSet is in force. If nothing is queued, the fade stops; otherwise the
    // queued set starts fading in from weight 1 on this very sample.
    if (crossfade <= crossfadeThreshold)
    {
        crossfade = 1.0f;
        currentSet = nextSet;
        if (nextSet == pendingSet)
        {
            dryGain = setDryGain[currentSet];  // exactly the new set's, not 99.9 % of it
            return crossfade;
        }
        nextSet = pendingSet;  // the queued set fades in at once
    }
    // Weight 1 gives the outgoing set's dry gain and weight 0 the incoming one's.
    dryGain = (1.0f - crossfade) * setDryGain[nextSet] + crossfade * setDryGain[currentSet];
    return crossfade;
}

int32_t TapDelayNetwork::longestSpan() const noexcept
{
    // A vector made after tick t of a span lands at readPos + t + loop, which must come after the
    // span's last read at readPos + count - 1. That requires count <= loop + 1. Example: a
    // shortest loop of 40 allows spans of 41.
    const int32_t loop = std::min(shortestLoop[currentSet], shortestLoop[nextSet]);
    return std::min(kMaxSpan, loop + 1);
}

void TapDelayNetwork::prefetchWrites(int32_t ahead) const noexcept
{
    constexpr int32_t kLineFloats = 16;  // one cache line
    const int32_t from = wrap(readPos + ahead);
    for (int32_t c = 0; c < numChannels; ++c)
    {
        for (int32_t l = 0; l < numLines; ++l)
        {
            const float* ring = rings[c][l];
            // Only the current set's taps are fetched, not a fading-in set's.
            for (const int32_t tap : {inputTaps[currentSet][c][l], feedbackTaps[currentSet][c][l]})
            {
                const int32_t at = wrap(from + tap);
                // Nine fetches, 64 bytes apart, cover kMaxSpan + 1 floats from an unaligned start;
                // the second argument asks for the line with write intent.
                for (int32_t i = 0; i <= kMaxSpan; i += kLineFloats)
                    __builtin_prefetch(ring + wrap(at + i), 1);
            }
        }
    }
}

void TapDelayNetwork::addSpan(float* __restrict ring, int32_t start, const float* __restrict values,
                              int32_t count) const noexcept
{
    // start must lie inside the ring and count must not pass ringCapacity. The first loop runs to
    // the ring's end, and the second wraps to 0.
    const int32_t first = std::min(count, ringCapacity - start);
    for (int32_t j = 0; j < first; ++j)
        ring[start + j] += values[j];
    for (int32_t j = first; j < count; ++j)
        ring[j - first] += values[j];
}

// Outside a fade one tap per line; during a fade the outgoing set's taps
// carry weight a, the incoming set's 1 - a (the weights of the tick).
void TapDelayNetwork::writeFeedback(int32_t channel, const float* __restrict vectors, int32_t stride,
                                    int32_t firstTick, int32_t ticks,
                                    const float* __restrict weights) noexcept
{
    float values[kMaxLines][kMaxSpan];
    // values[l][j] is line l of the j-th vector passed, the one for tick firstTick + j; its weight
    // is weights[firstTick + j].
    transpose(vectors, stride, values[0], kMaxSpan, ticks, numLines);
    float scaled[kMaxSpan];
    const float* __restrict a = weights + firstTick;
    const int32_t from = readPos + firstTick;
    for (int32_t l = 0; l < numLines; ++l)
    {
        float* ring = rings[channel][l];
        if (nextSet == currentSet)
        {
            addSpan(ring, wrap(from + feedbackTaps[currentSet][channel][l]), values[l], ticks);
            continue;
        }
        for (int32_t j = 0; j < ticks; ++j)
            scaled[j] = values[l][j] * a[j];
        addSpan(ring, wrap(from + feedbackTaps[currentSet][channel][l]), scaled, ticks);
        for (int32_t j = 0; j < ticks; ++j)
            scaled[j] = (1.0f - a[j]) * values[l][j];
        addSpan(ring, wrap(from + feedbackTaps[nextSet][channel][l]), scaled, ticks);
    }
}

void TapDelayNetwork::writeInputs(int32_t channel, const float* __restrict input,
                                  const float* __restrict weights, int32_t count) noexcept
{
    // The inputs of a span start at readPos, one per tick; the weights are used only during a
    // fade.
    float scaled[kMaxSpan];
    for (int32_t l = 0; l < numLines; ++l)
    {
        float* ring = rings[channel][l];
        const float oldGain = injectionGains[currentSet][channel][l];
        if (nextSet == currentSet)
        {
            for (int32_t j = 0; j < count; ++j)
                scaled[j] = input[j] * oldGain;
            addSpan(ring, wrap(readPos + inputTaps[currentSet][channel][l]), scaled, count);
            continue;
        }
        for (int32_t j = 0; j < count; ++j)
            scaled[j] = input[j] * oldGain * weights[j];
        addSpan(ring, wrap(readPos + inputTaps[currentSet][channel][l]), scaled, count);
        const float newGain = injectionGains[nextSet][channel][l];
        for (int32_t j = 0; j < count; ++j)
            scaled[j] = input[j] * newGain * (1.0f - weights[j]);
        addSpan(ring, wrap(readPos + inputTaps[nextSet][channel][l]), scaled, count);
    }
}

void TapDelayNetwork::readLines(int32_t channel, float* __restrict lineOut, int32_t stride,
                                int32_t count) noexcept
{
    float values[kMaxLines][kMaxSpan];
    // first counts the samples before the ring's end; the rest wrap to slot 0.
    const int32_t first = std::min(count, ringCapacity - readPos);
    for (int32_t l = 0; l < numLines; ++l)
    {
        float* ring = rings[channel][l];
        std::copy_n(ring + readPos, first, values[l]);
        std::copy_n(ring, count - first, values[l] + first);
        // Zeroing after the copy leaves each slot silent for the writes of the next lap, since all
        // writes add.
        std::fill_n(ring + readPos, first, 0.0f);
        std::fill_n(ring, count - first, 0.0f);
    }
    // lineOut[j * stride + l] receives sample j of line l.
    transpose(values[0], kMaxSpan, lineOut, stride, numLines, count);
}

void TapDelayNetwork::tick(const float* feedbackIn, float input, float* lineOut,
                           int32_t channel) noexcept
{
    // dirtyChunkTotal covers every ring, so one test skips the per-line checks when nothing is
    // marked anywhere.
    if (dirtyChunkTotal != 0)
        zeroDirtyChunksAhead(channel, 1);
    // stepCrossfade must already have run for this sample; its weight is the one it left in
    // crossfade.
    const float weight = crossfade;
    // Both writes come before the read, so a tap of 0 is heard in this very tick.
    writeFeedback(channel, feedbackIn, kMaxLines, 0, 1, &weight);
    writeInputs(channel, &input, &weight, 1);
    readLines(channel, lineOut, kMaxLines, 1);
}

void TapDelayNetwork::reset() noexcept
{
    // The rings are left alone; only the slot indices, the weight and the dry gain change.
    currentSet = nextSet = pendingSet;
    crossfade = 1.0f;
    dryGain = setDryGain[pendingSet];
}

void TapDelayNetwork::clear() noexcept
{
    for (int32_t c = 0; c < capacityChannels; ++c)
    {
        for (int32_t l = 0; l < kMaxLines; ++l)
        {
            // Each ring's bits and counts are cleared first and then all of its chunks are marked,
            // so every count ends at chunkCount. Each chunk is zeroed only when a tick first
            // touches it. Rings outside the shape in use are marked too.
            std::fill_n(dirtyChunks[c][l], chunkWords, 0);
            dirtyChunkTotal -= dirtyCount[c][l];
            dirtyCount[c][l] = 0;
            markChunksDirty(c, l, 0, chunkCount);
        }
    }
}
