# What `cmake --install` puts under the prefix: the tool and the window, libbrindle.so with its
# headers, CMake package and pkg-config file, the window's desktop entry and icon, and the
# manual pages.
include(CMakePackageConfigHelpers)

# The desktop entry's name, its icon's and the one the window gives the desktop.
set(BRINDLE_APP_ID org.brindleqr.BrindleQR)
set(BRINDLE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brindle)

install(TARGETS brindleqr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(data/brindleqr.1.in ${PROJECT_BINARY_DIR}/man/brindleqr.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/brindleqr.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET brindleqr-gui)
    install(TARGETS brindleqr-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    configure_file(data/brindleqr-gui.1.in ${PROJECT_BINARY_DIR}/man/brindleqr-gui.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/brindleqr-gui.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES data/${BRINDLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES data/${BRINDLE_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

install(TARGETS brindle_shared EXPORT BrindleTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/brindle DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/brindle/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/brindle)

# find_package(Brindle) and Brindle::brindle. The files find the prefix from where they lie, so
# the installed tree can be moved.
install(EXPORT BrindleTargets NAMESPACE Brindle:: DESTINATION ${BRINDLE_CMAKE_DIR})
configure_package_config_file(cmake/BrindleConfig.cmake.in ${PROJECT_BINARY_DIR}/BrindleConfig.cmake
    INSTALL_DESTINATION ${BRINDLE_CMAKE_DIR})
# The shared library's name carries the major version, and so does the promise.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BrindleConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BrindleConfig.cmake ${PROJECT_BINARY_DIR}/BrindleConfigVersion.cmake
    DESTINATION ${BRINDLE_CMAKE_DIR})

# brindle.pc names the prefix the files are installed to, which `cmake --install --prefix`
# can choose after the build, so it is written at install time. Absolute paths keep
# pkg-config's filtering of the system's own folders working.
foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
        set(BRINDLE_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
        set(BRINDLE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()
set(BRINDLE_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
configure_file(cmake/brindle.pc.in ${PROJECT_BINARY_DIR}/brindle.pc.in @ONLY)
install(CODE "configure_file(\"${PROJECT_BINARY_DIR}/brindle.pc.in\" \"${PROJECT_BINARY_DIR}/brindle.pc\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/brindle.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
