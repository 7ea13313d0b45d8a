# Where an install puts the programs and the game's data, as Debian keeps games: the programs
# in <prefix>/games, the data in <prefix>/share/games/milim. Both are relative to the install
# prefix unless given absolute.
#
# The game finds its installed data from its own place: MILIM_DATA_FROM_PROGRAM is the data
# folder relative to the programs' folder (absolute when the data folder is), so a tree
# installed under any prefix, or staged with DESTDIR, reads its own data.
include(GNUInstallDirs)

set(MILIM_INSTALL_GAMESDIR games CACHE STRING "Where the programs are installed")
set(MILIM_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/milim
  CACHE STRING "Where the game's data files are installed")

if(IS_ABSOLUTE "${MILIM_INSTALL_GAMEDATADIR}")
  set(MILIM_DATA_FROM_PROGRAM "${MILIM_INSTALL_GAMEDATADIR}")
else()
  set(milim_games_full "${MILIM_INSTALL_GAMESDIR}")
  if(NOT IS_ABSOLUTE "${milim_games_full}")
    set(milim_games_full "${CMAKE_INSTALL_PREFIX}/${milim_games_full}")
  endif()
  file(RELATIVE_PATH MILIM_DATA_FROM_PROGRAM "${milim_games_full}"
    "${CMAKE_INSTALL_PREFIX}/${MILIM_INSTALL_GAMEDATADIR}")
endif()
