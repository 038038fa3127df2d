# Installs Quorbel! as a desktop game. The Debian package (debian/, built by
# tools/package.sh) is this install with the prefix /usr; debhelper adds the copyright
# and changelog, compresses the manual page and strips the game.
#
# Layout under the prefix (Debian: /usr), with the folders Debian gives games:
#   games/quorbel                      launcher: changes into the data folder, starts the game
#   libexec/quorbel/quorbel            the game itself
#   share/games/quorbel/res/           pictures, sounds, the window's icon, and the font as a
#                                      link to fonts-quicksand
#   share/applications/<id>.desktop    menu entry
#   share/metainfo/<id>.metainfo.xml   software-centre listing
#   share/icons/hicolor/<size>/apps/quorbel.png
#   share/man/man6/quorbel.6
include(GNUInstallDirs)

set(QUORBEL_APP_ID "io.github.quorbel.Quorbel")
option(QUORBEL_COPY_FONT "Install a copy of the font instead of a link to the system's" OFF)

# Debian puts the programs of games in /usr/games (on every user's PATH) and their
# data in /usr/share/games.
set(QUORBEL_LAUNCHER_DIR games)
set(QUORBEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/quorbel)
set(QUORBEL_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quorbel)
set(QUORBEL_FULL_LAUNCHER_DIR ${CMAKE_INSTALL_PREFIX}/${QUORBEL_LAUNCHER_DIR})
set(QUORBEL_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/games/quorbel)
set(QUORBEL_FULL_LIBEXEC_DIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quorbel)
set(QUORBEL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)

# The launcher finds the game and its data relative to its own folder, so an
# install moved to another prefix (cmake --install --prefix) still starts.
file(RELATIVE_PATH QUORBEL_BIN_TO_LIBEXEC ${QUORBEL_FULL_LAUNCHER_DIR} ${QUORBEL_FULL_LIBEXEC_DIR})
file(RELATIVE_PATH QUORBEL_BIN_TO_DATA ${QUORBEL_FULL_LAUNCHER_DIR} ${QUORBEL_FULL_DATA_DIR})
configure_file(dist/quorbel.sh.in ${QUORBEL_DIST_DIR}/quorbel @ONLY)
configure_file(dist/quorbel.6.in ${QUORBEL_DIST_DIR}/quorbel.6 @ONLY)

install(TARGETS quorbel RUNTIME DESTINATION ${QUORBEL_LIBEXEC_DIR})
install(PROGRAMS ${QUORBEL_DIST_DIR}/quorbel DESTINATION ${QUORBEL_LAUNCHER_DIR})
install(DIRECTORY res/images res/audio DESTINATION ${QUORBEL_DATA_DIR}/res
        FILES_MATCHING PATTERN "*.tga" PATTERN "*.mp3")
install(FILES ${QUORBEL_FONT_LICENSE} DESTINATION ${QUORBEL_DATA_DIR}/res/fonts
        RENAME Cookies.LICENSE)
install(DIRECTORY res/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "quorbel.png")
# The same icon for the game's own window, read from the data folder as it runs.
install(FILES res/icons/quorbel.tga DESTINATION ${QUORBEL_DATA_DIR}/res/icons)
install(FILES dist/${QUORBEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${QUORBEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUORBEL_DIST_DIR}/quorbel.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The font is not ours to ship: by default the data folder links to the system's
# copy, so the package depends on fonts-quicksand instead of duplicating it.
install(CODE "
  set(QUORBEL_FONT_SOURCE [==[${QUORBEL_FONT_SOURCE}]==])
  set(QUORBEL_FONT_DIR [==[${QUORBEL_DATA_DIR}/res/fonts]==])
  set(QUORBEL_COPY_FONT ${QUORBEL_COPY_FONT})
")
install(CODE [==[
  if(IS_ABSOLUTE "${QUORBEL_FONT_DIR}")
    set(font_dir "${QUORBEL_FONT_DIR}")
  else()
    set(font_dir "${CMAKE_INSTALL_PREFIX}/${QUORBEL_FONT_DIR}")
  endif()
  if(QUORBEL_COPY_FONT)
    file(INSTALL DESTINATION "${font_dir}" TYPE FILE RENAME Cookies.ttf
         FILES "${QUORBEL_FONT_SOURCE}")
  else()
    if(NOT EXISTS "${QUORBEL_FONT_SOURCE}")
      message(WARNING "${QUORBEL_FONT_SOURCE} is missing here; the font link dangles until it is installed")
    endif()
    # Debian wants links inside one top-level folder relative, and absolute across.
    string(REGEX MATCH "^/[^/]*" font_top "${QUORBEL_FONT_SOURCE}")
    string(REGEX MATCH "^/[^/]*" link_top "${font_dir}")
    if(font_top STREQUAL link_top)
      file(RELATIVE_PATH target "${font_dir}" "${QUORBEL_FONT_SOURCE}")
    else()
      set(target "${QUORBEL_FONT_SOURCE}")
    endif()
    set(font_link "$ENV{DESTDIR}${font_dir}/Cookies.ttf")
    message(STATUS "Linking: ${font_link} -> ${target}")
    file(MAKE_DIRECTORY "$ENV{DESTDIR}${font_dir}")
    file(CREATE_LINK "${target}" "${font_link}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${font_link}")
  endif()
]==])
