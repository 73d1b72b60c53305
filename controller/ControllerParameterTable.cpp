/*
 * Defines the controller's single shared conversion table as a constant.
 */
#include "controller/ControllerParameterTable.h"

const ParameterTable controllerParameterTable;
