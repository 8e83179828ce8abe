# The gazetteer's generated source is the same in any environment:
# libgeonames' getters translate the names through gettext into the
# language of the environment, and the build must not follow it. Runs the
# generator in German and compares its output with the build's.
#   cmake -DTOOL=... -DCAPITALS=... -DLOCALEDIR=... -DEXPECTED=... -DOUT=... -P places_data_any_locale.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LANGUAGE=de LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
          ${TOOL} ${OUT} ${CAPITALS} ${LOCALEDIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "orbelia-make-places-data failed in German (status ${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${EXPECTED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${OUT} differs from ${EXPECTED}: the generated places follow the environment's language")
endif()
