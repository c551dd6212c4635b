# Writes the section-6 manual page of gatewarden from its --help text, so that the page never
# lists other options than the program takes.
#   cmake -DEXE=path/to/gatewarden -DVERSION=x.y.z -DOUT=gatewarden.6 -P cmake/manpage.cmake
execute_process(COMMAND ${EXE} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --help failed (${rc})")
endif()

# roff: a backslash is written \e, a minus sign \-, and a line must not start with a dot or quote.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(options "")
# Semicolons and brackets would split or join the lines of a CMake list: kept aside meanwhile.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "[" "<open>" help "${help}")
string(REPLACE "]" "<close>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  string(REPLACE "<semicolon>" ";" line "${line}")
  string(REPLACE "<open>" "[" line "${line}")
  string(REPLACE "<close>" "]" line "${line}")
  # An option, its arguments (capitalised: NAME, WxH, F1,F2,..), then what it does.
  if(line MATCHES "^  (-[^ ]+( [A-Z][^ ]*)*) +(.*)$")
    # "  --option ARG   what it does": the option, then its description.
    set(desc "${CMAKE_MATCH_3}")
    roff_escape("${CMAKE_MATCH_1}" opt)
    roff_escape("${desc}" desc)
    string(REGEX REPLACE "^(\\\\-\\\\-[^ ]+|\\\\-[^ ]+)" "\\\\fB\\1\\\\fR" opt "${opt}")
    string(APPEND options ".TP\n${opt}\n${desc}\n")
  elseif(line MATCHES "^ +([^ ].*)$" AND NOT options STREQUAL "")
    # A description continued on the next line.
    roff_escape("${CMAKE_MATCH_1}" more)
    string(APPEND options "${more}\n")
  endif()
endforeach()
if(options STREQUAL "")
  message(FATAL_ERROR "no options found in the --help text of ${EXE}")
endif()

file(WRITE ${OUT} ".TH GATEWARDEN 6 \"\" \"gatewarden ${VERSION}\" \"Games\"
.SH NAME
gatewarden \\- a small 2D tower\\-defence game
.SH SYNOPSIS
.B gatewarden
[\\fIoptions\\fR]
.SH DESCRIPTION
Waves of enemies walk along roads towards your gate; raise archer, knight and mage towers on
construction sites, buy upgrades, move rally flags and drop traps to keep your lives from running
out. Without options the game opens its window on the start\\-up scene.
.PP
The same options drive the game without a window for tests and tools: the same seed, input
script and \\fB\\-\\-dt\\fR give the same dump byte for byte.
.SH OPTIONS
${options}.SH ENVIRONMENT
.TP
.B GATEWARDEN_DATA
the data folder, when \\fB\\-\\-data\\fR is not given.
.TP
.B GATEWARDEN_PREF_DIR
the per\\-user folder (settings, progress, saved waves, sprite cache) instead of the usual one.
.SH FILES
.TP
.I /usr/share/gatewarden/data
the game's data (scenes, templates, sprites, sounds) of an installed game, found as
\\fI../share/gatewarden/data\\fR from the folder of the executable.
.TP
.I ~/.local/share/Quorlin/Gatewarden
the per\\-user folder.
.SH EXIT STATUS
0 on success, 1 when there is no display or an output cannot be written, 2 for bad data or a
bad input script, 64 for a bad command line.
")
