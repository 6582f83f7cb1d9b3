# Installation: the engine and the scene loader as one library, shared
# (with a versioned soname) and static; the public headers under
# include/gradient/; a pkg-config file and a CMake package; the programs.
# The manual pages install from man/.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The engine and the loader as compiled once for everything (CMakeLists.txt:
# position-independent, only the functions marked GRADIENT_API exported).
set(GRADIENT_OBJECTS $<TARGET_OBJECTS:gradient_core_objects> $<TARGET_OBJECTS:gradient_allegro_objects>
  $<TARGET_OBJECTS:gradient_scene_objects>)
add_library(gradient_shared SHARED ${GRADIENT_OBJECTS})
add_library(gradient_static STATIC ${GRADIENT_OBJECTS})
set_target_properties(gradient_shared PROPERTIES OUTPUT_NAME gradient EXPORT_NAME gradient
                      VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                      LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/libgradient.map)
target_link_options(gradient_shared PRIVATE -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/libgradient.map)
set_target_properties(gradient_static PROPERTIES OUTPUT_NAME gradient EXPORT_NAME gradient_static)
foreach(library gradient_shared gradient_static)
  target_link_libraries(${library} PUBLIC PkgConfig::ALLEGRO m Threads::Threads)
  target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()

install(TARGETS gradient_shared gradient_static EXPORT gradientTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${GRADIENT_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gradient)
install(TARGETS gradient-demo gradient-render gradient-snapshot gradient-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(cmake_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/gradient)
install(EXPORT gradientTargets NAMESPACE gradient:: DESTINATION ${cmake_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/gradientConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/gradientConfig.cmake INSTALL_DESTINATION ${cmake_package_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/gradientConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gradientConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/gradientConfigVersion.cmake
        DESTINATION ${cmake_package_dir})

# The pkg-config file finds the prefix from where it lies, so that the
# installed tree can be moved (cmake --install --prefix, a package).
file(RELATIVE_PATH PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" PC_TO_PREFIX "${PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/gradient.pc.in ${CMAKE_CURRENT_BINARY_DIR}/gradient.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gradient.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
