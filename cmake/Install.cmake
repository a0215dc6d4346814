# `cmake --install` in the GNU folders, and the Debian package (`cpack -G DEB`).
include(GNUInstallDirs)
set(FREEWHEEL_ID net.freewheelgame.Freewheel)   # the desktop entry's and AppStream's name

install(TARGETS freewheel freewheel-services RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The generators beside the data stay in the source tree.
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/freewheel PATTERN "*.py" EXCLUDE)
install(FILES dist/${FREEWHEEL_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(dist/${FREEWHEEL_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/dist/${FREEWHEEL_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${FREEWHEEL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(page freewheel.6 freewheel-services.6)
  configure_file(dist/${page} ${CMAKE_BINARY_DIR}/dist/${page} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/dist/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

# The icon: one drawing, rendered at the sizes desktops look for.
install(FILES dist/icons/freewheel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_pngs)
  foreach(size 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/dist/icons/${size}x${size}/freewheel.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${CMAKE_SOURCE_DIR}/dist/icons/freewheel.svg -o ${png}
      DEPENDS ${CMAKE_SOURCE_DIR}/dist/icons/freewheel.svg VERBATIM)
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND icon_pngs ${png})
  endforeach()
  add_custom_target(icons DEPENDS ${icon_pngs})
  add_dependencies(freewheel icons)   # so that building the game is enough to install it
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): only the scalable icon is installed")
endif()

# The services as a user service, off until the player enables it. The unit names the program
# where this install puts it, which a package knows only when it installs.
# Installs into different prefixes may run at once (a test's and a package's): each writes its own.
install(CODE "
  set(BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  string(MD5 prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(unit \"${CMAKE_BINARY_DIR}/dist/unit-\${prefix}/freewheel-services.service\")
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/freewheel-services.service.in\" \"\${unit}\" @ONLY)
  file(INSTALL \"\${unit}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\")")

# The Debian package: `cpack -G DEB` in the build folder, then `apt-get install ./freewheel_*.deb`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME freewheel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bicycle riding game")
set(CPACK_PACKAGE_DESCRIPTION "The rider pedals a bicycle along a track that is laid out ahead while they ride: \
jump, duck, pick up coins and pass save points. Includes freewheel-services, local stand-ins for the \
compliance web services, with a systemd user unit (off by default).")
set(CPACK_PACKAGE_CONTACT "Freewheel developers <freewheel@freewheelgame.net>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# What the programs link comes from dpkg-shlibdeps. What they load only when first needed
# (libcurl for requests, SDL_ttf and fontconfig with a CJK font for text, libepoxy's GL and EGL)
# is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4, libsdl2-ttf-2.0-0, libfontconfig1, fonts-wqy-microhei | fonts-noto-cjk, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
