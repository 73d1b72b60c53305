/*
 * Holds the built-in presets as a fixed table of names, each with a list of (parameter id, value)
 * pairs, and answers lookups by index. Each list names only the parameters its preset sets.
 * Everything lives in constexpr storage, so lookups allocate nothing. factoryPresetValues and
 * factoryPresetName share one bounds check, so an index outside the table yields an empty span or
 * an empty name instead of reading past the table.
 */
#include "processor/FactoryPresets.h"

#include <array>

#include "processor/ParameterIds.h"

namespace
{
// One table row: a display name and a view onto that preset's value array; the span refers to
// static arrays that live for the whole program.
struct FactoryPreset
{
    const char* name;
    std::span<const PresetValue> values;
};

// Decay Time (s), Acoust Wetness and Room Size (m) first, then the rest.
constexpr PresetValue kDrumRoom[] = {{DecayTime, 1.1f}, {AcoustWetness, 0.35f}, {RoomSize, 7.0f},
                                     {LoDecayFreq, 130.0f}, {LoDecayRate, 0.2f}};
// Sets both frequency and rate pairs; a rate of 0.0 is a listed value like any other, not an
// omission.
constexpr PresetValue kKickRoom[] = {{DecayTime, 0.85f}, {AcoustWetness, 0.3f},
                                     {RoomSize, 7.5f},   {LoDecayFreq, 220.0f},
                                     {HiDecayFreq, 500.0f}, {LoDecayRate, 0.0f},
                                     {HiDecayRate, 0.5f}};
// Wet Hall and Dry Hall share a room size of 25.0 and differ only in decay (4.0 against 2.0) and
// wetness (0.9 against 0.15).
constexpr PresetValue kWetHall[] = {{DecayTime, 4.0f}, {AcoustWetness, 0.9f}, {RoomSize, 25.0f}};
constexpr PresetValue kDryHall[] = {{DecayTime, 2.0f}, {AcoustWetness, 0.15f}, {RoomSize, 25.0f}};
constexpr PresetValue kEmptyRoom[] = {{DecayTime, 0.8f},     {AcoustWetness, 0.8f},
                                      {RoomSize, 5.0f},      {LoDecayFreq, 180.0f},
                                      {HiDecayFreq, 400.0f}, {LoDecayRate, 0.5f},
                                      {HiDecayRate, 0.5f}};
// Like the two halls, this preset lists only the three leading entries.
constexpr PresetValue kSmallRoom[] = {{DecayTime, 1.0f}, {AcoustWetness, 0.2f}, {RoomSize, 3.0f}};
// Sets AcoustWetness, Headphones and Speakers all to 0.0, with DryWet at 1.0 and HiLoMode at 1.0.
constexpr PresetValue kFromOutside[] = {{DecayTime, 0.5f},     {AcoustWetness, 0.0f},
                                        {RoomSize, 25.0f},     {HiDecayFreq, 100.0f},
                                        {HiDecayRate, 0.0f},   {Headphones, 0.0f},
                                        {Speakers, 0.0f},      {DryWet, 1.0f},
                                        {HiLoMode, 1.0f}};
// At eleven pairs, this is the longest list in the table; Headphones and Speakers are both 0.3.
constexpr PresetValue kOldPhone[] = {{DecayTime, 1.0f},      {AcoustWetness, 0.22f},
                                     {RoomSize, 4.0f},       {LoDecayFreq, 300.0f},
                                     {HiDecayFreq, 3400.0f}, {LoDecayRate, 0.0f},
                                     {HiDecayRate, 0.0f},    {Headphones, 0.3f},
                                     {Speakers, 0.3f},       {DryWet, 1.0f},
                                     {HiLoMode, 1.0f}};
// HiLoMode is 1.0 in six presets: From Outside, Old Phone, this one, Bright Disonance, Big Dark
// and Airy.
constexpr PresetValue kAether[] = {{DecayTime, 3.6f},     {AcoustWetness, 0.23f},
                                   {RoomSize, 25.0f},     {LoDecayFreq, 93.0f},
                                   {HiDecayFreq, 611.0f}, {LoDecayRate, 0.0f},
                                   {HiDecayRate, 0.18f},  {PredelayTime, 211.0f},
                                   {DryWet, 0.55f},       {HiLoMode, 1.0f}};
constexpr PresetValue kBrightDisonance[] = {{DecayTime, 0.49f},     {AcoustWetness, 0.31f},
                                            {RoomSize, 8.0f},       {LoDecayFreq, 259.0f},
                                            {HiDecayFreq, 2961.0f}, {LoDecayRate, 0.13f},
                                            {HiDecayRate, 0.2f},    {DryWet, 1.0f},
                                            {HiLoMode, 1.0f}};
// In each of the three note-synced presets, FlutterNotesMenu and FlutterNotes carry the same
// number (16, 8 and 4), and FlutterSync is 1.0; no other preset sets FlutterSync.
constexpr PresetValue kQuarterNoteEchos[] = {{DecayTime, 4.0f},        {AcoustWetness, 0.5f},
                                             {RoomSize, 8.0f},         {FlutterPersist, 0.5f},
                                             {FlutterNotesMenu, 16.0f}, {FlutterNotes, 16.0f},
                                             {FlutterSync, 1.0f}};
constexpr PresetValue kEighthNoteHall[] = {{DecayTime, 4.0f},       {AcoustWetness, 0.5f},
                                           {RoomSize, 25.0f},       {FlutterPersist, 0.37f},
                                           {FlutterNotesMenu, 8.0f}, {FlutterNotes, 8.0f},
                                           {FlutterSync, 1.0f}};
constexpr PresetValue kSixteenthNoteEchos[] = {{DecayTime, 4.0f},       {AcoustWetness, 0.5f},
                                               {RoomSize, 8.0f},        {FlutterPersist, 0.5f},
                                               {FlutterNotesMenu, 4.0f}, {FlutterNotes, 4.0f},
                                               {FlutterSync, 1.0f}};
constexpr PresetValue kBrightRoom[] = {{DecayTime, 1.4f},      {AcoustWetness, 0.29f},
                                       {RoomSize, 8.0f},       {LoDecayFreq, 180.0f},
                                       {HiDecayFreq, 2200.0f}, {LoDecayRate, 0.0f},
                                       {HiDecayRate, 0.7f},    {DryWet, 0.82f}};
// HiDecayFreq 20.0 is the lowest HiDecayFreq in the table.
constexpr PresetValue kDarkRoom[] = {{DecayTime, 1.6f},   {AcoustWetness, 0.09f},
                                     {RoomSize, 8.0f},    {HiDecayFreq, 20.0f},
                                     {HiDecayRate, 0.0f}, {DryWet, 0.91f}};
constexpr PresetValue kBigDark[] = {{DecayTime, 2.0f},     {AcoustWetness, 0.1f},
                                    {RoomSize, 25.0f},     {HiDecayFreq, 900.0f},
                                    {HiDecayRate, 0.0f},   {DryWet, 1.0f},
                                    {HiLoMode, 1.0f}};
constexpr PresetValue kAiry[] = {{DecayTime, 3.0f},      {AcoustWetness, 0.07f},
                                 {RoomSize, 25.0f},      {LoDecayFreq, 450.0f},
                                 {HiDecayFreq, 1600.0f}, {LoDecayRate, 0.1f},
                                 {HiDecayRate, 0.33f},   {DryWet, 1.0f},
                                 {HiLoMode, 1.0f}};
// Adds only DryWet to the three leading entries.
constexpr PresetValue kAmbientHum[] = {{DecayTime, 2.0f}, {AcoustWetness, 0.2f}, {RoomSize, 8.0f},
                                       {DryWet, 0.91f}};
// Spring Box, Flammed Reverb and Diffussive Delay set FlutterPersist to 0.0 together with
// FlutterTime values of 75, 52 and 320.
constexpr PresetValue kSpringBox[] = {{DecayTime, 2.5f},   {AcoustWetness, 0.8f},
                                      {RoomSize, 8.0f},    {FlutterTime, 75.0f},
                                      {FlutterPersist, 0.0f}, {DryWet, 0.27f}};
constexpr PresetValue kHomeOffice[] = {{DecayTime, 0.3f},     {AcoustWetness, 0.5f},
                                       {RoomSize, 3.0f},      {LoDecayFreq, 130.0f},
                                       {HiDecayFreq, 150.0f}, {LoDecayRate, 0.2f},
                                       {HiDecayRate, 0.5f}};
// The only preset that sets RoomShape, and it holds the table's smallest RoomSize (1.5) and
// DecayTime (0.125).
constexpr PresetValue kSedan[] = {{DecayTime, 0.125f}, {AcoustWetness, 0.36f}, {RoomSize, 1.5f},
                                  {RoomShape, 173.0f}, {PredelayTime, 12.0f},  {DryWet, 0.6f}};
// Slapback and Wide Slapback share decay 0.45 and wetness 0.5, and differ in room size (8 against
// 25), PredelayTime (100 against 36) and DryWet (0.72 against 0.964).
constexpr PresetValue kSlapback[] = {{DecayTime, 0.45f}, {AcoustWetness, 0.5f}, {RoomSize, 8.0f},
                                     {PredelayTime, 100.0f}, {DryWet, 0.72f}};
constexpr PresetValue kWideSlapback[] = {{DecayTime, 0.45f},   {AcoustWetness, 0.5f},
                                         {RoomSize, 25.0f},    {PredelayTime, 36.0f},
                                         {DryWet, 0.964f}};
constexpr PresetValue kFlammedReverb[] = {{DecayTime, 0.9f},  {AcoustWetness, 0.5f},
                                          {RoomSize, 3.5f},   {FlutterTime, 52.0f},
                                          {FlutterPersist, 0.0f}, {DryWet, 0.9f}};
// Sets FlutterTime without FlutterPersist, so the list carries no FlutterPersist value.
constexpr PresetValue kEchoicRoom[] = {{DecayTime, 2.0f}, {AcoustWetness, 0.6f}, {RoomSize, 25.0f},
                                       {FlutterTime, 250.0f}};
constexpr PresetValue kDiffussiveDelay[] = {{DecayTime, 2.5f},    {AcoustWetness, 0.21f},
                                            {RoomSize, 8.0f},     {FlutterTime, 320.0f},
                                            {FlutterPersist, 0.0f}, {DryWet, 0.91f}};
// DecayTime 16.0 is the largest in the table, and PredelayTime and FlutterTime are both 200.
constexpr PresetValue kColossalEcho[] = {{DecayTime, 16.0f},     {AcoustWetness, 0.05f},
                                         {RoomSize, 7.0f},       {PredelayTime, 200.0f},
                                         {FlutterTime, 200.0f},  {FlutterPersist, 0.79f},
                                         {DryWet, 0.91f}};

// Row order is the preset index: Default is 0, Drum Room is 1 and Colossal Echo is 27. The 28 rows
// fill the array exactly only when kFactoryPresetCount is 28. A larger count leaves
// value-initialised rows with a null name and an empty span, and a smaller count fails to compile.
constexpr std::array<FactoryPreset, kFactoryPresetCount> kFactoryPresets = {{
    {"Default", {}},
    {"Drum Room", kDrumRoom},
    {"Kick Room", kKickRoom},
    {"Wet Hall", kWetHall},
    {"Dry Hall", kDryHall},
    {"Empty Room", kEmptyRoom},
    {"Small Room", kSmallRoom},
    {"From Outside", kFromOutside},
    {"Old Phone", kOldPhone},
    {"Aether", kAether},
    {"Bright Disonance", kBrightDisonance},
    {"1/4 Note Echos", kQuarterNoteEchos},
    {"1/8 Note Hall", kEighthNoteHall},
    {"1/16 Note Echos", kSixteenthNoteEchos},
    {"Bright Room", kBrightRoom},
    {"Dark Room", kDarkRoom},
    {"Big Dark", kBigDark},
    {"Airy", kAiry},
    {"Ambient Hum", kAmbientHum},
    {"Spring Box", kSpringBox},
    {"Home Office", kHomeOffice},
    {"4D Sedan", kSedan},
    {"Slapback", kSlapback},
    {"Wide Slapback", kWideSlapback},
    {"Flammed Reverb", kFlammedReverb},
    {"Echoic Room", kEchoicRoom},
    {"Diffussive Delay", kDiffussiveDelay},
    {"Colossal Echo", kColossalEcho},
}};

// Rejects negative indices and any index at or past the count before the size_t cast, where an
// index such as -1 would otherwise wrap to a huge offset.
bool isPresetIndex(int32_t presetIndex) noexcept
{
    return presetIndex >= 0 && presetIndex < kFactoryPresetCount;
}
} // namespace

// Index 3 gives Wet Hall's three pairs; Default and out-of-range indices both give an empty span,
// so only the name tells them apart.
std::span<const PresetValue> factoryPresetValues(int32_t presetIndex) noexcept
{
    if (!isPresetIndex(presetIndex))
        return {};
    return kFactoryPresets[static_cast<size_t>(presetIndex)].values;
}

// An out-of-range index gives an empty string instead of null, so the result can always be used as
// text; for example, index 21 gives "4D Sedan".
const char* factoryPresetName(int32_t presetIndex) noexcept
{
    if (!isPresetIndex(presetIndex))
        return "";
    return kFactoryPresets[static_cast<size_t>(presetIndex)].name;
}
