# The sources of the engine's core, the scene format and the editor's
# core: one list each, for the native build and the WebAssembly one
# (web/CMakeLists.txt) alike, found from GRADIENT_ROOT, the project's root.
if(NOT GRADIENT_ROOT)
  set(GRADIENT_ROOT ${PROJECT_SOURCE_DIR})
endif()

# The engine's core knows nothing of Allegro: lists, curves, the plan and
# rows, the kernels and the targets in memory. The Allegro part adds
# bitmaps of every depth and the escape key's cancel.
set(GRADIENT_CORE_SOURCES
  ${GRADIENT_ROOT}/gradient/curve.cpp
  ${GRADIENT_ROOT}/gradient/list.cpp
  ${GRADIENT_ROOT}/gradient/power.cpp
  ${GRADIENT_ROOT}/gradient/version.cpp
  ${GRADIENT_ROOT}/gradient/render.cpp
  ${GRADIENT_ROOT}/gradient/render_rows.cpp
  ${GRADIENT_ROOT}/gradient/row_plan.cpp
  ${GRADIENT_ROOT}/gradient/pixel_target.cpp
  ${GRADIENT_ROOT}/gradient/row_kernels.cpp
  ${GRADIENT_ROOT}/gradient/row_kernels_baseline.cpp)
# x86-64 has wider vector units than its baseline, chosen at run time.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND GRADIENT_CORE_SOURCES ${GRADIENT_ROOT}/gradient/row_kernels_avx2.cpp
    ${GRADIENT_ROOT}/gradient/row_kernels_avx512.cpp)
endif()
# WebAssembly's SIMD has kernels written with its intrinsics.
if(EMSCRIPTEN)
  list(APPEND GRADIENT_CORE_SOURCES ${GRADIENT_ROOT}/gradient/row_kernels_simd128.cpp)
endif()
set(GRADIENT_ALLEGRO_SOURCES ${GRADIENT_ROOT}/gradient/bitmap_target.cpp
  ${GRADIENT_ROOT}/gradient/render_bitmap.cpp)
set(GRADIENT_ENGINE_SOURCES ${GRADIENT_CORE_SOURCES} ${GRADIENT_ALLEGRO_SOURCES})
set(GRADIENT_SCENE_SOURCES ${GRADIENT_ROOT}/scene/scene.cpp ${GRADIENT_ROOT}/scene/scene_read.cpp
  ${GRADIENT_ROOT}/scene/scene_schema.cpp ${GRADIENT_ROOT}/scene/scene_source.cpp
  ${GRADIENT_ROOT}/scene/scene_messages.cpp ${GRADIENT_ROOT}/scene/number_text.cpp
  ${GRADIENT_ROOT}/scene/key_chains.cpp ${GRADIENT_ROOT}/scene/scene_document.cpp
  ${GRADIENT_ROOT}/scene/document_layout.cpp ${GRADIENT_ROOT}/scene/document_edits.cpp
  ${GRADIENT_ROOT}/scene/source_values.cpp ${GRADIENT_ROOT}/scene/scene_text_file.cpp
  ${GRADIENT_ROOT}/scene/scene_edit.cpp ${GRADIENT_ROOT}/scene/scene_motion.cpp
  ${GRADIENT_ROOT}/scene/scene_motion_edit.cpp
  ${GRADIENT_ROOT}/scene/scene_animation.cpp)

# The editor's core: everything an editor decides, with no window.
set(GRADIENT_EDIT_SOURCES
  ${GRADIENT_ROOT}/edit/clipboard_commands.cpp
  ${GRADIENT_ROOT}/edit/colour_text.cpp
  ${GRADIENT_ROOT}/edit/command_actions.cpp
  ${GRADIENT_ROOT}/edit/commands.cpp
  ${GRADIENT_ROOT}/edit/context_menu.cpp
  ${GRADIENT_ROOT}/edit/edit_history.cpp
  ${GRADIENT_ROOT}/edit/edit_scene.cpp
  ${GRADIENT_ROOT}/edit/editor.cpp
  ${GRADIENT_ROOT}/edit/file_stamp.cpp
  ${GRADIENT_ROOT}/edit/gestures.cpp
  ${GRADIENT_ROOT}/edit/handle_marks.cpp
  ${GRADIENT_ROOT}/edit/hit_test.cpp
  ${GRADIENT_ROOT}/edit/keyframes.cpp
  ${GRADIENT_ROOT}/edit/paste.cpp
  ${GRADIENT_ROOT}/edit/playback.cpp
  ${GRADIENT_ROOT}/edit/settings_box.cpp
  ${GRADIENT_ROOT}/edit/snap.cpp
  ${GRADIENT_ROOT}/edit/source_box_fields.cpp
  ${GRADIENT_ROOT}/edit/source_geometry.cpp
  ${GRADIENT_ROOT}/edit/source_status.cpp
  ${GRADIENT_ROOT}/edit/timeline.cpp
  ${GRADIENT_ROOT}/edit/zoom.cpp
  ${GRADIENT_ROOT}/edit/view_pixels.cpp)
