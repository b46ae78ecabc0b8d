# Configures the bundle's Info.plist from Info.plist.in. Included by the project
# on every platform, so that the suite can read what a Mac build puts in the
# bundle; also runs as a script:
#   cmake -DVANTREL_INFO_PLIST_IN=... -DVANTREL_INFO_PLIST=... -DPROJECT_VERSION=... -P infoplist.cmake
if(NOT VANTREL_INFO_PLIST_IN)
  set(VANTREL_INFO_PLIST_IN ${CMAKE_CURRENT_LIST_DIR}/Info.plist.in)
endif()
if(NOT VANTREL_INFO_PLIST)
  set(VANTREL_INFO_PLIST ${CMAKE_BINARY_DIR}/packaging/macos/Info.plist)
endif()

set(MACOSX_BUNDLE_EXECUTABLE_NAME Vantrel)
set(MACOSX_BUNDLE_BUNDLE_NAME Vantrel)
set(MACOSX_BUNDLE_GUI_IDENTIFIER com.calderwick.Vantrel)
set(MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION})
set(MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION})
set(MACOSX_BUNDLE_ICON_FILE Vantrel.icns)
# The Finder's Get Info shows it; the full licence is LICENSE in Contents/Resources.
set(VANTREL_COPYRIGHT "© 2026 Calderwick. Released under the MIT licence.")
# The macOS the build is made for (the oldest that Qt 6.4 runs on, unless the
# build names another), raised to the minimum that a later Qt names in its package.
if(CMAKE_OSX_DEPLOYMENT_TARGET)
  set(VANTREL_MACOS_MINIMUM ${CMAKE_OSX_DEPLOYMENT_TARGET})
else()
  set(VANTREL_MACOS_MINIMUM 10.14)
endif()
if(QT_SUPPORTED_MIN_MACOS_VERSION AND QT_SUPPORTED_MIN_MACOS_VERSION VERSION_GREATER VANTREL_MACOS_MINIMUM)
  set(VANTREL_MACOS_MINIMUM ${QT_SUPPORTED_MIN_MACOS_VERSION})
endif()

# Readable for everyone whatever the checkout's modes and umask: a plist that
# only its owner can read makes the bundle "damaged" for every other user, and
# the bundle's copy takes this file's mode.
configure_file(${VANTREL_INFO_PLIST_IN} ${VANTREL_INFO_PLIST} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
