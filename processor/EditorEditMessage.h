#pragma once
// Editor edits of the parameters that hosts do not take (no automation, not read-only: the A/B
// switch, the note menus, Load Preset and the commands) reach the processor as a message over
// the component connection instead of through the host, which may drop such edits (Ardour),
// forward them, or deliver its last value again in every block.

#include "processor/ParameterIds.h"

namespace EditorEditMessage {

inline constexpr const char* kId = "EditorEdit";
inline constexpr const char* kParamId = "ParamID";  // int: the parameter id
inline constexpr const char* kValue = "Value";      // float: the normalised value

inline constexpr bool isCommand(int32_t id) { return id >= FreezeOff && id <= Paste; }

/** The ids whose editor edits travel as this message. */
inline constexpr bool travelsByMessage(int32_t id)
{
    return id == AB || id == PredelayNotesMenu || id == FlutterNotesMenu || id == LoadPreset || isCommand(id);
}

}  // namespace EditorEditMessage
