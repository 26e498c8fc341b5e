# Installs the build into a fresh prefix and checks that the installed programs find what they
# need: the layout of the program folder, the links in bin/, the desktop entry and the icon, and
# an installed kelmora-cli that grows from the built-in ancestor.
#   cmake -DBUILD=dir -DPREFIX=dir -DGUI=ON|OFF -P check_install.cmake
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status
                OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected libexec/kelmora/kelmora-cli libexec/kelmora/indexed_icosa bin/kelmora-cli)
if(GUI)
  list(APPEND expected libexec/kelmora/kelmora libexec/kelmora/vuvodHlp.chm bin/kelmora
       share/applications/kelmora.desktop share/icons/hicolor/scalable/apps/kelmora.svg)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(GUI)
  file(STRINGS ${PREFIX}/share/applications/kelmora.desktop entry)
  foreach(line "Exec=kelmora" "Icon=kelmora" "Type=Application")
    if(NOT line IN_LIST entry)
      message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
  endforeach()
endif()

# Started through its link, the installed command line finds the ancestor in its program folder.
execute_process(COMMAND ${PREFIX}/bin/kelmora-cli grow --seed 3 --cycles 2,1,0,0,0,0 --quiet --threads 2
                RESULT_VARIABLE status OUTPUT_VARIABLE written ERROR_VARIABLE errors)
string(STRIP "${written}" written)
if(NOT status EQUAL 0 OR NOT written STREQUAL "${PREFIX}/libexec/kelmora/embryos/embryo.3.obj")
  message(FATAL_ERROR "the installed kelmora-cli grew nothing (${status}): ${written} ${errors}")
endif()
