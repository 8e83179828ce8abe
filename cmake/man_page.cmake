# Writes a man page from the program's own --help texts: orbelia-cli(1), or
# with -DWINDOW=ON orbelia(1) (then CLI is the window program).
#   cmake -DCLI=path/to/orbelia-cli -DOUT=orbelia-cli.1 -DVERSION=x.y.z -DDATE=yyyy-mm-dd -P man_page.cmake
#   cmake -DWINDOW=ON -DCLI=path/to/orbelia -DOUT=orbelia.1 -DVERSION=x.y.z -DDATE=yyyy-mm-dd -P man_page.cmake
cmake_minimum_required(VERSION 3.25)  # keeps the help's empty lines in lists

# One --help text as a list of lines; ; [ ] are kept out of CMake's list syntax.
function(help_lines out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${CLI} ${ARGN} --help
    OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CLI} ${ARGN} --help failed: ${rc}")
  endif()
  string(REPLACE ";" "@SEMI@" text "${text}")
  string(REPLACE "[" "@OPEN@" text "${text}")
  string(REPLACE "]" "@CLOSE@" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text to roff: backslashes, minus signs, and a leading dot or quote.
function(roff out line)
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" line "${line}")
  string(REPLACE "@SEMI@" ";" line "${line}")
  string(REPLACE "@OPEN@" "[" line "${line}")
  string(REPLACE "@CLOSE@" "]" line "${line}")
  string(REPLACE "@B@" "\\fB" line "${line}")
  string(REPLACE "@I@" "\\fI" line "${line}")
  string(REPLACE "@R@" "\\fR" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# The help text of one command as a man section: the description as text
# (indented lines kept as they are), each option as a tagged paragraph.
function(command_section out command)
  help_lines(lines ${command})
  set(page "")
  set(in_options FALSE)
  set(in_verbatim FALSE)
  list(POP_FRONT lines usage)  # the usage line; the synopsis says it
  foreach(line IN LISTS lines)
    if(line STREQUAL "Options:")
      if(in_verbatim)
        string(APPEND page ".fi\n")
        set(in_verbatim FALSE)
      endif()
      string(APPEND page ".SS Options\n")
      set(in_options TRUE)
    elseif(in_options AND line MATCHES "^  ((-[-a-z0-9]+(, )?)+( <[^>]+>)*)  +([^ ].*)$")
      set(name "${CMAKE_MATCH_1}")
      roff(text "${CMAKE_MATCH_5}")
      # Option names in bold, their values in italics.
      string(REGEX REPLACE "(--?[a-z0-9-]+)" "@B@\\1@R@" name "${name}")
      string(REGEX REPLACE "<([^>]+)>" "@I@\\1@R@" name "${name}")
      roff(name "${name}")
      string(APPEND page ".TP\n${name}\n${text}\n")
    elseif(in_options AND line MATCHES "^      +([^ ].*)$")
      roff(text "${CMAKE_MATCH_1}")
      string(APPEND page "${text}\n")
    elseif(line STREQUAL "")
      if(in_verbatim)
        string(APPEND page ".fi\n")
        set(in_verbatim FALSE)
      endif()
      string(APPEND page ".PP\n")
    elseif(line MATCHES "^ ")
      if(NOT in_verbatim)
        string(APPEND page ".nf\n")
        set(in_verbatim TRUE)
      endif()
      roff(text "${line}")
      string(APPEND page "${text}\n")
    else()
      roff(text "${line}")
      string(APPEND page "${text}\n")
    endif()
  endforeach()
  if(in_verbatim)
    string(APPEND page ".fi\n")
  endif()
  set(${out} "${page}" PARENT_SCOPE)
endfunction()

if(WINDOW)
  command_section(window "")
  file(WRITE ${OUT}.tmp ".TH ORBELIA 1 \"${DATE}\" \"orbelia ${VERSION}\" \"User Commands\"
.SH NAME
orbelia \\- where the Sun and the Moon are overhead, on a world map
.SH SYNOPSIS
.B orbelia
[\\fBnopanel\\fR] [\\fIoptions\\fR]
.SH DESCRIPTION
${window}.SH \"SEE ALSO\"
.BR orbelia\\-cli (1),
the same values and map without a display.
")
  file(RENAME ${OUT}.tmp ${OUT})
  return()
endif()

command_section(ephemeris ephemeris)
command_section(render render)
command_section(sky sky)
command_section(eclipses eclipses)
command_section(places places)
command_section(path path)

file(WRITE ${OUT}.tmp ".TH ORBELIA\\-CLI 1 \"${DATE}\" \"orbelia-cli ${VERSION}\" \"User Commands\"
.SH NAME
orbelia\\-cli \\- the Sun's and the Moon's positions, their times at a place, and the world map, without a display
.SH SYNOPSIS
.B orbelia\\-cli ephemeris
[\\fIoptions\\fR]
.br
.B orbelia\\-cli render
[\\fIoptions\\fR]
.br
.B orbelia\\-cli sky
[\\fIoptions\\fR]
.br
.B orbelia\\-cli eclipses
[\\fIoptions\\fR]
.br
.B orbelia\\-cli places
[\\fIoptions\\fR] \\fIQUERY\\fR
.br
.B orbelia\\-cli path
[\\fIoptions\\fR]
.br
.B orbelia\\-cli
\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR
.SH DESCRIPTION
.B orbelia\\-cli
prints where the Sun and the Moon are overhead at an instant, with the values
that the Orbelia window shows, and draws the window's map to a JPEG or PNG
file. It lists the times of sunrise, sunset, twilight, moonrise and moonset at
a place, and the solar and lunar eclipses with what a place sees of each. It
finds places by name in a built-in list of cities, and gives the distance and
bearings between two places. It needs no display.
.SH \"ORBELIA\\-CLI EPHEMERIS\"
${ephemeris}.SH \"ORBELIA\\-CLI RENDER\"
${render}.SH \"ORBELIA\\-CLI SKY\"
${sky}.SH \"ORBELIA\\-CLI ECLIPSES\"
${eclipses}.SH \"ORBELIA\\-CLI PLACES\"
${places}.SH \"ORBELIA\\-CLI PATH\"
${path}.SH \"EXIT STATUS\"
0 on success, 1 when an input line does not read or a file cannot be written,
2 for bad arguments.
.SH \"SEE ALSO\"
.BR orbelia (1),
the window program, started from the desktop's menu.
")
file(RENAME ${OUT}.tmp ${OUT})
