# The edit controller: parameters with their texts, state, meters and mirroring.
add_library(hallmere_controller STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ControllerParameterTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/genParameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListParameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeterDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReverbController.cpp)
target_link_libraries(hallmere_controller PUBLIC hallmere_params hallmere_processor_state hallmere_registry vst3sdk
  vstgui_plugin_bindings PRIVATE project_warnings)

# The editor's custom slider and its view creator. An object library, so the creator's
# registration from a static initialiser is linked into whatever uses it.
add_library(hallmere_editor_views OBJECT ${CMAKE_CURRENT_LIST_DIR}/MyControl.cpp)
target_link_libraries(hallmere_editor_views PUBLIC vstgui_uidescription PRIVATE project_warnings)
