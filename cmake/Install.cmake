# Installs Quorbel! as a desktop game and packs it as a .deb with CPack.
#
# Layout under the prefix (Debian: /usr), with the folders Debian gives games:
#   games/quorbel                      launcher: changes into the data folder, starts the game
#   libexec/quorbel/quorbel            the game itself
#   share/games/quorbel/res/           pictures, sounds, the window's icon, and the font as a
#                                      link to fonts-quicksand
#   share/applications/<id>.desktop    menu entry
#   share/metainfo/<id>.metainfo.xml   software-centre listing
#   share/icons/hicolor/<size>/apps/quorbel.png
#   share/man/man6/quorbel.6.gz
#   share/doc/quorbel/                 copyright and changelog.gz
include(GNUInstallDirs)

set(QUORBEL_APP_ID "io.github.quorbel.Quorbel")
set(QUORBEL_MAINTAINER "Quorbel! developers <maintainers@quorbel.invalid>"
    CACHE STRING "Maintainer named in the .deb")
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

# Debian ships manual pages and changelogs compressed with gzip -9n (no name or time
# stamp inside, so the package comes out the same on every build). Both files are
# made at configure time; configure_file reruns it when their sources change.
find_program(QUORBEL_GZIP gzip)
function(quorbel_gzip name result)
  set(${result} ${QUORBEL_DIST_DIR}/${name} PARENT_SCOPE)
  if(QUORBEL_GZIP)
    execute_process(COMMAND ${QUORBEL_GZIP} -9nkf ${name}
                    WORKING_DIRECTORY ${QUORBEL_DIST_DIR} RESULT_VARIABLE gzip_result)
    if(gzip_result EQUAL 0)
      set(${result} ${QUORBEL_DIST_DIR}/${name}.gz PARENT_SCOPE)
    endif()
  endif()
endfunction()
configure_file(dist/quorbel.6.in ${QUORBEL_DIST_DIR}/quorbel.6 @ONLY)
quorbel_gzip(quorbel.6 QUORBEL_MAN_PAGE)
configure_file(dist/changelog ${QUORBEL_DIST_DIR}/changelog COPYONLY)
quorbel_gzip(changelog QUORBEL_CHANGELOG)

install(TARGETS quorbel RUNTIME DESTINATION ${QUORBEL_LIBEXEC_DIR})
# A stripped install (cpack, cmake --install --strip) also drops the compiler's
# .comment and .note sections, as Debian's own packaging tools do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND [==[${CMAKE_STRIP}]==] --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUORBEL_LIBEXEC_DIR}/quorbel\"
        RESULT_VARIABLE strip_result)
    if(NOT strip_result EQUAL 0)
      message(FATAL_ERROR \"strip failed on the game\")
    endif()
  endif()
")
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
install(FILES ${QUORBEL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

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

# The .deb: tools/package.sh builds it with the prefix /usr.
find_program(QUORBEL_DPKG dpkg)
if(NOT QUORBEL_DPKG)
  return()
endif()
execute_process(COMMAND ${QUORBEL_DPKG} --print-architecture
                OUTPUT_VARIABLE QUORBEL_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorbel)
set(CPACK_PACKAGE_VENDOR "Quorbel! developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower building game with balls and springs")
# Debian wants the long description in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quorbel! is a small physics building game in one window. The tower starts"
  "as four balls joined by springs; it sags under gravity and sways with every"
  "ball added. A hundred free balls rain down, walk along the ground and climb"
  "it. Drag a ball near the tower and let go: it becomes a new node where the"
  "two nearest tower balls are linked, or a new strut where they are not.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorbel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORBEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QUORBEL_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME quorbel_${PROJECT_VERSION}_${QUORBEL_DEB_ARCH}.deb)
# dpkg-shlibdeps names the packages of the libraries the game links (libglut3.12,
# libsdl2-mixer-2.0-0, ...). The font is a file, not a library, so it is named here,
# and so is libgl1: the game links only GLVND's libOpenGL, which needs libgl1's GLX
# side to reach Mesa.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand, libgl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# With DESTDIR the install code above sees the real prefix, so the font link
# is computed for /usr and not for CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)

# The game's own licence and its history, where Debian looks for them.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${QUORBEL_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
