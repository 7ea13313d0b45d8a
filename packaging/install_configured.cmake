# Runs when installing: writes the desktop entry and the man pages for the prefix in force, and
# installs them with the changelog. The caller sets MILIM_APP_ID, MILIM_VERSION, MILIM_SOURCE,
# MILIM_WORK, MILIM_GZIP and the destinations MILIM_GAMESDIR, MILIM_DATA_DEST, MILIM_DOC_DEST,
# MILIM_DESKTOP_DEST and MILIM_MAN_DEST (each relative to the prefix, or absolute).

function(milim_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# An argument of the desktop entry's Exec line: quoted when it holds a blank. Characters that
# would need the entry's double escaping are refused rather than guessed at.
function(milim_exec_argument out value)
  if(value MATCHES "[\"`$\\\\%]")
    message(FATAL_ERROR "The install path ${value} holds a character the desktop entry cannot "
                        "carry (one of \" ` $ \\ %); choose another prefix.")
  endif()
  if(value MATCHES "[ \t'<>~|&;*?#()]")
    set(value "\"${value}\"")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

milim_full_path(MILIM_DATA_DIR "${MILIM_DATA_DEST}")
milim_full_path(MILIM_DOC_DIR "${MILIM_DOC_DEST}")
milim_full_path(milim_games_dir "${MILIM_GAMESDIR}")
milim_exec_argument(program "${milim_games_dir}/milim")
milim_exec_argument(data "${MILIM_DATA_DIR}")
set(MILIM_EXEC "${program} --data-dir ${data}")

# A folder of its own for each destination, so that installs to different places can run at
# the same time; removed once its files are installed.
string(MD5 milim_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(MILIM_WORK "${MILIM_WORK}/${milim_key}")
file(MAKE_DIRECTORY "${MILIM_WORK}")
configure_file("${MILIM_SOURCE}/${MILIM_APP_ID}.desktop.in" "${MILIM_WORK}/${MILIM_APP_ID}.desktop"
  @ONLY)
milim_full_path(desktop_dir "${MILIM_DESKTOP_DEST}")
file(INSTALL DESTINATION "${desktop_dir}" TYPE FILE FILES "${MILIM_WORK}/${MILIM_APP_ID}.desktop")

# Installs FILE into DIR compressed as Debian wants it (gzip -9; -n leaves out the name and
# time, so the same file gives the same bytes), or as it is without gzip.
function(milim_install_compressed file dir)
  set(installed "${file}")
  if(MILIM_GZIP)
    execute_process(COMMAND "${MILIM_GZIP}" -9 -n -c "${file}" OUTPUT_FILE "${file}.gz"
      RESULT_VARIABLE gzip_result)
    if(gzip_result EQUAL 0)
      set(installed "${file}.gz")
    endif()
  endif()
  milim_full_path(full_dir "${dir}")
  file(INSTALL DESTINATION "${full_dir}" TYPE FILE FILES "${installed}")
endfunction()

foreach(page milim milim-author milim-pic milim-voice milim-report)
  configure_file("${MILIM_SOURCE}/${page}.6.in" "${MILIM_WORK}/${page}.6" @ONLY)
  milim_install_compressed("${MILIM_WORK}/${page}.6" "${MILIM_MAN_DEST}")
endforeach()
configure_file("${MILIM_SOURCE}/changelog" "${MILIM_WORK}/changelog" COPYONLY)
milim_install_compressed("${MILIM_WORK}/changelog" "${MILIM_DOC_DEST}")
file(REMOVE_RECURSE "${MILIM_WORK}")
