# Writes one desktop entry at install time, when the prefix is known, with
# the installed program's full path in its Exec line. A path that holds a
# character the desktop-entry rules reserve is quoted as they say; a plain
# path is not. Variables: ENTRY (template file), PROGRAM (name), BINDIR,
# DATADIR; CMAKE_INSTALL_PREFIX and DESTDIR as cmake --install sets them.
set(program "${CMAKE_INSTALL_PREFIX}/${BINDIR}/${PROGRAM}")
string(REGEX MATCH "[] \t\"'\\><~|&;$*?#()`[]" reserved "${program}")
if(reserved)
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
file(READ "${ENTRY}" entry)
string(REPLACE "Exec=${PROGRAM} " "Exec=${program} " entry "${entry}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DATADIR}/applications/${PROGRAM}.desktop")
file(WRITE "${target}" "${entry}")
message(STATUS "Installing: ${target}")
