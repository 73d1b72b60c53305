#pragma once
// The controller side's one conversion table, built at module load and only read afterwards.
#include "processor/ParameterTable.h"

extern const ParameterTable controllerParameterTable;
