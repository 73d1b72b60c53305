# Parameter logic: table and conversion laws, factory presets, undo history.
# Plain C++ without any VST 3 type, shared by the processor and the controller.
add_library(hallmere_params STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ParameterTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FactoryPresets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterHistory.cpp
)
target_link_libraries(hallmere_params PRIVATE project_warnings)
