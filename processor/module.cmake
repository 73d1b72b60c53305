# The audio processor, the module's factory entry and the VST 3 bundle.

# State image (with the cleaning of stored states that the controller shares) and its stream
# form: no engine, no SDK classes beyond the stream helper, so they are tested on their own.
add_library(hallmere_processor_state STATIC
  ${CMAKE_CURRENT_LIST_DIR}/StateImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StateStream.cpp)
target_link_libraries(hallmere_processor_state PUBLIC hallmere_params vst3sdk PRIVATE project_warnings)

add_library(hallmere_processor STATIC ${CMAKE_CURRENT_LIST_DIR}/ReverbProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainThread.cpp)
target_link_libraries(hallmere_processor
  PUBLIC hallmere_processor_state hallmere_engine hallmere_params hallmere_registry vst3sdk
  PRIVATE project_warnings)

# The module: Contents/x86_64-linux/Hallmere_2_NUVO.so inside the bundle folder.
set(HALLMERE_BUNDLE_DIR ${CMAKE_BINARY_DIR}/Hallmere_2_NUVO.vst3 CACHE INTERNAL "Built bundle folder")
add_library(Hallmere_2_NUVO MODULE ${CMAKE_CURRENT_LIST_DIR}/Factory.cpp ${CMAKE_CURRENT_LIST_DIR}/EditorResources.cpp)
hallmere_vst3_module(Hallmere_2_NUVO)
# The edit controller's libraries are defined by the controller folder, configured after this one;
# the editor's views come as objects so that their creators' static registration is linked in.
target_link_libraries(Hallmere_2_NUVO PRIVATE hallmere_processor hallmere_controller hallmere_editor_views
  project_warnings)
# The editor's pictures, drawn by the build (resources/), compiled in as the resource table.
target_link_libraries(Hallmere_2_NUVO PRIVATE hallmere_editor_bitmaps)
set_target_properties(Hallmere_2_NUVO PROPERTIES
  OUTPUT_NAME Hallmere_2_NUVO
  SUFFIX .so
  LIBRARY_OUTPUT_DIRECTORY ${HALLMERE_BUNDLE_DIR}/Contents/x86_64-linux)

# The bundle's resources beside the module: the editor description (read from this folder each
# time an editor opens), the module information and the snapshots, which the build draws with
# the editor's pictures (resources/).
set(bundle_resources ${HALLMERE_BUNDLE_DIR}/Contents/Resources)
set(snapshot_base 0CC5AD9220625BE2849759941E4717E7_snapshot)
set(drawn_snapshots ${CMAKE_BINARY_DIR}/resources/Snapshots)
set(bundle_copy_commands
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_resources}/Snapshots
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/editor.uidesc
          ${bundle_resources}/editor.uidesc
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/moduleinfo.json
          ${bundle_resources}/moduleinfo.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${drawn_snapshots}/${snapshot_base}.png
          ${drawn_snapshots}/${snapshot_base}_2.0x.png
          ${bundle_resources}/Snapshots/)
add_custom_target(hallmere_bundle ALL ${bundle_copy_commands}
  DEPENDS Hallmere_2_NUVO
  COMMENT "Assembling Hallmere_2_NUVO.vst3")
add_dependencies(hallmere_bundle hallmere_editor_art)
