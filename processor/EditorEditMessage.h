#pragma once
// Editor edits of the parameters that hosts do not take (no automation, not read-only: the A/B
// switch, the note menus, Load Preset and the commands) reach the processor as a message over
// the component connection instead of through the host, which may drop such edits (Ardour),
// forward them, or deliver its last value again in every block.
//
// The processor takes such an edit at once and answers with a message that names where its
// state lives (a meter block's addresses and the processor's registration serial), so the
// controller shows the change at once, also before any meter block has come.

#include "processor/ParameterIds.h"

namespace EditorEditMessage {

inline constexpr const char* kId = "EditorEdit";
inline constexpr const char* kParamId = "ParamID";  // int: the parameter id
inline constexpr const char* kValue = "Value";      // float: the normalised value

inline constexpr const char* kTakenId = "EditorEditTaken";
inline constexpr const char* kBlock = "Block";    // binary: a MeterBlock with the state's addresses
inline constexpr const char* kSerial = "Serial";  // int: the processor's registration serial

inline constexpr bool isCommand(int32_t id) { return isCommandId(id); }

/** The ids whose editor edits travel as this message. */
inline constexpr bool travelsByMessage(int32_t id)
{
    return id == AB || id == PredelayNotesMenu || id == FlutterNotesMenu || id == LoadPreset || isCommand(id);
}

/** Value ids of these that hosts are only shown (never sent an edit of). */
inline constexpr bool isShownOnly(int32_t id) { return travelsByMessage(id) && !isCommand(id); }

}  // namespace EditorEditMessage
